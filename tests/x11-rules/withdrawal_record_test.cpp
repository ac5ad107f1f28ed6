// Velmora's record on a withdrawn window: what is written is read back, a
// record of another version still says "withdrawn", the hints a window
// manager reads give the initial state, and the client's place before the
// map puts the frame back by the window's gravity.

#include <gtest/gtest.h>

#include "x11/WithdrawalRecord.h"

namespace {

CWithdrawalRecord Record(std::uint32_t nRank, bool bKept, bool bIconic, bool bHasDesktop, std::uint32_t nDesktop,
                         std::vector<std::uint32_t> vecState)
{
    CWithdrawalRecord record;
    record.nRank = nRank;
    record.bKeptState = bKept;
    record.bIconic = bIconic;
    record.bHasDesktop = bHasDesktop;
    record.nDesktop = nDesktop;
    record.vecState = vecState;
    return record;
}

// A frame at 100,50 of 220x140 outer, around a client of 200x100 at 110,80.
CWithdrawalRecord Placed()
{
    CWithdrawalRecord record = Record(0, true, false, false, 0, {});
    record.place.bHasPlace = true;
    record.place.nFrameX = 100;
    record.place.nFrameY = 50;
    record.place.nFrameWidth = 220;
    record.place.nFrameHeight = 140;
    record.place.nClientX = 110;
    record.place.nClientY = 80;
    record.place.nWidth = 200;
    record.place.nHeight = 100;
    return record;
}

CWithdrawalRecord Hidden(CWithdrawalRecord record, std::uint32_t nProcessId, std::uint64_t nStartTime, const std::string& strHost,
                         bool bFront)
{
    record.hider.nProcessId = nProcessId;
    record.hider.nStartTime = nStartTime;
    record.hider.strHost = strHost;
    record.bFront = bFront;
    return record;
}

// WM_NORMAL_HINTS with only a win_gravity.
std::vector<std::uint32_t> WithGravity(std::uint32_t nGravity)
{
    std::vector<std::uint32_t> vecHints(18, 0);
    vecHints[0] = 1 << 9;
    vecHints[17] = nGravity;
    return vecHints;
}

TEST(WithdrawalRecord, ReadsBackWhatWasWritten)
{
    const CWithdrawalRecord kRecords[] = {
        Record(0, false, false, false, 0, {}),                      // no window manager: only the place
        Record(7, true, false, true, 2, {301, 302}),                // maximised, on desktop 2
        Record(3, true, true, false, 0, {305}),                     // minimised, no desktop
        Record(65535, true, false, true, 0xFFFFFFFF, {310, 311}),   // sticky
        Placed(),
        Hidden(Record(2, true, false, true, 1, {301}), 4321, 0x1234567890ull, "workstation.example", true),
        Hidden(Record(1, false, true, false, 0, {}), 77, 5, "abc", false),   // a host that fills no whole word
        Hidden(Placed(), 99, 1, "", false),
    };
    for (const CWithdrawalRecord& record : kRecords) {
        SCOPED_TRACE(record.nRank);
        CWithdrawalRecord read = Record(99, true, true, true, 99, {1});
        ASSERT_TRUE(DecodeWithdrawal(EncodeWithdrawal(record), read));
        EXPECT_TRUE(read == record);
    }
}

TEST(WithdrawalRecord, NoValuesAreNoRecordAndOtherVersionsKeepNothing)
{
    CWithdrawalRecord read = Record(5, true, true, true, 1, {1});
    EXPECT_FALSE(DecodeWithdrawal({}, read));
    EXPECT_TRUE(read == CWithdrawalRecord());

    const std::vector<std::uint32_t> kUnreadable[] = {
        {0, 0, 0},                    // the unversioned record of an older Velmora
        {0x564D0001, 4, 7, 1, 301},   // the first version, which kept no place
        {0x564D0004, 4, 7, 1, 301},   // a later version
        {0x564D0003, 4, 7, 1, 301},   // cut short before the hider
        std::vector<std::uint32_t>{EncodeWithdrawal(Record(4, true, true, true, 1, {})).front()},   // cut short
    };
    for (const std::vector<std::uint32_t>& vecValues : kUnreadable) {
        read = Record(5, true, true, true, 1, {1});
        EXPECT_TRUE(DecodeWithdrawal(vecValues, read)) << vecValues.size();
        EXPECT_TRUE(read == CWithdrawalRecord()) << vecValues.size();
    }
}

// A record an earlier Velmora wrote keeps what it kept, and names no hider:
// the window is given back as one whose hider is gone.
TEST(WithdrawalRecord, TheSecondVersionIsReadWithNoHider)
{
    // Placed()'s record, minimised, on desktop 3, in version 2's layout.
    const std::vector<std::uint32_t> kVersion2 = {0x564D0002, 7, 1 | 2 | 4 | 8, 3, 100, 50, 220, 140, 110, 80, 200, 100, 301, 305};
    CWithdrawalRecord expected = Placed();
    expected.nRank = 7;
    expected.bIconic = true;
    expected.bHasDesktop = true;
    expected.nDesktop = 3;
    expected.vecState = {301, 305};
    CWithdrawalRecord read;
    ASSERT_TRUE(DecodeWithdrawal(kVersion2, read));
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(read.hider.nProcessId, 0u);
}

TEST(WithdrawalRecord, HintsGiveTheInitialStateAndKeepTheRest)
{
    struct
    {
        std::vector<std::uint32_t> vecHints;
        bool bIconic;
        std::vector<std::uint32_t> vecExpected;
    } kCases[] = {
        {{}, false, {2, 0, 1, 0, 0, 0, 0, 0, 0}},
        {{}, true, {2, 0, 3, 0, 0, 0, 0, 0, 0}},
        {{1 | 4, 1, 0, 55, 0, 0, 0, 0, 77}, true, {1 | 2 | 4, 1, 3, 55, 0, 0, 0, 0, 77}},   // input and icon kept
        {{2, 0, 3, 0, 0, 0, 0, 0, 0}, false, {2, 0, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(HintsWithInitialState(c.vecHints, c.bIconic), c.vecExpected);
}

// A frame 20 wider and 40 taller than its client: the client's corner of
// the frame by gravity, its own place by StaticGravity.
TEST(WithdrawalRecord, ClientPlaceFollowsTheGravity)
{
    struct
    {
        std::vector<std::uint32_t> vecHints;
        std::int32_t nX, nY;
    } kCases[] = {
        {{}, 100, 50},               // no hints: NorthWest
        {WithGravity(0), 100, 50},   // ForgetGravity: NorthWest too
        {WithGravity(1), 100, 50},
        {WithGravity(2), 110, 50},
        {WithGravity(3), 120, 50},
        {WithGravity(5), 110, 70},
        {WithGravity(9), 120, 90},
        {WithGravity(7), 100, 90},
        {WithGravity(10), 110, 80},                                          // StaticGravity
        {WithGravity(11), 100, 50},                                          // no gravity at all: NorthWest
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 100, 50},   // a gravity without its flag
    };
    for (const auto& c : kCases) {
        CClientPlace place = ClientPlaceForFrame(Placed().place, c.vecHints);
        EXPECT_EQ(place.nX, c.nX) << c.vecHints.size() << " " << (c.vecHints.empty() ? 0 : c.vecHints.back());
        EXPECT_EQ(place.nY, c.nY) << c.vecHints.size() << " " << (c.vecHints.empty() ? 0 : c.vecHints.back());
    }
}

TEST(WithdrawalRecord, NormalHintsSayTheUserPlacedItAndKeepTheRest)
{
    struct
    {
        std::vector<std::uint32_t> vecHints;
        std::vector<std::uint32_t> vecExpected;
    } kCases[] = {
        {{}, {1 | 2, 30, 40, 200, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // PPosition, PMinSize and a gravity kept, the old place replaced
        {{4 | 16 | 512, 5, 6, 7, 8, 50, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
         {1 | 2 | 4 | 16 | 512, 30, 40, 200, 100, 50, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(NormalHintsWithUserPlace(c.vecHints, Placed().place, CClientPlace{30, 40}), c.vecExpected);
}

// What a show gives back of a property it wrote: the program's own where
// the property holds what the show wrote, the program's later writes where
// it does not, flags bit by bit.
TEST(GivenBackTest, ProgramsOwnOverTheShowsValuesAndItsLaterWritesOverBoth)
{
    const std::uint32_t kInput = 1 << 0, kState = 1 << 1, kUrgency = 1 << 8, kUSPosition = 1 << 0, kPMinSize = 1 << 4, kPMaxSize = 1 << 5;
    const CPropertyValue kNone;
    const struct
    {
        const char* pszWhat;
        CPropertyValue saved, written, now;
        bool bFlagsFirst;
        CPropertyValue expected;
    } kCases[] = {
        {"untouched since the show",
         {true, {kInput, 1, 0}},
         {true, {kInput | kState, 1, 3}},
         {true, {kInput | kState, 1, 3}},
         true,
         {true, {kInput, 1, 0}}},
        {"none of the program's, untouched", kNone, {true, {kState, 0, 1}}, {true, {kState, 0, 1}}, true, kNone},
        {"urgency set on the hints read back",
         {true, {kInput, 1, 0}},
         {true, {kInput | kState, 1, 3}},
         {true, {kInput | kState | kUrgency, 1, 3}},
         true,
         {true, {kInput | kUrgency, 1, 0}}},
        {"hints of its own written over the show's",
         {true, {kInput, 1, 0}},
         {true, {kInput | kState, 1, 3}},
         {true, {kInput, 0, 0}},
         true,
         {true, {kInput, 0, 0}}},
        {"size hints rewritten from the show's",
         {true, {kPMinSize, 0, 0, 50}},
         {true, {kPMinSize | kUSPosition, 30, 40, 50}},
         {true, {kPMinSize | kPMaxSize | kUSPosition, 30, 40, 60}},
         true,
         {true, {kPMinSize | kPMaxSize, 0, 0, 60}}},
        {"deleted by the program", {true, {kInput, 1, 0}}, {true, {kInput | kState, 1, 3}}, kNone, true, kNone},
        {"a newer user time", {true, {1234}}, {true, {0}}, {true, {5678}}, false, {true, {5678}}},
        {"the user time the show wrote", {true, {1234}}, {true, {0}}, {true, {0}}, false, {true, {1234}}},
        {"a user time where the program had none", kNone, {true, {0}}, {true, {99}}, false, {true, {99}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        CPropertyValue back = GivenBack(c.saved, c.written, c.now, c.bFlagsFirst);
        EXPECT_EQ(back.bSet, c.expected.bSet);
        EXPECT_EQ(back.vecValues, c.expected.vecValues);
    }
}

}   // namespace
