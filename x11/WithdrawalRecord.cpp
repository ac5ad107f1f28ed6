/*
 * Turns a withdrawal record into a flat array of 32-bit words and back, and prepares the WM_HINTS
 * for mapping a window again. Encoding and decoding share one word layout, so a change to either
 * must be matched in the other.
 */
#include "WithdrawalRecord.h"

namespace {

// "VM" and the record's version.
const std::uint32_t kRecordVersion1 = 0x564D0001;

// Word positions in the array. kStateStart is both the number of fixed words and the index of the
// first state atom.
enum
{
    kVersion,
    kRank,
    kFlags,
    kDesktop,
    kStateStart
};
enum
{
    kFlagIconic = 1,
    kFlagHasDesktop = 2,
    kFlagKeptState = 4
};

// ICCCM WM_HINTS: the fields, the flag saying the initial state is set, the
// WM_STATE values it takes.
enum
{
    kHintsFlags = 0,
    kHintsInitialState = 2,
    kHintsFields = 9
};
const std::uint32_t kStateHint = 1 << 1;
const std::uint32_t kNormalState = 1, kIconicState = 3;

}   // namespace

bool CWithdrawalRecord::operator==(const CWithdrawalRecord& other) const
{
    return nRank == other.nRank && bKeptState == other.bKeptState && bIconic == other.bIconic && bHasDesktop == other.bHasDesktop &&
        nDesktop == other.nDesktop && vecState == other.vecState;
}

std::vector<std::uint32_t> EncodeWithdrawal(const CWithdrawalRecord& record)
{
    // With rank 4, desktop 2 and all three flags set, the words are the version, 4, 7, 2, then the
    // atoms; their count is not stored, the array's length gives it.
    std::vector<std::uint32_t> vecValues(kStateStart);
    vecValues[kVersion] = kRecordVersion1;
    vecValues[kRank] = record.nRank;
    vecValues[kFlags] =
        (record.bIconic ? kFlagIconic : 0) | (record.bHasDesktop ? kFlagHasDesktop : 0) | (record.bKeptState ? kFlagKeptState : 0);
    vecValues[kDesktop] = record.nDesktop;
    vecValues.insert(vecValues.end(), record.vecState.begin(), record.vecState.end());
    return vecValues;
}

bool DecodeWithdrawal(const std::vector<std::uint32_t>& vecValues, CWithdrawalRecord& record)
{
    record = CWithdrawalRecord();
    if (vecValues.empty())
        return false;
    // The record keeps its defaults here, bKeptState false among them, yet the window still counts
    // as withdrawn.
    if (vecValues[kVersion] != kRecordVersion1 || vecValues.size() < kStateStart)
        return true;
    record.nRank = vecValues[kRank];
    record.bIconic = (vecValues[kFlags] & kFlagIconic) != 0;
    record.bHasDesktop = (vecValues[kFlags] & kFlagHasDesktop) != 0;
    record.bKeptState = (vecValues[kFlags] & kFlagKeptState) != 0;
    record.nDesktop = vecValues[kDesktop];
    record.vecState.assign(vecValues.begin() + kStateStart, vecValues.end());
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
