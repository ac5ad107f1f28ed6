// No window is lost: the mark on each window a press hides, the show of
// every hidden window at the program's end, and after an unclean end the
// show, at the next start, of the windows a Velmora that is gone left hidden.

#include <algorithm>
#include <functional>

#include "HidingTest.h"
#include "hiding/Scan.h"

namespace {

class LeftHidden : public HidingTest
{
protected:
    // The dialog, a whitelisted window, and three windows of two programs
    // for the press to hide: one minimised, the one in front in the middle.
    void SetUpDesktop()
    {
        m_hSafe = m_desktop.Create("Safe", 2);
        CreateDialogWindow();
        ASSERT_EQ(ScanWhitelist(m_desktop, m_whitelist, m_hDialog), 1);
        m_hLow = m_desktop.Create("Low", 3);
        m_hMinimised = m_desktop.Create("Minimised", 4);
        m_desktop.Minimise(m_hMinimised);
        m_hFront = m_desktop.Create("Front", 3);
        m_hTop = m_desktop.Create("Top", 4);
        m_desktop.BringToFront(m_hFront);
        m_vecHidden = {m_hLow, m_hMinimised, m_hFront, m_hTop};
        m_vecOrderBefore = OrderOf(m_vecHidden);
    }

    std::vector<WindowHandle> OrderOf(const std::vector<WindowHandle>& vecWindows) const
    {
        std::vector<WindowHandle> vecOrder;
        for (WindowHandle hWnd : m_desktop.ZOrder()) {
            if (std::find(vecWindows.begin(), vecWindows.end(), hWnd) != vecWindows.end())
                vecOrder.push_back(hWnd);
        }
        return vecOrder;
    }

    // Velmora's process ends without cleaning up: its dialog goes with it,
    // the presses' memory too; the marks stay on the windows.
    void EndUncleanly()
    {
        m_desktop.Destroy(m_hDialog);
        m_desktop.EndVelmora(m_desktop.CurrentVelmora());
    }

    // A new Velmora, as it starts: its dialog is made, and OnCreate runs
    // before the dialog is on screen.
    void StartAgain(CBossKey& bossKey, CSimWhitelist& whitelist)
    {
        m_desktop.StartVelmora();
        CreateDialogWindow();
        m_desktop.ClearFlips();
        ASSERT_EQ(bossKey.OnCreate(m_desktop, m_hDialog, 0), 0);
        (void)whitelist;
    }

    void ExpectAllBack()
    {
        for (WindowHandle hWnd : m_vecHidden) {
            EXPECT_TRUE(m_desktop.IsVisible(hWnd)) << hWnd;
            EXPECT_FALSE(m_desktop.HasHiddenMark(hWnd)) << hWnd;
        }
        EXPECT_EQ(OrderOf(m_vecHidden), m_vecOrderBefore);
        EXPECT_EQ(m_desktop.GetActive(), m_hFront);
        EXPECT_EQ(m_desktop.MessageBoxes(), Titles{});
    }

