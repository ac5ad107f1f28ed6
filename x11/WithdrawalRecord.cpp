#include "WithdrawalRecord.h"

#include <algorithm>

namespace {

// "VM" and the record's version.
const std::uint32_t kRecordVersion2 = 0x564D0002, kRecordVersion3 = 0x564D0003;

enum
{
    kVersion,
    kRank,
    kFlags,
    kDesktop,
    kFrameX,
    kFrameY,
    kFrameWidth,
    kFrameHeight,
    kClientX,
    kClientY,
    kWidth,
    kHeight,
    kStateStart,   // of version 2; version 3 has the hider here, then the state
    kHiderProcess = kStateStart,
    kHiderStartLow,
    kHiderStartHigh,
    kHiderHostLength,   // in bytes; the host's words follow, four bytes each, the first byte lowest
    kHiderHost
};
enum
{
    kFlagIconic = 1,
    kFlagHasDesktop = 2,
    kFlagKeptState = 4,
    kFlagHasPlace = 8,
    kFlagFront = 16
};

// The longest host name kept: HOST_NAME_MAX on Linux is 64.
const std::uint32_t kMaxHostLength = 255;

// ICCCM WM_NORMAL_HINTS: the fields, the flags, the gravities.
enum
{
    kSizeFlags = 0,
    kSizeX = 1,
    kSizeY = 2,
    kSizeWidth = 3,
    kSizeHeight = 4,
    kSizeGravity = 17,
    kSizeFields = 18
};
const std::uint32_t kUSPosition = 1 << 0, kUSSize = 1 << 1, kPWinGravity = 1 << 9;
enum
{
    kGravityNorthWest = 1,
    kGravityStatic = 10
};

// ICCCM WM_HINTS: the fields, the flag saying the initial state is set, the
// WM_STATE values it takes.
enum
{
    kHintsFlags = 0,
    kHintsInitialState = 2,
    kHintsFields = 9
};
const std::uint32_t kStateHint = 1 << 1, kUrgencyHint = 1 << 8;

}   // namespace

bool CWindowPlace::operator==(const CWindowPlace& other) const
{
    return bHasPlace == other.bHasPlace && nFrameX == other.nFrameX && nFrameY == other.nFrameY && nFrameWidth == other.nFrameWidth &&
        nFrameHeight == other.nFrameHeight && nClientX == other.nClientX && nClientY == other.nClientY && nWidth == other.nWidth &&
        nHeight == other.nHeight;
}

bool CWithdrawalRecord::operator==(const CWithdrawalRecord& other) const
{
    return nRank == other.nRank && bKeptState == other.bKeptState && bIconic == other.bIconic && bHasDesktop == other.bHasDesktop &&
        nDesktop == other.nDesktop && vecState == other.vecState && place == other.place && hider == other.hider && bFront == other.bFront;
}

std::vector<std::uint32_t> EncodeWithdrawal(const CWithdrawalRecord& record)
{
    std::vector<std::uint32_t> vecValues(kStateStart);
    vecValues[kVersion] = kRecordVersion3;
    vecValues[kRank] = record.nRank;
    vecValues[kFlags] = (record.bIconic ? kFlagIconic : 0) | (record.bHasDesktop ? kFlagHasDesktop : 0) |
        (record.bKeptState ? kFlagKeptState : 0) | (record.place.bHasPlace ? kFlagHasPlace : 0) | (record.bFront ? kFlagFront : 0);
    vecValues[kDesktop] = record.nDesktop;
    vecValues[kFrameX] = static_cast<std::uint32_t>(record.place.nFrameX);
    vecValues[kFrameY] = static_cast<std::uint32_t>(record.place.nFrameY);
    vecValues[kFrameWidth] = record.place.nFrameWidth;
    vecValues[kFrameHeight] = record.place.nFrameHeight;
    vecValues[kClientX] = static_cast<std::uint32_t>(record.place.nClientX);
    vecValues[kClientY] = static_cast<std::uint32_t>(record.place.nClientY);
    vecValues[kWidth] = record.place.nWidth;
    vecValues[kHeight] = record.place.nHeight;
    const std::string& strHost = record.hider.strHost;
    std::uint32_t nHostLength = static_cast<std::uint32_t>(std::min<std::size_t>(strHost.size(), kMaxHostLength));
    vecValues.push_back(record.hider.nProcessId);
    vecValues.push_back(static_cast<std::uint32_t>(record.hider.nStartTime));
    vecValues.push_back(static_cast<std::uint32_t>(record.hider.nStartTime >> 32));
    vecValues.push_back(nHostLength);
    vecValues.resize(kHiderHost + (nHostLength + 3) / 4, 0);
    for (std::uint32_t i = 0; i < nHostLength; ++i)
        vecValues[kHiderHost + i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(strHost[i])) << (8 * (i % 4));
    vecValues.insert(vecValues.end(), record.vecState.begin(), record.vecState.end());
    return vecValues;
}

