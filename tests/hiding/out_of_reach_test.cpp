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

// The three ways a Velmora gives back what a press hid: the next press, its
// orderly end, and after it was killed the start of the next one. Each
// treats a ghost, a window cloaked since and one out of reach since as the
// press does.
enum class GivenBackBy
{
    ShowPress,
    End,
    NextStart
};

const char* GivenBackByName(GivenBackBy way)
{
    return way == GivenBackBy::ShowPress ? "ShowPress" : way == GivenBackBy::End ? "End" : "NextStart";
}

void PrintTo(GivenBackBy way, std::ostream* pOut)
{
    *pOut << GivenBackByName(way);
}

class GivenBack : public testing::TestWithParam<GivenBackBy>, protected CSimSession
{
protected:
    GivenBack() : CSimSession(SimPlatform::Windows) {}

    void SetUp() override
    {
        m_desktop.Create("Safe", 2);
        CreateDialogWindow();
        ASSERT_EQ(Scan(), 1);
        m_hOther = m_desktop.Create("Other", 3);
    }

    // Gives back what the presses hid, the way the row says, and says how
    // long it took.
    unsigned GiveBack()
    {
        m_desktop.ClearFlips();
        unsigned nStart = m_desktop.Now();
        switch (GetParam()) {
        case GivenBackBy::ShowPress:
            Press();
            break;
        case GivenBackBy::End:
            m_bossKey.OnEnd(m_desktop, m_hDialog);
            break;
        case GivenBackBy::NextStart:
            // Killed: its dialog and its memory go, the marks stay.
            m_desktop.Destroy(m_hDialog);
            m_desktop.EndVelmora(m_desktop.CurrentVelmora());
            m_desktop.StartVelmora();
            m_bossKey = CBossKey();
            CreateDialogWindow();
            m_desktop.ClearFlips();
            nStart = m_desktop.Now();
            m_nRestored = m_bossKey.RestoreLeftHidden(m_desktop, m_hDialog);
            break;
        }
        return m_desktop.Now() - nStart;
    }

    // A window of a hung program and the ghost in its place, hidden by a
    // press.
    void HideAGhost()
    {
        m_hHung = m_desktop.Create("Editor", kHung);
        m_desktop.Freeze(kHung);
        m_hGhost = m_desktop.Ghost(m_hHung);
        Press();
        ASSERT_FALSE(m_desktop.IsVisible(m_hGhost));
    }

    static const ThreadId kHung = 5;
    WindowHandle m_hOther = 0, m_hHung = 0, m_hGhost = 0;
    std::size_t m_nRestored = 0;
};

// Hidden with its ghost, the window of a program that recovered meanwhile
// is the one given back; the ghost went with the recovery.
TEST_P(GivenBack, TheWindowOfAGhostWhoseProgramRecovered)
{
    ASSERT_NO_FATAL_FAILURE(HideAGhost());
    m_desktop.Recover(kHung);
    ASSERT_FALSE(m_desktop.IsVisible(m_hHung));

    GiveBack();
    EXPECT_TRUE(m_desktop.IsVisible(m_hHung));
    EXPECT_FALSE(m_desktop.HasHiddenMark(m_hHung));
    EXPECT_FALSE(m_desktop.IsAlive(m_hGhost));
    EXPECT_TRUE(m_desktop.IsVisible(m_hOther));
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);
}

// Still hung: the ghost comes back, the window is left its show and not
// waited on, and it shows once its program recovers.
TEST_P(GivenBack, AGhostWhoseProgramIsStillHung)
{
    ASSERT_NO_FATAL_FAILURE(HideAGhost());
    EXPECT_LT(GiveBack(), kAnswerTimeoutMs) << "waited on the hung program";
    EXPECT_TRUE(m_desktop.IsVisible(m_hGhost));
    EXPECT_TRUE(m_desktop.IsVisible(m_hOther));
    EXPECT_EQ(FlipsOf(m_hHung), 1);
    EXPECT_EQ(m_desktop.BlockedCalls(), 0);
    // Its show is left with it, which it carries out whether we are there
    // or not: neither window keeps a mark.
    EXPECT_FALSE(m_desktop.HasHiddenMark(m_hGhost));
    EXPECT_FALSE(m_desktop.HasHiddenMark(m_hHung));
    m_desktop.Recover(kHung);
    EXPECT_TRUE(m_desktop.IsVisible(m_hHung));
}

// Cloaked while hidden (its app suspended, moved to another virtual
// desktop): it is given back, and stays cloaked, but the keyboard does not
// go to a window the user cannot see, though it was in front.
TEST_P(GivenBack, AWindowCloakedSinceItWasHidden)
{
    WindowHandle hFront = m_desktop.Create("Front", 4);
    m_desktop.BringToFront(hFront);
    Press();
    ASSERT_FALSE(m_desktop.IsVisible(hFront));
    m_desktop.SetCloaked(hFront, true);

    GiveBack();
    EXPECT_TRUE(m_desktop.IsVisible(hFront));
    EXPECT_TRUE(m_desktop.IsCloaked(hFront));
    EXPECT_FALSE(m_desktop.HasHiddenMark(hFront));
    EXPECT_TRUE(m_desktop.IsVisible(m_hOther));
    EXPECT_EQ(m_desktop.GetActive(), m_hOther);
}

// Hidden by a Velmora started as administrator, of a program above this
// one's reach: left as it is, not waited on, its mark kept for a Velmora
// that may show it; the next start as administrator does.
TEST_P(GivenBack, AWindowOutOfReachSinceItWasHidden)
{
    WindowHandle hElevated = m_desktop.Create("Task Manager", 4);
    Press();
    CHider hider = m_desktop.CurrentVelmora();
    ASSERT_FALSE(m_desktop.IsVisible(hElevated));
    m_desktop.SetElevated(hElevated, true);

    EXPECT_LT(GiveBack(), kAnswerTimeoutMs) << "waited on the elevated program";
    EXPECT_EQ(FlipsOf(hElevated), 0);
    EXPECT_FALSE(m_desktop.IsVisible(hElevated));
    EXPECT_TRUE(m_desktop.HasHiddenMark(hElevated));
    EXPECT_TRUE(m_desktop.IsHiderNamed(hider)) << "the mark left no name of its hider to read";
    EXPECT_TRUE(m_desktop.IsVisible(m_hOther));
    EXPECT_EQ(m_desktop.AnswerQuestions(4), 0);
    if (GetParam() == GivenBackBy::NextStart) {
        EXPECT_EQ(m_nRestored, 1u) << "counted a window it did not show";
        m_desktop.SetElevated(hElevated, false);
        GiveBack();
        EXPECT_EQ(m_nRestored, 1u);
        EXPECT_TRUE(m_desktop.IsVisible(hElevated));
        EXPECT_FALSE(m_desktop.HasHiddenMark(hElevated));
        EXPECT_FALSE(m_desktop.IsHiderNamed(hider));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, GivenBack, testing::Values(GivenBackBy::ShowPress, GivenBackBy::End, GivenBackBy::NextStart),
                         [](const testing::TestParamInfo<GivenBackBy>& param) { return std::string(GivenBackByName(param.param)); });

}   // namespace
