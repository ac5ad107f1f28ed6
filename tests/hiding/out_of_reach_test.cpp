// What only Windows has, on the simulated Windows model: windows a press
// must leave alone though their style says visible (cloaked ones), windows
// of a program Velmora may not touch (of higher integrity), and the ghost
// the system shows for a program that stopped answering. Wine has none of
// them: there the same desktops answer no, and a press flips every window.

#include "HidingTest.h"

namespace {

class OutOfReach : public HidingTest
{
protected:
    void SetUp() override
    {
        CreateDialogWindow();
        m_desktop.Create("Safe", 2);
        ASSERT_EQ(Scan(), 1);
        m_hPlain = m_desktop.Create("Plain", 3);
        m_desktop.ClearFlips();
    }

    WindowHandle Create(const std::string& strTitle, ThreadId thread, bool bCloaked, bool bElevated)
    {
        SimWindowSpec spec;
        spec.strTitle = strTitle;
        spec.thread = thread;
        spec.bCloaked = bCloaked;
        spec.bElevated = bElevated;
        return m_desktop.Create(spec);
    }

    bool OnWindows() const { return GetParam() == SimPlatform::Windows; }

    WindowHandle m_hPlain = 0;
};

// On another virtual desktop, a suspended app's frame: neither hidden nor
// shown, by either press.
TEST_P(OutOfReach, ACloakedWindowIsLeftAlone)
{
    WindowHandle hCloaked = Create("Settings", 4, true, false);
    Press();
    EXPECT_FALSE(m_desktop.IsVisible(m_hPlain));
    EXPECT_EQ(m_desktop.IsVisible(hCloaked), OnWindows() ? true : false);
    Press();
    EXPECT_TRUE(m_desktop.IsVisible(m_hPlain));
    EXPECT_TRUE(m_desktop.IsVisible(hCloaked));
    EXPECT_EQ(FlipsOf(hCloaked), OnWindows() ? 0 : 2);
}

// Task Manager runs elevated: not flipped, not waited on, not remembered,
// its program asked once a press however many windows it has.
TEST_P(OutOfReach, AnElevatedProgramsWindowsArePassedOver)
{
    const ThreadId kElevated = 4;
    std::vector<WindowHandle> vecElevated = {Create("Task Manager", kElevated, false, true),
                                             Create("Run new task", kElevated, false, true)};
    for (int nPress = 0; nPress < 2; ++nPress) {
        int nQuestionsBefore = m_desktop.ReachQuestions();
        unsigned nStart = m_desktop.Now();
        Press();
        EXPECT_EQ(m_desktop.IsVisible(m_hPlain), nPress == 1);
        for (WindowHandle hWnd : vecElevated) {
            EXPECT_TRUE(m_desktop.IsVisible(hWnd) || !OnWindows());
            EXPECT_EQ(FlipsOf(hWnd), OnWindows() ? 0 : nPress + 1);
        }
        if (OnWindows()) {
            EXPECT_LE(m_desktop.Now() - nStart, 5u) << "waited on the elevated program";
            EXPECT_EQ(m_desktop.AnswerQuestions(kElevated), 0);
            EXPECT_EQ(m_desktop.ReachQuestions() - nQuestionsBefore, 3) << "once a program a press";   // the elevated, Plain's, Safe's
        }
    }
    EXPECT_TRUE(m_desktop.MessageBoxes().empty());
}

VELMORA_ON_BOTH_PLATFORMS(OutOfReach);

// The system's ghost for a hung program's window, and that window, are one:
// hidden with the ghost, the window stays hidden when its program recovers
// between the presses, and the show press shows it; still hung at the show
// press, the ghost comes back and the window with it once the program does.
class Ghosts : public testing::TestWithParam<bool>, protected CSimSession
{
protected:
    Ghosts() : CSimSession(SimPlatform::Windows) {}
};

TEST_P(Ghosts, AGhostAndTheWindowItStandsForAreOne)
{
    bool bRecoversBetween = GetParam();
    m_whitelist.InsertAtFront("Safe");
    CreateDialogWindow();
    const ThreadId kHung = 5;
    WindowHandle hHung = m_desktop.Create("Editor", kHung);
    m_desktop.Freeze(kHung);
    WindowHandle hGhost = m_desktop.Ghost(hHung);
    ASSERT_FALSE(m_desktop.IsVisible(hHung));

    unsigned nStart = m_desktop.Now();
    Press();
    EXPECT_LE(m_desktop.Now() - nStart, kAnswerTimeoutMs + 2);
    EXPECT_FALSE(m_desktop.IsVisible(hGhost));
    EXPECT_FALSE(m_desktop.IsVisibleOnceCaughtUp(hHung)) << "no hide left with the hung window";
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);

    if (bRecoversBetween) {
        m_desktop.Recover(kHung);
        EXPECT_FALSE(m_desktop.IsAlive(hGhost));
        EXPECT_FALSE(m_desktop.IsVisible(hHung)) << "came back on screen while the boss is there";
        Press();
        EXPECT_TRUE(m_desktop.IsVisible(hHung));
    } else {
        Press();
        EXPECT_TRUE(m_desktop.IsVisible(hGhost));
        m_desktop.Recover(kHung);
        EXPECT_TRUE(m_desktop.IsVisible(hHung));
    }
    EXPECT_TRUE(m_desktop.IsVisible(m_hDialog));
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ghosts, testing::Bool(), [](const testing::TestParamInfo<bool>& param) {
    return std::string(param.param ? "RecoversWhileHidden" : "StillHungAtTheShow");
});

// Whitelisted by the hung window's title: the ghost's own, "(Not
// Responding)" added, is no title the user scanned.
using GhostsWhitelisted = Ghosts;

TEST_F(GhostsWhitelisted, AGhostIsMatchedByTheTitleOfTheWindowItStandsFor)
{
    CreateDialogWindow();
    WindowHandle hHung = m_desktop.Create("Editor", 5);
    ASSERT_EQ(Scan(), 1);
    m_desktop.Freeze(5);
    WindowHandle hGhost = m_desktop.Ghost(hHung);
    Press();
    EXPECT_TRUE(m_desktop.IsVisible(hGhost));
    EXPECT_TRUE(m_desktop.IsVisibleOnceCaughtUp(hHung) || !m_desktop.IsVisible(hHung));
    m_desktop.Recover(5);
    EXPECT_TRUE(m_desktop.IsVisible(hHung));
}

}   // namespace
