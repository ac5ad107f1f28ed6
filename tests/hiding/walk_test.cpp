#include <algorithm>

#include "HidingTest.h"

using WindowWalk = HidingTest;
using Titles = std::vector<std::string>;

// Known by handle and thread, not by place: whatever stands above the
// dialog is walked, the dialog and its thread's other windows never are.
TEST_P(WindowWalk, PassesOverVelmorasOwnWindowsWhereverTheyStand)
{
    m_desktop.Create("Bottom", 4);
    CreateDialogWindow(false);
    m_desktop.Create("Own box", CSimDesktop::kDialogThread);
    m_desktop.Create("Top", 2);
    EXPECT_EQ(WalkTitles(), (Titles{"Top", "Bottom"}));
}

TEST_P(WindowWalk, ALoneDialogGivesNothing)
{
    CreateDialogWindow();
    EXPECT_EQ(WalkTitles(), Titles{});
}

TEST_P(WindowWalk, VisitsEveryOtherWindowFromTheTopDownWithoutFilter)
{
    m_desktop.Create("Bottom", 4);
    m_desktop.Create("Hidden", 3, false);
    m_desktop.Create("", 2);
    m_desktop.Create("Other program", 3);
    EXPECT_EQ(WalkTitles(), (Titles{"Other program", "Hidden", "Bottom"}));
}

// A tooltip hidden on top of the topmost band and another program's
// always-on-top window made after the dialog both stand above it.
TEST_P(WindowWalk, TopmostBandComesFirstWithWhatStandsAboveTheDialog)
{
    m_desktop.Create("Plain", 2);
    CreateDialogWindow();
    SimWindowSpec spec;
    spec.strTitle = "Tool";
    spec.bTopmost = true;
    WindowHandle hTool = m_desktop.Create(spec);
    spec.strTitle = "Tooltip";
    spec.bVisible = false;
    m_desktop.Create(spec);
    m_desktop.Create("Newer plain", 2);
    ASSERT_NE(m_desktop.ZOrder().front(), m_hDialog);
    ASSERT_EQ(m_desktop.ZOrder()[1], hTool);
    EXPECT_EQ(WalkTitles(), (Titles{"Tooltip", "Tool", "Newer plain", "Plain"}));
}

TEST_P(WindowWalk, AWindowClosedBeforeItsTurnIsPassedOver)
{
    m_desktop.Create("Last", 2);
    WindowHandle hDoomed = m_desktop.Create("Doomed", 3);
    m_desktop.Create("First", 2);
    CreateDialogWindow();
    std::vector<WindowHandle> vecWindows = ListTopLevelWindows(m_desktop);
    m_desktop.Destroy(hDoomed);
    Titles vecTitles;
    WalkTitledWindows(m_desktop, COwnWindows(m_desktop, m_hDialog), vecWindows,
                      [&](WindowHandle, const std::string& s, ThreadId) { vecTitles.push_back(s); });
    EXPECT_EQ(vecTitles, (Titles{"First", "Last"}));
}

// The work raising every window it is handed, as showing one does, must not
// send the walk back up.
TEST_P(WindowWalk, VisitsEachWindowOnceWhileTheWorkReordersThem)
{
    CreateDialogWindow();
    for (int i = 0; i < 20; ++i)
        m_desktop.Create("W" + std::to_string(i), 2 + i % 3, i % 2 == 0);
    Titles vecTitles;
    WalkTitledWindows(m_desktop, COwnWindows(m_desktop, m_hDialog), [&](WindowHandle hWnd, const std::string& s, ThreadId) {
        vecTitles.push_back(s);
        m_desktop.BringToTop(hWnd);
    });
    ASSERT_EQ(vecTitles.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(vecTitles[i], "W" + std::to_string(19 - i));
}

TEST_P(WindowWalk, WindowsRaisedByOthersDuringThePassAreListedOnce)
{
    CreateDialogWindow();
    std::vector<WindowHandle> vecCreated;
    for (int i = 0; i < 10; ++i)
        vecCreated.push_back(m_desktop.Create("W" + std::to_string(i), 2));
    std::size_t nStep = 0;
    m_desktop.m_fnOnZOrderStep = [&] { m_desktop.BringToTop(vecCreated[nStep++ % vecCreated.size()]); };
    std::vector<WindowHandle> vecListed = ListTopLevelWindows(m_desktop);
    std::sort(vecListed.begin(), vecListed.end());
    EXPECT_EQ(std::adjacent_find(vecListed.begin(), vecListed.end()), vecListed.end());
    EXPECT_LE(vecListed.size(), 11u);
}

// The window activated as the dialog hides comes to the top while the pass
// goes down: it must not be missed for having been below the pass.
TEST_P(WindowWalk, AWindowRaisedFromBelowThePassToAboveItIsListed)
{
    CreateDialogWindow();
    WindowHandle hBottom = m_desktop.Create("Bottom", 2);
    for (int i = 0; i < 5; ++i)
        m_desktop.Create("W" + std::to_string(i), 3);
    int nStep = 0;
    m_desktop.m_fnOnZOrderStep = [&] {
        if (++nStep == 3)
            m_desktop.BringToTop(hBottom);
    };
    std::vector<WindowHandle> vecListed = ListTopLevelWindows(m_desktop);
    EXPECT_EQ(std::count(vecListed.begin(), vecListed.end(), hBottom), 1);
    EXPECT_EQ(vecListed.size(), 7u);
}

VELMORA_ON_BOTH_PLATFORMS(WindowWalk);

// A Z-order that never ends (windows being made faster than the pass reads
// them) still gives a bounded list.
class CEndlessDesktop : public CSimDesktop
{
public:
    // Always answers with a further handle, so no bottom is ever reached and only the limit in the
    // reading can end it.
    WindowHandle GetWindowBelow(WindowHandle hWnd) override { return hWnd + 4; }
};

TEST(WindowWalkBound, StopsAtTheNumberOfHandlesASessionCanHold)
{
    CEndlessDesktop desktop;
    desktop.Create("Top", 2);
    EXPECT_EQ(ListTopLevelWindows(desktop).size(), kMaxTopLevelWindows);
}

// A desktop that reads its whole order in one go (Windows' EnumWindows) is
// listed from that read alone, taken at one moment: a window its program
// raises meanwhile cannot fall between two reads, and no pass after it is
// needed.
class COrderInOneGoDesktop : public CSimDesktop
{
public:
    bool GetZOrder(std::vector<WindowHandle>& vecTopFirst) override
    {
        ++m_nReads;
        vecTopFirst = ZOrder();
        return true;
    }
    WindowHandle GetWindowBelow(WindowHandle hWnd) override
    {
        ADD_FAILURE() << "walked a window at a time";
        return CSimDesktop::GetWindowBelow(hWnd);
    }
    int m_nReads = 0;
};

TEST(WindowWalkInOneGo, ListsTheOrderReadInOneGoAlone)
{
    COrderInOneGoDesktop desktop;
    for (int i = 0; i < 5; ++i)
        desktop.Create("W" + std::to_string(i), 2 + i % 2);
    std::vector<WindowHandle> vecOrder = desktop.ZOrder();
    EXPECT_EQ(ListTopLevelWindows(desktop), vecOrder);
    EXPECT_EQ(desktop.m_nReads, 1);
}
