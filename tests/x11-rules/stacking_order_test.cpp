// The walk's order on X11 from what a pass read, as a table: which windows
// are in, in their frames' order, and where the withdrawn ones, those shown
// and not yet taken on, and Velmora's own go.

#include <gtest/gtest.h>

#include "x11/StackingOrder.h"

namespace {

// Shorthands for a table row's windows.
template <typename F> CSeenWindow With(CSeenWindow seen, F fnChange)
{
    fnChange(seen);
    return seen;
}

CSeenWindow Listed(std::uint32_t wnd, EBand band = kBandNormal, ESeenIn seenIn = kSeenAsClient)
{
    CSeenWindow seen;
    seen.wnd = wnd;
    seen.band = band;
    seen.seenIn = seenIn;
    return seen;
}

// A client whose frame is at this place among the root's children.
CSeenWindow Framed(std::uint32_t wnd, std::uint32_t nFramePlace)
{
    return With(Listed(wnd), [&](CSeenWindow& s) { s.nFramePlace = nFramePlace; });
}

CSeenWindow Child(std::uint32_t wnd)
{
    return Listed(wnd, kBandNormal, kSeenInRootChildren);
}

CSeenWindow Withdrawn(std::uint32_t wnd, std::uint32_t nRank, EBand band = kBandNormal, ESeenIn seenIn = kSeenInRootChildren)
{
    return With(Listed(wnd, band, seenIn), [&](CSeenWindow& s) {
        s.bWithdrawnByUs = true;
        s.bMapped = false;
        s.nRank = nRank;
    });
}

CSeenWindow Shown(std::uint32_t wnd, std::uint64_t nOrder, EBand band = kBandNormal, ESeenIn seenIn = kSeenAsShown)
{
    return With(Listed(wnd, band, seenIn), [&](CSeenWindow& s) {
        s.bShownByUs = true;
        s.nShownOrder = nOrder;
    });
}

struct OrderCase
{
    const char* pszName;
    bool bManaged;
    std::vector<CSeenWindow> vecSeen;
    std::vector<std::uint32_t> vecExpected;
    std::vector<std::uint32_t> vecTakenOn;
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

INSTANTIATE_TEST_SUITE_P(
    Rules, StackingOrderTest,
    testing::Values(
        OrderCase{"ManagedClientsInListOrder", true, {Listed(3), Listed(2), Listed(1)}, {3, 2, 1}, {}},
        OrderCase{"ManagedLeavesOutRootChildren", true, {Listed(3), Child(30), Child(31)}, {3}, {}},
        OrderCase{"ManagedLeavesOutWmStateWithdrawn",
                  true,
                  {Listed(3), With(Listed(2), [](CSeenWindow& s) { s.bWmStateWithdrawn = true; }), Listed(1)},
                  {3, 1},
                  {}},
        // i3: a window on a workspace not shown, its frame unmapped; one
        // its program withdrew, its frame not yet gone.
        OrderCase{"ManagedHasAClientInWmStateWithdrawnStillMappedInItsFrame",
                  true,
                  {Listed(3),
                   With(Listed(2),
                        [](CSeenWindow& s) {
                            s.bWmStateWithdrawn = true;
                            s.bInFrame = true;
                        }),
                   With(Listed(1),
                        [](CSeenWindow& s) {
                            s.bWmStateWithdrawn = true;
                            s.bInFrame = true;
                            s.bMapped = false;
                        })},
                  {3, 2},
                  {}},
        OrderCase{"ManagedLeavesOutInputOnly", true, {Listed(3), With(Listed(2), [](CSeenWindow& s) { s.bInputOnly = true; })}, {3}, {}},
        OrderCase{"ManagedSeenTwiceCountsFirst", true, {Listed(3), Child(3), Listed(2)}, {3, 2}, {}},
        OrderCase{"WithdrawnGoToTheTopOfTheirBandByRank",
                  true,
                  {Listed(1, kBandAbove), Listed(2), Listed(3, kBandBelow), Withdrawn(7, 5), Withdrawn(6, 2), Withdrawn(8, 1, kBandBelow),
                   Withdrawn(9, 0, kBandAbove)},
                  {9, 1, 6, 7, 2, 8, 3},
                  {}},
        OrderCase{"WithdrawnWithNoBandListedGoLast", true, {Listed(1, kBandAbove), Withdrawn(5, 0, kBandBelow)}, {1, 5}, {}},
        OrderCase{"ShownAboveWithdrawnLastShownFirst", true, {Listed(2), Withdrawn(5, 0), Shown(3, 10), Shown(4, 20)}, {4, 3, 5, 2}, {}},
        OrderCase{"ShownStaysInTheWalkAsARootChildUntilListed",
                  true,
                  {Listed(2), With(Shown(3, 10, kBandNormal, kSeenInRootChildren), [](CSeenWindow& s) { s.bMapped = false; })},
                  {3, 2},
                  {}},
        OrderCase{"ShownAndListedIsTakenOnWhereItsFrameIs",
                  true,
                  {Framed(2, 0),
                   With(Shown(3, 10, kBandNormal, kSeenAsClient),
                        [](CSeenWindow& s) {
                            s.nFramePlace = 3;
                            s.bInFrame = true;
                        }),
                   Framed(1, 2)},
                  {2, 1, 3},
                  {3}},
        // herbstluftwm lists a window it has yet to let go of.
        OrderCase{"ShownAndListedOutsideAnyFrameIsNotTakenOn",
                  true,
                  {Framed(2, 0), With(Shown(3, 10, kBandNormal, kSeenAsClient), [](CSeenWindow& s) { s.nFramePlace = 1; })},
                  {2, 3},
                  {}},
        OrderCase{"ShownAndListedInWmStateNormalMappedIsTakenOn",
                  true,
                  {Framed(2, 0),
                   With(Shown(3, 10, kBandNormal, kSeenAsClient),
                        [](CSeenWindow& s) {
                            s.nFramePlace = 1;
                            s.bWmStateNormal = true;
                        })},
                  {2, 3},
                  {3}},
        OrderCase{"ShownInWmStateNormalNotMappedYetIsNotTakenOn",
                  true,
                  {Framed(2, 0),
                   With(Shown(3, 10, kBandNormal, kSeenAsClient),
                        [](CSeenWindow& s) {
                            s.nFramePlace = 1;
                            s.bWmStateNormal = true;
                            s.bMapped = false;
                        })},
                  {2, 3},
                  {}},
        OrderCase{"ShownAndInWmStateWithdrawnIsNotTakenOn",
                  true,
                  {Listed(2), With(Shown(3, 10, kBandNormal, kSeenAsClient), [](CSeenWindow& s) { s.bWmStateWithdrawn = true; })},
                  {3, 2},
                  {}},
        OrderCase{"ShownAndInWmStateWithdrawnMappedInItsFrameIsNotTakenOn",
                  true,
                  {Listed(2),
                   With(Shown(3, 10, kBandNormal, kSeenAsClient),
                        [](CSeenWindow& s) {
                            s.bWmStateWithdrawn = true;
                            s.bInFrame = true;
                        })},
                  {3, 2},
                  {}},
        // jwm lists its stacking top first: the frames say otherwise.
        OrderCase{"ListReversedAgainstTheFramesFollowsTheFrames", true, {Framed(1, 4), Framed(2, 3), Framed(3, 0)}, {3, 2, 1}, {}},
        OrderCase{
            "ClientWithNoFrameKnownKeepsItsPlaceInTheList", true, {Framed(1, 4), Listed(2), Framed(3, 0), Framed(4, 1)}, {3, 2, 4, 1}, {}},
        OrderCase{"ClientsOfOneFrameInListOrder", true, {Framed(1, 2), Framed(2, 2), Framed(3, 0)}, {3, 1, 2}, {}},
        // Velmora's own (9) stand where they are: the hiding logic passes
        // over them by handle.
        OrderCase{"OwnBelowAWindowRaisedAboveItStaysThere", true, {Framed(1, 0), Framed(9, 1), Framed(2, 2)}, {1, 9, 2}, {}},
        OrderCase{"OwnWithdrawnGoesWhereAnyWithdrawnGoes",
                  true,
                  {Listed(1, kBandAbove), Shown(3, 10, kBandAbove), Withdrawn(9, 0, kBandAbove), Withdrawn(8, 1)},
                  {3, 9, 1, 8},
                  {}},
        OrderCase{"UnmanagedOwnBelowAWindowMappedAfterItStaysThere", false, {Child(3), Child(9), Child(2)}, {3, 9, 2}, {}},
        OrderCase{"UnmanagedRootChildrenInTheirOrder", false, {Child(3), Child(2), Child(1)}, {3, 2, 1}, {}},
        OrderCase{"UnmanagedLeavesOutMenusInputOnlyAndUnmapped",
                  false,
                  {Child(6), With(Child(5), [](CSeenWindow& s) { s.bOverrideRedirect = true; }),
                   With(Child(4), [](CSeenWindow& s) { s.bInputOnly = true; }), With(Child(3), [](CSeenWindow& s) { s.bMapped = false; }),
                   Child(2)},
                  {6, 2},
                  {}},
        OrderCase{"UnmanagedWithdrawnKeepTheirPlace", false, {Child(3), Withdrawn(9, 4), Child(2)}, {3, 9, 2}, {}},
        OrderCase{"UnmanagedShownIsAWindowLikeAnother", false, {Child(3), Shown(3, 10), Child(2)}, {3, 2}, {}}),
    [](const testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.pszName); });

}   // namespace