    typedef std::vector<std::string> Titles;
    WindowHandle m_hSafe = 0, m_hLow = 0, m_hMinimised = 0, m_hFront = 0, m_hTop = 0;
    std::vector<WindowHandle> m_vecHidden, m_vecOrderBefore;
};

TEST_P(LeftHidden, APressMarksWhatItHidesWithItsHiderAndAShowTakesTheMarkAway)
{
    SetUpDesktop();
    Press();
    CHiddenMark mark;
    for (WindowHandle hWnd : m_vecHidden) {
        ASSERT_TRUE(m_desktop.GetHiddenMark(hWnd, mark)) << hWnd;
        EXPECT_EQ(mark.hider, m_desktop.CurrentVelmora());
        EXPECT_EQ(mark.bFront, hWnd == m_hFront);
    }
    EXPECT_FALSE(m_desktop.HasHiddenMark(m_hSafe));
    EXPECT_FALSE(m_desktop.HasHiddenMark(m_hDialog));
    Press();
    for (WindowHandle hWnd : m_vecHidden)
        EXPECT_FALSE(m_desktop.HasHiddenMark(hWnd)) << hWnd;
}

TEST_P(LeftHidden, AfterAnUncleanEndTheNextStartShowsEveryWindowAsItWas)
{
    SetUpDesktop();
    Press();
    EndUncleanly();
    for (WindowHandle hWnd : m_vecHidden)
        ASSERT_FALSE(m_desktop.IsVisible(hWnd));

    CBossKey bossKey;
    CSimWhitelist whitelist;
    StartAgain(bossKey, whitelist);
    ExpectAllBack();
    EXPECT_TRUE(m_desktop.IsVisible(m_hSafe));
    EXPECT_EQ(FlipsOf(m_hSafe), 0);

    // The windows are this copy's now: its next press hides them.
    whitelist.InsertAtFront("Safe");
    bossKey.OnHotKey(m_desktop, whitelist, m_hDialog);
    for (WindowHandle hWnd : m_vecHidden)
        EXPECT_FALSE(m_desktop.IsVisible(hWnd)) << hWnd;
    bossKey.OnHotKey(m_desktop, whitelist, m_hDialog);
    ExpectAllBack();
}

TEST_P(LeftHidden, ASecondCopyLeavesTheWindowsOfTheFirstWhileItRuns)
{
    SetUpDesktop();
    Press();
    CHider first = m_desktop.CurrentVelmora();
    WindowHandle hFirstDialog = m_hDialog;

    CBossKey second;
    CSimWhitelist whitelist;
    StartAgain(second, whitelist);
    EXPECT_TRUE(m_desktop.Flips().empty());
    for (WindowHandle hWnd : m_vecHidden)
        EXPECT_FALSE(m_desktop.IsVisible(hWnd)) << hWnd;
    // The second copy's end gives back nothing of the first's, and leaves
    // the first's name as a hider to it.
    second.OnEnd(m_desktop, m_hDialog);
    EXPECT_TRUE(m_desktop.Flips().empty());
    EXPECT_TRUE(m_desktop.IsHiderNamed(first));

    // The first copy gives its own back.
    m_desktop.SetCurrentVelmora(first);
    m_hDialog = hFirstDialog;
    Press();
    ExpectAllBack();
}

// What names a hider in the marks (a global atom on Windows) outlives a
// killed Velmora, for the next start to read its marks, and goes once that
// start has given its windows back; a Velmora's own goes at its end.
TEST_P(LeftHidden, AHidersNameGoesOnceNoWindowCarriesItsMark)
{
    SetUpDesktop();
    Press();
    CHider killed = m_desktop.CurrentVelmora();
    EXPECT_TRUE(m_desktop.IsHiderNamed(killed));
    EndUncleanly();
    EXPECT_TRUE(m_desktop.IsHiderNamed(killed));

    CBossKey bossKey;
    CSimWhitelist whitelist;
    StartAgain(bossKey, whitelist);
    ExpectAllBack();
    EXPECT_FALSE(m_desktop.IsHiderNamed(killed));

    whitelist.InsertAtFront("Safe");
    bossKey.OnHotKey(m_desktop, whitelist, m_hDialog);
    CHider second = m_desktop.CurrentVelmora();
    EXPECT_TRUE(m_desktop.IsHiderNamed(second));
    bossKey.OnEnd(m_desktop, m_hDialog);
    ExpectAllBack();
    EXPECT_FALSE(m_desktop.IsHiderNamed(second));
}

// A process id handed out again names another program: its start time says so.
TEST_P(LeftHidden, AHiderWhoseProcessIdWasHandedOutAgainIsGone)
{
    SetUpDesktop();
    Press();
    CHider killed = m_desktop.CurrentVelmora();
    EndUncleanly();
    m_desktop.StartVelmora(killed.nProcessId);   // some other program with that id

    CBossKey bossKey;
    CSimWhitelist whitelist;
    StartAgain(bossKey, whitelist);
    ExpectAllBack();
}

TEST_P(LeftHidden, AtTheEndEveryHiddenWindowComesBackAndFrozenOnesAreLeftTheirShow)
{
    if (GetParam() == SimPlatform::X11)
        GTEST_SKIP() << "no program keeps a press waiting on X11";
    SetUpDesktop();
    WindowHandle hFrozen = m_desktop.Create("Frozen", 5);
    m_desktop.BringToFront(m_hFront);
    Press();
    m_desktop.Freeze(5);
    unsigned nStart = m_desktop.Now();
    m_bossKey.OnEnd(m_desktop, m_hDialog);
    EXPECT_LE(m_desktop.Now() - nStart, 2 * kAnswerTimeoutMs);
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);
    ExpectAllBack();
    EXPECT_FALSE(m_desktop.IsVisible(m_hDialog));
    EXPECT_FALSE(m_desktop.IsVisible(hFrozen));
    EXPECT_TRUE(m_desktop.IsVisibleOnceCaughtUp(hFrozen));
    m_desktop.Thaw(5);
    EXPECT_TRUE(m_desktop.IsVisible(hFrozen));
}

