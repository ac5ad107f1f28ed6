// The walk's order on X11 from what a pass read, as a table: which windows
// are in, and where the withdrawn and the just shown ones go.

#include <gtest/gtest.h>

#include "x11/StackingOrder.h"

namespace {

// Shorthands for a table row's windows.
CSeenWindow Listed(WindowHandle hWnd, EBand band = kBandNormal)
{
    // Only the handle and the band are set here; the rest stays at the defaults of CSeenWindow.
    // The other shorthands start from this one, so a changed default reaches each row of the
    // table.
    CSeenWindow seen;
    seen.hWnd = hWnd;
    seen.band = band;
    return seen;
}

CSeenWindow Child(WindowHandle hWnd)
{
    CSeenWindow seen = Listed(hWnd);
    // Marks a window read from the root's children and not from the client list. The managed rows
    // expect such a window to be left out, the unmanaged ones expect it in.
    seen.seenIn = kSeenInRootChildren;
    return seen;
}

// A smaller nRank lies higher within a band: with ranks 5 for window 7 and 2 for window 6, the
// table expects 6 above 7.
CSeenWindow Withdrawn(WindowHandle hWnd, std::uint32_t nRank, EBand band = kBandNormal, ESeenIn seenIn = kSeenInRootChildren)
{
    CSeenWindow seen = Listed(hWnd, band);
    seen.seenIn = seenIn;
    seen.bWithdrawnByUs = true;
    // Unmapped, as a withdrawn window is. The unmanaged rows drop a plain child for this alone,
    // but expect a withdrawn one to keep its place, so bWithdrawnByUs has to count first.
    seen.bMapped = false;
    seen.nRank = nRank;
    return seen;
}

// A larger nOrder was shown later and goes higher: 20 comes above 10. A row for the time after the
// wait clears bJustShown through With and leaves bShownByUs set.
CSeenWindow JustShown(WindowHandle hWnd, std::uint64_t nOrder, EBand band = kBandNormal, ESeenIn seenIn = kSeenAsJustShown)
{
    CSeenWindow seen = Listed(hWnd, band);
    seen.seenIn = seenIn;
    seen.bShownByUs = true;
    seen.bJustShown = true;
    seen.nShownOrder = nOrder;
    return seen;
}

// Changes a copy, so rows can be written in place. The function must take its window by reference;
// taken by value, its change would be lost and the row would test the unchanged window.
template <typename F> CSeenWindow With(CSeenWindow seen, F fnChange)
{
    fnChange(seen);
    return seen;
}

// One pass: the windows as read, top first, and what should come of them. vecTakenOn lists the
// windows shown by us that the manager has listed once the wait is over; it is empty in the other
// rows.
struct OrderCase
{
    const char* pszName;
    bool bManaged;
    std::vector<CSeenWindow> vecSeen;
    std::vector<WindowHandle> vecExpected;
    std::vector<WindowHandle> vecTakenOn;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// OrderCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const OrderCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class StackingOrderTest : public testing::TestWithParam<OrderCase>
{
};

// Both results are compared with EXPECT, so a row wrong in its order still reports what was taken
// on.
TEST_P(StackingOrderTest, OrdersTheWindowsOfAPass)
{
    const OrderCase& c = GetParam();
    CStackingOrder order = OrderWindows(c.vecSeen, c.bManaged);
    EXPECT_EQ(order.vecTopFirst, c.vecExpected);
    EXPECT_EQ(order.vecTakenOn, c.vecTakenOn);
}

// In the row of bands, window 9 of rank 0 goes above 1 in the upper band, 6 and 7 above 2 in the
// normal one, and 8 above 3 in the lower, giving 9, 1, 6, 7, 2, 8, 3. The names become parts of
// test names, so they have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, StackingOrderTest,
    testing::Values(OrderCase{"ManagedClientsInListOrder", true, {Listed(3), Listed(2), Listed(1)}, {3, 2, 1}, {}},
                    OrderCase{"ManagedLeavesOutRootChildren", true, {Listed(3), Child(30), Child(31)}, {3}, {}},
                    OrderCase{"ManagedLeavesOutWmStateWithdrawn",
                              true,
                              {Listed(3), With(Listed(2), [](CSeenWindow& s) { s.bWmStateWithdrawn = true; }), Listed(1)},
                              {3, 1},
                              {}},
                    OrderCase{"ManagedSeenTwiceCountsFirst", true, {Listed(3), Child(3), Listed(2)}, {3, 2}, {}},
                    OrderCase{"WithdrawnGoToTheTopOfTheirBandByRank",
                              true,
                              {Listed(1, kBandAbove), Listed(2), Listed(3, kBandBelow), Withdrawn(7, 5), Withdrawn(6, 2),
                               Withdrawn(8, 1, kBandBelow), Withdrawn(9, 0, kBandAbove)},
                              {9, 1, 6, 7, 2, 8, 3},
                              {}},
                    OrderCase{"WithdrawnWithNoBandListedGoLast", true, {Listed(1, kBandAbove), Withdrawn(5, 0, kBandBelow)}, {1, 5}, {}},
                    OrderCase{"JustShownAboveWithdrawnLastShownFirst",
                              true,
                              {Listed(2), Withdrawn(5, 0), JustShown(3, 10), JustShown(4, 20)},
                              {4, 3, 5, 2},
                              {}},
                    OrderCase{"JustShownKeepsItsPlaceWhileListedAnywhere",
                              true,
                              {Listed(2), Listed(1), JustShown(3, 10, kBandNormal, kSeenInClientList)},
                              {3, 2, 1},
                              {}},
                    OrderCase{
                        "ShownWindowListedAfterTheWaitIsTakenOn",
                        true,
                        {Listed(2), With(JustShown(3, 10, kBandNormal, kSeenInClientList), [](CSeenWindow& s) { s.bJustShown = false; })},
                        {2, 3},
                        {3}},
                    OrderCase{"ShownWindowUnlistedAfterTheWaitDropsOut",
                              true,
                              {Listed(2), With(JustShown(3, 10), [](CSeenWindow& s) { s.bJustShown = false; })},
                              {2},
                              {}},
                    OrderCase{"UnmanagedRootChildrenInTheirOrder", false, {Child(3), Child(2), Child(1)}, {3, 2, 1}, {}},
                    OrderCase{"UnmanagedLeavesOutMenusInputOnlyAndUnmapped",
                              false,
                              {Child(6), With(Child(5), [](CSeenWindow& s) { s.bOverrideRedirect = true; }),
                               With(Child(4), [](CSeenWindow& s) { s.bInputOnly = true; }),
                               With(Child(3), [](CSeenWindow& s) { s.bMapped = false; }), Child(2)},
                              {6, 2},
                              {}},
                    OrderCase{"UnmanagedWithdrawnKeepTheirPlace", false, {Child(3), Withdrawn(9, 4), Child(2)}, {3, 9, 2}, {}},
                    OrderCase{"UnmanagedJustShownIsAWindowLikeAnother", false, {Child(3), JustShown(3, 10), Child(2)}, {3, 2}, {}}),
    [](const testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.pszName); });

}   // namespace
