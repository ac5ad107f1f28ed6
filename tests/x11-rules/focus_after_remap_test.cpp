// The focus watched after a show: a table of what the window manager and the
// user do once a program has withdrawn a window of the show (and mapped it
// again), and what the watch answers at each look.

#include <gtest/gtest.h>

#include "x11/FocusAfterRemap.h"

namespace {

const std::uint32_t kFront = 10, kTransient = 11, kOther = 12, kNotShown = 20, kOwn = 30;
const std::uint32_t kMapSequence = 0xFFFFFFF0u;   // the sequence numbers wrap round too

// One look: the active window, some time after the withdrawal.
struct CLook
{
    std::uint32_t wndActive;
    unsigned nAtMs;
    CFocusAfterRemap::EStep expected;
};

struct CRemapCase
{
    const char* pszName;
    std::uint32_t wndWithdrawn;   // by its program, at 0 ms
    bool bWatched;                // the withdrawal starts a watch
    std::vector<CLook> vecLooks;
};

void PrintTo(const CRemapCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

using CStep = CFocusAfterRemap;
const CRemapCase kCases[] = {
    {"TheManagerFocusesTheWindowMappedAgain",
     kTransient,
     true,
     {{kFront, 5, CStep::kWait}, {kTransient, 40, CStep::kGiveBack}, {kFront, 60, CStep::kWait}, {kFront, kRemapWatchMs, CStep::kOver}}},
    {"TheFocusGoesToVelmorasOwnWindow", kTransient, true, {{kOwn, 30, CStep::kGiveBack}, {kFront, 50, CStep::kWait}}},
    {"TheFocusIsKept",
     kTransient,
     true,
     {{kFront, 10, CStep::kWait}, {kFront, kRemapWatchMs - 1, CStep::kWait}, {kFront, kRemapWatchMs, CStep::kOver}}},
    // The user's: given another window, or this one after the watch.
    {"TheUserFocusesAnotherWindow", kTransient, true, {{kOther, 20, CStep::kOver}, {kTransient, 40, CStep::kOver}}},
    {"TheWindowTakesTheFocusAfterTheWatch", kTransient, true, {{kTransient, kRemapWatchMs, CStep::kOver}}},
    // A manager that focuses it again and again is not fought for long.
    {"TheManagerKeepsFocusingIt",
     kTransient,
     true,
     {{kTransient, 10, CStep::kGiveBack},
      {kTransient, 20, CStep::kGiveBack},
      {kTransient, 30, CStep::kGiveBack},
      {kTransient, 40, CStep::kOver},
      {kFront, 50, CStep::kOver}}},
    // Only a window of the show, not its front, starts a watch.
    {"AWindowOfNoPartInTheShow", kNotShown, false, {{kNotShown, 10, CStep::kOver}}},
    {"TheFrontItself", kFront, false, {{kOwn, 10, CStep::kOver}}},
};

class FocusAfterRemap : public testing::TestWithParam<CRemapCase>
{
};

TEST_P(FocusAfterRemap, GivesTheFocusBackOnlyFromAWindowMappedAgainOrNone)
{
    const CRemapCase& c = GetParam();
    const unsigned kStart = 0xFFFFFF00u;   // the clock wraps round meanwhile
    CFocusAfterRemap watch;
    for (std::uint32_t wnd : {kFront, kTransient, kOther})
        watch.NoteMapped(wnd, kMapSequence);
    watch.Start(kFront, {kFront, kTransient, kOther});
    EXPECT_FALSE(watch.IsWatching(kStart));
    watch.OnWithdrawn(c.wndWithdrawn, kMapSequence + 2, kStart);
    EXPECT_EQ(watch.IsWatching(kStart), c.bWatched);
    for (const CLook& look : c.vecLooks) {
        EXPECT_EQ(watch.Look(look.wndActive, look.wndActive == kOwn, kStart + look.nAtMs), look.expected)
            << "at " << look.nAtMs << " ms, the focus on " << look.wndActive;
        if (look.expected == CStep::kGiveBack) {
            EXPECT_EQ(watch.Front(), kFront);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusAfterRemap, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CRemapCase>& param) { return std::string(param.param.pszName); });

// The order is put back a few times a watch at most, afresh at the next
// withdrawal.
TEST(FocusAfterRemapWatch, RestacksAFewTimesAWithdrawal)
{
    CFocusAfterRemap watch;
    watch.NoteMapped(kTransient, 100);
    watch.Start(kFront, {kFront, kTransient});
    watch.OnWithdrawn(kTransient, 101, 0);
    int nRestacks = 0;
    while (nRestacks < 10 && watch.TakeRestack())
        ++nRestacks;
    EXPECT_EQ(nRestacks, 3);
    watch.OnWithdrawn(kTransient, 102, 10);
    EXPECT_TRUE(watch.TakeRestack());
}

// What counts as a withdrawal by the program: one after the show's map of
// a window of the show, seen once, from the show's looks to the next press.
TEST(FocusAfterRemapWatch, OnlyAProgramsWithdrawalAfterTheShowsMapCounts)
{
    CFocusAfterRemap watch;
    watch.NoteMapped(kTransient, 100);
    watch.OnWithdrawn(kTransient, 99, 0);   // Velmora's own, at the hide before
    watch.OnWithdrawn(kNotShown, 120, 0);
    watch.Start(kFront, {kFront, kTransient});
    EXPECT_FALSE(watch.IsWatching(10));

    // During the looks, counted from then.
    watch.Stop();
    watch.NoteMapped(kTransient, 200);
    watch.OnWithdrawn(kTransient, 201, 1000);
    watch.Start(kFront, {kFront, kTransient});
    EXPECT_TRUE(watch.IsWatching(1000 + kRemapWatchMs - 1));
    // The same event looked at again later changes nothing.
    watch.OnWithdrawn(kTransient, 201, 1000 + kRemapWatchMs - 1);
    EXPECT_FALSE(watch.IsWatching(1000 + kRemapWatchMs));
    EXPECT_EQ(watch.Look(kTransient, false, 1000 + kRemapWatchMs), CFocusAfterRemap::kOver);

    // The next press ends it.
    watch.OnWithdrawn(kTransient, 202, 5000);
    EXPECT_TRUE(watch.IsWatching(5010));
    EXPECT_EQ(watch.Look(kTransient, false, 5010), CFocusAfterRemap::kGiveBack);
    watch.Stop();
    EXPECT_FALSE(watch.IsWatching(5020));
    watch.OnWithdrawn(kTransient, 203, 5030);
    EXPECT_FALSE(watch.IsWatching(5030));
}

}   // namespace
