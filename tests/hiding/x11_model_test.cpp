// Where a press on X11 differs from one on Windows, as the simulated desktop
// models X11 (and tests/x11 shows against a real server): a press withdraws
// and maps windows, the walk has only the windows on screen and those
// Velmora withdrew, and a window comes back in the size it had.

#include "HidingTest.h"

#include "hiding/Scan.h"

namespace {

using Titles = std::vector<std::string>;

class PlatformDifference : public HidingTest
{
protected:
    void SetUp() override
    {
        CreateDialogWindow();
        m_desktop.Create("Kept", 2);
        ASSERT_EQ(Scan(), 1);
    }
};

// A press leaves it alone on both; only Windows walks it (X11 has too many
// such windows: toolkits keep them unmapped by the dozen).
TEST_P(PlatformDifference, WindowItsProgramHidIsWalkedOnlyOnWindows)
{
    m_desktop.Create("Helper", 3, false);
    bool bWindows = GetParam() != SimPlatform::X11;
    EXPECT_EQ(WalkTitles(), bWindows ? (Titles{"Helper", "Kept"}) : (Titles{"Kept"}));
}

// A window Velmora withdrew stays in the walk on X11 while it is off screen,
// for the next press to map it again.
TEST_P(PlatformDifference, WindowAPressHidIsWalked)
{
    WindowHandle hWnd = m_desktop.Create("Hidden by the press", 3);
    Press();
    ASSERT_FALSE(m_desktop.IsVisible(hWnd));
    EXPECT_EQ(WalkTitles(), (Titles{"Hidden by the press", "Kept"}));
}

// The press pair's order holds on X11 too: the shown windows come back in
// the order they stood, the top one in front.
TEST_P(PlatformDifference, PressPairKeepsTheOrderAndTheFront)
{
    WindowHandle hLow = m_desktop.Create("Low", 3);
    WindowHandle hMiddle = m_desktop.Create("Middle", 4);
    WindowHandle hHigh = m_desktop.Create("High", 3);

    Press();
    Press();
    std::vector<WindowHandle> vecAfter;
    for (WindowHandle hWnd : m_desktop.ZOrder()) {
        if (hWnd == hLow || hWnd == hMiddle || hWnd == hHigh)
            vecAfter.push_back(hWnd);
    }
    EXPECT_EQ(vecAfter, (std::vector<WindowHandle>{hHigh, hMiddle, hLow}));
    EXPECT_EQ(m_desktop.GetActive(), hHigh);
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlatformDifference, testing::Values(SimPlatform::Windows, SimPlatform::X11),
                         [](const testing::TestParamInfo<SimPlatform>& param) { return std::string(SimPlatformName(param.param)); });

}   // namespace
