// Velmora's record on a withdrawn window: what is written is read back, a
// record of another version still says "withdrawn", and the hints a window
// manager reads give the initial state.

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

TEST(WithdrawalRecord, ReadsBackWhatWasWritten)
{
    const CWithdrawalRecord kRecords[] = {
        Record(0, false, false, false, 0, {}),   // no window manager: only the place
        Record(7, true, false, true, 2, {301, 302}),   // maximised, on desktop 2
        Record(3, true, true, false, 0, {305}),   // minimised, no desktop
        Record(65535, true, false, true, 0xFFFFFFFF, {310, 311}),   // sticky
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
        {0, 0, 0},   // the unversioned record of an older Velmora
        {0x564D0002, 4, 7, 1, 301},   // a later version
        std::vector<std::uint32_t>{EncodeWithdrawal(Record(4, true, true, true, 1, {})).front()},   // cut short
    };
    for (const std::vector<std::uint32_t>& vecValues : kUnreadable) {
        read = Record(5, true, true, true, 1, {1});
        EXPECT_TRUE(DecodeWithdrawal(vecValues, read)) << vecValues.size();
        EXPECT_TRUE(read == CWithdrawalRecord()) << vecValues.size();
    }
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

}   // namespace