// An end that comes inside a press's wait for its flips (on Windows the
// wait handles messages sent to Velmora, WM_ENDSESSION among them) gives
// back, before it returns, every window that press hid or was hiding, in
// its order and with the front, and the press touches nothing after it.
// Early (no flip carried out yet) and later, in a hide press and in a show
// press.
TEST_P(LeftHidden, AnEndInsideAPressGivesBackEveryWindowBeforeItReturns)
{
    if (GetParam() == SimPlatform::X11)
        GTEST_SKIP() << "a press on X11 handles nothing while it waits";
    SetUpDesktop();
    struct Case
    {
        bool bShowPress;
        int nAtWait;   // the end comes at this look at the flips
    };
    for (const Case& c : {Case{false, 1}, Case{false, 2}, Case{true, 1}, Case{true, 2}}) {
        SCOPED_TRACE(testing::Message() << (c.bShowPress ? "show" : "hide") << " press, end at wait " << c.nAtWait);
        if (c.bShowPress)
            Press();
        bool bShowing = c.bShowPress;
        int nWaits = 0;
        std::size_t nInFlight = 0;
        bool bEnded = false;
        std::vector<WindowHandle> vecOrderAtEnd;
        std::function<void()> fnLook = [&] {
            if (++nWaits < c.nAtWait) {
                m_desktop.m_fnOnWait = fnLook;
                return;
            }
            for (WindowHandle hWnd : m_vecHidden)
                nInFlight += m_desktop.IsVisible(hWnd) != bShowing;
            m_bossKey.OnEnd(m_desktop, m_hDialog);
            bEnded = true;
            ExpectAllBack();
            m_desktop.ClearFlips();
            vecOrderAtEnd = m_desktop.ZOrder();
        };
        m_desktop.m_fnOnWait = fnLook;
        Press();
        m_desktop.m_fnOnWait = nullptr;
        ASSERT_TRUE(bEnded);
        EXPECT_GT(nInFlight, 0u);   // the end came while flips were still to be carried out
        ExpectAllBack();
        EXPECT_EQ(m_desktop.ZOrder(), vecOrderAtEnd);
        for (WindowHandle hWnd : m_desktop.ZOrder())
            EXPECT_EQ(FlipsOf(hWnd), 0) << hWnd;
        EXPECT_EQ(m_desktop.BlockedCalls(), 0);
    }
}

// A window its program showed again since the press carries a stale mark:
// the end takes it away, so that no later Velmora shows the window once its
// program has put it away itself.
TEST_P(LeftHidden, AWindowItsProgramShowedLosesItsMarkAtTheEnd)
{
    SetUpDesktop();
    Press();
    m_desktop.SetVisible(m_hLow, true);
    m_bossKey.OnEnd(m_desktop, m_hDialog);
    EXPECT_FALSE(m_desktop.HasHiddenMark(m_hLow));
    m_desktop.SetVisible(m_hLow, false);
    EndUncleanly();

    CBossKey bossKey;
    CSimWhitelist whitelist;
    StartAgain(bossKey, whitelist);
    EXPECT_FALSE(m_desktop.IsVisible(m_hLow));
    EXPECT_EQ(FlipsOf(m_hLow), 0);
}

// A window that takes no mark would be lost to a kill: a press leaves it
// on screen, and hides the others.
TEST_P(LeftHidden, AWindowThatTakesNoMarkIsNotHidden)
{
    SetUpDesktop();
    SimWindowSpec spec;
    spec.strTitle = "Elevated";
    spec.thread = 6;
    spec.bUnmarkable = true;
    WindowHandle hElevated = m_desktop.Create(spec);
    m_desktop.BringToFront(m_hFront);
    Press();
    EXPECT_TRUE(m_desktop.IsVisible(hElevated));
    EXPECT_EQ(FlipsOf(hElevated), 0);
    for (WindowHandle hWnd : m_vecHidden)
        EXPECT_FALSE(m_desktop.IsVisible(hWnd)) << hWnd;
    Press();
    ExpectAllBack();
    EXPECT_TRUE(m_desktop.IsVisible(hElevated));
}

// Killed while a frozen program had yet to carry out its hide: the window
// still shows, and is left a show after that hide.
TEST_P(LeftHidden, AFrozenProgramsWindowStillToBeHiddenIsLeftAShowAfterTheHide)
{
    if (GetParam() == SimPlatform::X11)
        GTEST_SKIP() << "no program keeps a press waiting on X11";
    SetUpDesktop();
    m_desktop.Freeze(4);
    Press();
    EndUncleanly();
    ASSERT_TRUE(m_desktop.IsVisible(m_hTop));

    CBossKey bossKey;
    CSimWhitelist whitelist;
    StartAgain(bossKey, whitelist);
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);
    m_desktop.Thaw(4);
    for (WindowHandle hWnd : m_vecHidden)
        EXPECT_TRUE(m_desktop.IsVisible(hWnd)) << hWnd;
}

}   // namespace

INSTANTIATE_TEST_SUITE_P(Platforms, LeftHidden, testing::Values(SimPlatform::Windows, SimPlatform::Wine, SimPlatform::X11),
                         [](const testing::TestParamInfo<SimPlatform>& param) { return std::string(SimPlatformName(param.param)); });
