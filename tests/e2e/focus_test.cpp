// The window the user works in when no press hides it: a whitelisted window
// of another program in front at the hide press keeps the foreground through
// the pair, and no window the show press gives back is activated on the way,
// wherever the hidden windows belong.

#include <gtest/gtest.h>

#include "StackingHost.h"
#include "VelmoraTest.h"

namespace {

struct CFocusCase
{
    const char* m_pszName;
    bool m_bTopmostFront;        // the window in front is always on top
    bool m_bSiblingHidden;       // its program has a window the press hides
    bool m_bSwitchedMeanwhile;   // the user went on in another whitelisted window
};

void PrintTo(const CFocusCase& c, std::ostream* pStream)
{
    *pStream << c.m_pszName;
}

}   // namespace

class VelmoraFocus : public VelmoraTest, public testing::WithParamInterface<CFocusCase>
{
};

TEST_P(VelmoraFocus, AWhitelistedWindowInFrontKeepsTheForeground)
{
    const CFocusCase& c = GetParam();
    CVelmoraProcess& velmora = Start();
    CStackingHost kept({std::string(c.m_bTopmostFront ? 1 : 0, kTopmostPrefix) + "Focus kept", "Focus kept's sibling"});
    CStackingHost other({"Focus other", "Focus kept too"});
    velmora.ClickScan();
    ASSERT_TRUE(Contains(velmora.Items(), "Focus kept"));
    // Renamed after the scan, so that the press hides them.
    ASSERT_TRUE(::SetWindowTextA(other.Window(0), "Focus hidden"));
    std::vector<HWND> vecHidden = {other.Window(0)};
    if (c.m_bSiblingHidden) {
        ASSERT_TRUE(::SetWindowTextA(kept.Window(1), "Focus hidden sibling"));
        vecHidden.push_back(kept.Window(1));
    }
    HWND hFront = kept.Window(0);

    std::vector<CVisibility> vecStates = {{velmora.Dialog(), false, "dialog"}};
    for (HWND hWnd : vecHidden)
        vecStates.push_back(CVisibility{hWnd, false, "hidden window"});
    ASSERT_TRUE(MakeForeground(hFront));
    PressBossKey(hFront);
    ExpectVisibility(vecStates);
    ASSERT_TRUE(WaitUntilHandled(velmora));
    EXPECT_TRUE(::IsWindowVisible(hFront));
    if (c.m_bSwitchedMeanwhile)
        hFront = other.Window(1);
    std::vector<int> vecActivations;
    for (HWND hWnd : vecHidden)
        vecActivations.push_back(Activations(hWnd));

    PressBossKey(hFront);
    for (CVisibility& state : vecStates)
        state.m_bVisible = true;
    ExpectVisibility(vecStates);
    ASSERT_TRUE(WaitUntilHandled(velmora));
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == hFront; }))
        << Title(::GetForegroundWindow()) << " in front, not " << Title(hFront);
    // Each activation the press gave is a message sent to the window's
    // program before the press was over: the count asked after it, sent
    // later, comes out after any of them.
    for (std::size_t i = 0; i < vecHidden.size(); ++i)
        EXPECT_EQ(Activations(vecHidden[i]), vecActivations[i]) << Title(vecHidden[i]) << " was activated";
    EXPECT_EQ(::GetForegroundWindow(), hFront) << Title(::GetForegroundWindow()) << " took the foreground";
    EXPECT_TRUE(velmora.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, VelmoraFocus,
                         testing::Values(CFocusCase{"OthersHidden", false, false, false},
                                         CFocusCase{"ItsSiblingHidden", false, true, false}, CFocusCase{"AlwaysOnTop", true, true, false},
                                         CFocusCase{"AnotherWhitelistedOneMeanwhile", false, true, true}),
                         [](const testing::TestParamInfo<CFocusCase>& param) { return std::string(param.param.m_pszName); });