bool DecodeWithdrawal(const std::vector<std::uint32_t>& vecValues, CWithdrawalRecord& record)
{
    record = CWithdrawalRecord();
    if (vecValues.empty())
        return false;
    bool bVersion3 = vecValues[kVersion] == kRecordVersion3;
    if ((!bVersion3 && vecValues[kVersion] != kRecordVersion2) || vecValues.size() < (bVersion3 ? kHiderHost : kStateStart))
        return true;
    std::size_t nStateStart = kStateStart;
    if (bVersion3) {
        std::uint32_t nHostLength = vecValues[kHiderHostLength];
        nStateStart = kHiderHost + (nHostLength + 3) / 4;
        if (nHostLength > kMaxHostLength || vecValues.size() < nStateStart)
            return true;
    }
    record.nRank = vecValues[kRank];
    record.bIconic = (vecValues[kFlags] & kFlagIconic) != 0;
    record.bHasDesktop = (vecValues[kFlags] & kFlagHasDesktop) != 0;
    record.bKeptState = (vecValues[kFlags] & kFlagKeptState) != 0;
    record.place.bHasPlace = (vecValues[kFlags] & kFlagHasPlace) != 0;
    record.nDesktop = vecValues[kDesktop];
    record.place.nFrameX = static_cast<std::int32_t>(vecValues[kFrameX]);
    record.place.nFrameY = static_cast<std::int32_t>(vecValues[kFrameY]);
    record.place.nFrameWidth = vecValues[kFrameWidth];
    record.place.nFrameHeight = vecValues[kFrameHeight];
    record.place.nClientX = static_cast<std::int32_t>(vecValues[kClientX]);
    record.place.nClientY = static_cast<std::int32_t>(vecValues[kClientY]);
    record.place.nWidth = vecValues[kWidth];
    record.place.nHeight = vecValues[kHeight];
    record.bFront = (vecValues[kFlags] & kFlagFront) != 0;
    if (bVersion3) {
        record.hider.nProcessId = vecValues[kHiderProcess];
        record.hider.nStartTime = (static_cast<std::uint64_t>(vecValues[kHiderStartHigh]) << 32) | vecValues[kHiderStartLow];
        for (std::uint32_t i = 0; i < vecValues[kHiderHostLength]; ++i)
            record.hider.strHost += static_cast<char>((vecValues[kHiderHost + i / 4] >> (8 * (i % 4))) & 0xFF);
    }
    record.vecState.assign(vecValues.begin() + static_cast<std::ptrdiff_t>(nStateStart), vecValues.end());
    return true;
}

std::vector<std::uint32_t> HintsWithInitialState(const std::vector<std::uint32_t>& vecHints, bool bIconic)
{
    std::vector<std::uint32_t> vecWith = vecHints;
    // Missing fields become zero and any beyond the ninth are dropped, so empty hints with bIconic
    // give flags 2 and initial state 3.
    vecWith.resize(kHintsFields, 0);
    vecWith[kHintsFlags] |= kStateHint;
    vecWith[kHintsInitialState] = bIconic ? kIconicState : kNormalState;
    return vecWith;
}

namespace {

// The client's edge on one axis for a frame edge, by the gravity's column
// (or row): 0 the near edge, 1 the centre, 2 the far edge.
std::int32_t ClientEdge(std::int32_t nFrame, std::uint32_t nFrameSize, std::uint32_t nSize, int nColumn)
{
    std::int32_t nSpare = static_cast<std::int32_t>(nFrameSize) - static_cast<std::int32_t>(nSize);
    return nFrame + (nColumn == 0 ? 0 : nColumn == 1 ? nSpare / 2 : nSpare);
}

}   // namespace

CClientPlace ClientPlaceForFrame(const CWindowPlace& place, const std::vector<std::uint32_t>& vecNormalHints)
{
    std::uint32_t nGravity = kGravityNorthWest;
    if (vecNormalHints.size() >= kSizeFields && (vecNormalHints[kSizeFlags] & kPWinGravity) && vecNormalHints[kSizeGravity] != 0 &&
        vecNormalHints[kSizeGravity] <= kGravityStatic)
        nGravity = vecNormalHints[kSizeGravity];
    // StaticGravity keeps the client where it was, its frame around it.
    if (nGravity == kGravityStatic)
        return CClientPlace{place.nClientX, place.nClientY};
    int nColumn = static_cast<int>((nGravity - 1) % 3), nRow = static_cast<int>((nGravity - 1) / 3);
    return CClientPlace{ClientEdge(place.nFrameX, place.nFrameWidth, place.nWidth, nColumn),
                        ClientEdge(place.nFrameY, place.nFrameHeight, place.nHeight, nRow)};
}

std::vector<std::uint32_t> NormalHintsWithUserPlace(const std::vector<std::uint32_t>& vecNormalHints, const CWindowPlace& place,
                                                    const CClientPlace& clientPlace)
{
    std::vector<std::uint32_t> vecWith = vecNormalHints;
    vecWith.resize(kSizeFields, 0);
    vecWith[kSizeFlags] |= kUSPosition | kUSSize;
    // Obsolete fields, but some window managers still read them.
    vecWith[kSizeX] = static_cast<std::uint32_t>(clientPlace.nX);
    vecWith[kSizeY] = static_cast<std::uint32_t>(clientPlace.nY);
    vecWith[kSizeWidth] = place.nWidth;
    vecWith[kSizeHeight] = place.nHeight;
    return vecWith;
}

CPropertyValue GivenBack(const CPropertyValue& saved, const CPropertyValue& written, const CPropertyValue& now, bool bFlagsFirst)
{
    if (now == written)
        return saved;
    if (!now.bSet)
        return now;
    CPropertyValue back = now;
    for (std::size_t i = 0; i < now.vecValues.size() && i < written.vecValues.size(); ++i) {
        std::uint32_t nOwn = i < saved.vecValues.size() ? saved.vecValues[i] : 0;
        std::uint32_t nChanged = now.vecValues[i] ^ written.vecValues[i];
        if (i == 0 && bFlagsFirst)
            back.vecValues[i] = (nOwn & ~nChanged) | (now.vecValues[i] & nChanged);
        else if (nChanged == 0)
            back.vecValues[i] = nOwn;
    }
    return back;
}

bool IsUrgent(const std::vector<std::uint32_t>& vecHints)
{
    return !vecHints.empty() && (vecHints[kHintsFlags] & kUrgencyHint);
}
