// A desktop as users have one, under each window manager of the matrix and
// without one: real X programs (xterm, xclock, xeyes, xmessage, zenity, yad,
// gtk3-demo with its transient dialog, Tk with a transient), one minimised,
// one on the second desktop, one maximised, one kept above, one in front. A
// press pair gives each back its place, size, state, desktop, stacking and
// focus; floods of presses and of windows end as the count of presses says.
// What a window manager cannot do at all is said once, in
// tests/x11-support/WmAbilities.cpp; the rows leave that out and nothing else.

#include <algorithm>
#include <functional>
#include <map>

#include "VelmoraE2eTest.h"
// After gtest: Xlib's macros would clash with its names.
#include <X11/Xutil.h>
#include "WmAbilities.h"
#include "XPrograms.h"

namespace {

enum class EArrange
{
    Plain,
    InFront,
    Maximised,
    Minimised,
    SecondDesktop,
    KeptAbove
};

struct CScenarioRow
{
    const char* pszWhat;   // the base of its unique title
    // Its program, started with that title; nullptr: a window of the row
    // above's program.
    std::vector<std::string> (*fnProgram)(const std::string& strTitle);
    // The window's title from the program's title (nullptr: that title).
    std::string (*fnTitle)(const std::string& strProgramTitle);
    EArrange arrange;
    // Its program writes its _NET_WM_STATE over when it maps it again with
    // its toplevel (Tk's transients), after the manager has taken it on.
    bool bStateWrittenByItsProgram = false;
    // A dialog window that is for no other window (zenity's).
    bool bDialogForNoWindow = false;
};

std::string GtkDemoMain(const std::string&)
{
    return kGtkDemoMain;
}

std::string GtkDemoDialog(const std::string&)
{
    return kGtkDemoDialog;
}

const CScenarioRow kScenario[] = {
    {"maximised xclock", Xclock, nullptr, EArrange::Maximised},
    {"minimised xeyes", Xeyes, nullptr, EArrange::Minimised},
    {"xmessage on desktop 2", Xmessage, nullptr, EArrange::SecondDesktop},
    {"zenity kept above", Zenity, nullptr, EArrange::KeptAbove, false, true},
    {"yad", Yad, nullptr, EArrange::Plain},
    {"gtk3-demo", Gtk3Demo, GtkDemoMain, EArrange::Plain},
    {"gtk3-demo's transient dialog", nullptr, GtkDemoDialog, EArrange::Plain},
    {"Tk window", TkWithTransient, nullptr, EArrange::Plain},
    {"Tk's transient", nullptr, TkDialogTitle, EArrange::Plain, true},
    {"xterm in front", Xterm, nullptr, EArrange::InFront},
};

// The rows of the manager's scenario: a dialog for no window is left out
// where the manager keeps the focus on it whatever is activated (matchbox).
const std::vector<CScenarioRow>& Rows()
{
    static const std::vector<CScenarioRow> s_vecRows = [] {
        std::vector<CScenarioRow> vecRows;
        for (const CScenarioRow& row : kScenario)
            if (!row.bDialogForNoWindow || !CurrentWm().bDialogsForNoWindowHoldTheFocus)
                vecRows.push_back(row);
        return vecRows;
    }();
    return s_vecRows;
}

// What a press pair gives back of a window: all of it the program and the
// window manager set, less what the window manager cannot keep.
struct CWindowPicture
{
    long nWmState;
    std::set<std::string> setNetWmState;
    long nDesktop;
    // On screen (mapped), the frame's place and size: what the user sees.
    // A minimised window or one on another desktop has no place on screen,
    // and its frame is the manager's (openbox shrinks it): its own size.
    bool bViewable;
    CFrameGeometry frame;
    CFrameGeometry own;
    std::vector<unsigned char> vecWmHints, vecUserTime;   // the program's own
};

class DesktopScenarioTest : public VelmoraE2eTest
{
protected:
    CWindowPicture Picture(Window window)
    {
        // _NET_WM_STATE_FOCUSED follows the focus, which is checked on its own.
        std::set<std::string> setState = m_session.NetWmState(window);
        setState.erase("_NET_WM_STATE_FOCUSED");
        return {m_session.WmState(window),
                setState,
                m_session.Desktop(window),
                m_session.IsMappedNow(window),
                m_session.FrameGeometry(window),
                m_session.OwnGeometry(window),
                m_session.RawProperty(window, "WM_HINTS"),
                m_session.RawProperty(window, "_NET_WM_USER_TIME")};
    }

    // Whether the window is as it was in what the window manager can keep;
    // what differs goes into strWhy.
    bool IsAsBefore(const CScenarioRow& row, Window window, CWindowPicture before, std::string& strWhy)
    {
        CWindowPicture now = Picture(window);
        // The one state a manager gives a transient itself, which the
        // program's own write takes off the property where the manager
        // keeps it in its flags only (WmAbilities says which).
        if (row.bStateWrittenByItsProgram && !CurrentWm().bRepublishesStatesItGave) {
            before.setNetWmState.erase("_NET_WM_STATE_SKIP_TASKBAR");
            now.setNetWmState.erase("_NET_WM_STATE_SKIP_TASKBAR");
        }
        // Minimised, it is so by WM_STATE alone where the manager gives a
        // window it takes on iconic no HIDDEN (fvwm).
        if (before.nWmState == IconicState && now.nWmState == IconicState && before.setNetWmState.count("_NET_WM_STATE_HIDDEN") &&
            !CurrentWm().bHidesIconicTakeOn)
            now.setNetWmState.insert("_NET_WM_STATE_HIDDEN");
        strWhy.clear();
        if (!m_session.IsShown(window))
            strWhy += " not shown;";
        // Unset is the one WM_STATE some managers give a window off the desktop shown.
        bool bOffDesktop = !before.bViewable && before.nDesktop != m_session.CurrentDesktop();
        // Normal or Iconic, where the manager gives the one or the other as
        // the window came there (fvwm).
        bool bOffDesktopAlike = bOffDesktop && !CurrentWm().bStatesOffDesktopAlike && !now.bViewable &&
            (now.nWmState == NormalState || now.nWmState == IconicState) &&
            (before.nWmState == NormalState || before.nWmState == IconicState);
        if (now.nWmState != before.nWmState && (CurrentWm().bStatesWindowsOffDesktop || !bOffDesktop || now.nWmState != -1) &&
            !bOffDesktopAlike)
            strWhy += " WM_STATE " + std::to_string(before.nWmState) + " -> " + std::to_string(now.nWmState) + ";";
        auto fnList = [](const std::set<std::string>& setStates) {
            std::string strList;
            for (const std::string& strState : setStates)
                strList += " " + strState.substr(std::string("_NET_WM_STATE_").size());
            return "{" + strList + " }";
        };
        if (now.setNetWmState != before.setNetWmState)
            strWhy += " _NET_WM_STATE " + fnList(before.setNetWmState) + " -> " + fnList(now.setNetWmState) + ";";
        if (now.nDesktop != before.nDesktop)
            strWhy += " desktop " + std::to_string(before.nDesktop) + " -> " + std::to_string(now.nDesktop) + ";";
        if (now.bViewable != before.bViewable)
            strWhy += before.bViewable ? " no longer on screen;" : " on screen now;";
        if (CurrentWm().bPlaces && before.bViewable && !(now.frame == before.frame))
            strWhy += " frame " + before.frame.Text() + " -> " + now.frame.Text() + ";";
        if (CurrentWm().bPlaces && (now.own.nWidth != before.own.nWidth || now.own.nHeight != before.own.nHeight))
            strWhy += " size " + before.own.Text() + " -> " + now.own.Text() + ";";
        if (now.vecWmHints != before.vecWmHints)
            strWhy += " WM_HINTS changed;";
        if (now.vecUserTime != before.vecUserTime)
            strWhy += " _NET_WM_USER_TIME " + std::string(before.vecUserTime.empty() ? "unset" : "set") + " -> " +
                (now.vecUserTime.empty() ? "unset" : "changed") + ";";
        return strWhy.empty();
    }

    // Puts the window in the state of its row, as far as the window manager
    // can; waits until it has taken it.
    void Arrange(Window window, EArrange arrange)
    {
        const CWmAbilities& wm = CurrentWm();
        std::string strId = WindowId(window);
        bool bCan = false;
        std::vector<std::string> vecCommand;
        std::function<bool()> fnTaken;
        switch (arrange) {
        case EArrange::Plain:
        case EArrange::InFront:
            return;
        case EArrange::Maximised:
            bCan = wm.bMaximises;
            vecCommand = {"wmctrl", "-i", "-r", strId, "-b", "add,maximized_vert,maximized_horz"};
            fnTaken = [&] { return m_session.NetWmState(window).count("_NET_WM_STATE_MAXIMIZED_HORZ") > 0; };
            break;
        case EArrange::Minimised:
            // ICCCM's WM_CHANGE_STATE, which every manager that iconifies takes.
            bCan = wm.bMinimises;
            vecCommand = {"xdotool", "windowminimize", strId};
            fnTaken = [&] { return m_session.WmState(window) == IconicState; };
            break;
        case EArrange::SecondDesktop:
            // Asked as a pager does (wmctrl does not say): herbstluftwm
            // moves a window on a pager's request only.
            bCan = wm.bDesktops;
            fnTaken = [&] { return m_session.Desktop(window) == 1; };
            break;
        case EArrange::KeptAbove:
            bCan = wm.bKeepsAbove;
            vecCommand = {"wmctrl", "-i", "-r", strId, "-b", "add,above"};
            fnTaken = [&] { return m_session.NetWmState(window).count("_NET_WM_STATE_ABOVE") > 0; };
            break;
        }
        if (!bCan)
            return;
        if (vecCommand.empty())
            m_session.SendToRoot(window, "_NET_WM_DESKTOP", 1, 2);
        else
            ASSERT_EQ(RunCommand(vecCommand), 0);
        ASSERT_TRUE(m_session.WaitFor(fnTaken)) << m_session.Describe(window);
    }

    // Starts the programs of the rows, each window arranged as its row
    // says, the one in front last; gives the windows in the rows' order.
    std::vector<Window> StartScenario(Window& front)
    {
        std::vector<Window> vecWindows;
        std::string strProgramTitle;
        for (const CScenarioRow& row : Rows()) {
            if (row.fnProgram) {
                strProgramTitle = Unique(row.pszWhat);
                m_vecPrograms.push_back(std::make_unique<CProgram>(row.fnProgram(strProgramTitle)));
            }
            vecWindows.push_back(WaitForClient(row.fnTitle ? row.fnTitle(strProgramTitle) : strProgramTitle));
        }
        for (std::size_t i = 0; i < vecWindows.size(); ++i) {
            SCOPED_TRACE(Rows()[i].pszWhat);
            Arrange(vecWindows[i], Rows()[i].arrange);
            if (Rows()[i].arrange == EArrange::InFront)
                front = vecWindows[i];
        }
        // Some managers flag a window mapped without the focus as wanting
        // attention (metacity, marco, openbox), as a user would clear it by
        // looking: the press pair starts with no window flagged, and one
        // flagged after it was flagged by the pair.
        if (m_session.HasWindowManager()) {
            for (Window window : vecWindows)
                m_session.SendToRoot(window, "_NET_WM_STATE", 0, static_cast<long>(m_session.GetAtom("_NET_WM_STATE_DEMANDS_ATTENTION")), 0,
                                     2);
            EXPECT_TRUE(m_session.WaitFor([&] {
                return std::none_of(vecWindows.begin(), vecWindows.end(),
                                    [&](Window w) { return m_session.NetWmState(w).count("_NET_WM_STATE_DEMANDS_ATTENTION") > 0; });
            })) << "the window manager kept windows flagged for attention:"
                << DescribeAll(vecWindows);
        }
        return vecWindows;
    }

    // In front: the focus, and above every window on screen not kept above.
    // A busy manager may still be at the arrangements before (metacity once
    // left the maximised xclock above it), so the picture waits for it.
    void BringToTheFront(Window front, const std::vector<Window>& vecWindows)
    {
        m_session.Raise(front);
        ASSERT_TRUE(m_session.Activate(front)) << Front();
        if (!CurrentWm().bStacks)
            return;
        ASSERT_TRUE(m_session.WaitFor([&] {
            for (Window window : StackedTopFirst(Viewable(vecWindows))) {
                if (window == front)
                    return true;
                if (!m_session.NetWmState(window).count("_NET_WM_STATE_ABOVE"))
                    return false;
            }
            return false;
        })) << "the xterm did not come in front:"
            << DescribeAll(vecWindows);
    }

    // The windows on screen now (mapped: on this desktop, not minimised).
    std::vector<Window> Viewable(const std::vector<Window>& vecWindows)
    {
        std::vector<Window> vecViewable;
        for (Window window : vecWindows)
            if (m_session.IsMappedNow(window))
                vecViewable.push_back(window);
        return vecViewable;
    }

    // velmora, its scan done with only an xterm open, which stays on screen.
    CVelmora StartScannedBesideAKeptXterm(Window* pKept = nullptr)
    {
        std::string strKept = Unique("kept xterm");
        Window kept = StartClient(Xterm(strKept), strKept);
        if (pKept)
            *pKept = kept;
        CVelmora velmora = StartVelmora();
        Scan(velmora);
        return velmora;
    }

    // A press hides every one of the windows, the next shows every one.
    void ExpectPressPairFlips(const CVelmora& velmora, const std::vector<Window>& vecFlipped, const char* pszHide, const char* pszShow,
                              std::chrono::milliseconds deadline = kDeadline)
    {
        Press(velmora);
        ExpectWithdrawn(vecFlipped, pszHide, deadline);
        Press(velmora);
        ExpectShown(vecFlipped, pszShow, deadline);
    }

    // Each window named with its state, and the window in front, for a
    // failure's message.
    std::string DescribeAll(const std::vector<Window>& vecWindows)
    {
        std::string strText;
        for (Window window : vecWindows)
            strText += "\n  " + m_session.Describe(window);
        return strText + "\n  " + Front();
    }
};

TEST_F(DesktopScenarioTest, PressPairGivesEachWindowBackItsPlaceStateDesktopStackingAndFocus)
{
    const CWmAbilities& wm = CurrentWm();
    if (*wm.pszWhy)
        RecordProperty("left_out", wm.pszWhy);   // what the manager cannot do
    Window kept = None;
    CVelmora velmora = StartScannedBesideAKeptXterm(&kept);

    Window front = None;
    std::vector<Window> vecWindows = StartScenario(front);
    ASSERT_NE(front, None);
    BringToTheFront(front, vecWindows);
    std::vector<Window> vecFlipped = vecWindows;
    vecFlipped.push_back(velmora.dialog);

    std::map<Window, CWindowPicture> mapBefore;
    for (Window window : vecWindows)
        mapBefore[window] = Picture(window);
    std::vector<Window> vecViewable = Viewable(vecWindows);
    std::vector<Window> vecStackingBefore = StackedTopFirst(vecViewable);
    std::string strBefore = DescribeAll(vecWindows);

    Press(velmora);
    // Minimised and on another desktop too: out of the taskbar and pager.
    ExpectWithdrawn(vecFlipped, "after the first press");
    EXPECT_TRUE(m_session.IsShown(kept));
    Press(velmora);
    ExpectShown(vecFlipped, "after the second press");

    std::string strWhy;
    bool bBack = m_session.WaitFor([&] {
        for (std::size_t i = 0; i < vecWindows.size(); ++i)
            if (!IsAsBefore(Rows()[i], vecWindows[i], mapBefore[vecWindows[i]], strWhy))
                return false;
        return (!wm.bStacks || StackedTopFirst(vecViewable) == vecStackingBefore) && m_session.ActiveWindow() == front;
    });
    for (std::size_t i = 0; i < vecWindows.size(); ++i) {
        EXPECT_TRUE(IsAsBefore(Rows()[i], vecWindows[i], mapBefore[vecWindows[i]], strWhy)) << Rows()[i].pszWhat << ":" << strWhy;
    }
    if (wm.bStacks) {
        EXPECT_EQ(StackedTopFirst(vecViewable), vecStackingBefore) << "the stacking of the windows on screen";
    }
    EXPECT_EQ(m_session.ActiveWindow(), front) << "the window in front at the hide press";
    EXPECT_TRUE(bBack) << "before the press pair:" << strBefore << "\nafter it:" << DescribeAll(vecWindows);

    // A press right after a show hides them all again, the top one too.
    ExpectPressPairFlips(velmora, vecFlipped, "after a third press right after the show", "after the fourth press");
}

TEST_F(DesktopScenarioTest, ThirtyPressesInASecondLeaveEveryWindowShownAndInStep)
{
    CVelmora velmora = StartScannedBesideAKeptXterm();
    Window front = None;
    std::vector<Window> vecWindows = StartScenario(front);
    BringToTheFront(front, vecWindows);
    std::vector<Window> vecFlipped = vecWindows;
    vecFlipped.push_back(velmora.dialog);
    std::vector<Window> vecViewable = Viewable(vecWindows);
    std::vector<Window> vecStackingBefore = StackedTopFirst(vecViewable);
    std::string strBefore = DescribeAll(vecWindows);

    // One xdotool run: 30 key strokes 33 ms apart.
    const int kPresses = 30;
    std::vector<std::string> vecArgs = {"xdotool", "key", "--delay", "33"};
    vecArgs.insert(vecArgs.end(), kPresses, "alt+q");
    ASSERT_EQ(RunCommand(vecArgs), 0);
    ASSERT_TRUE(m_session.Ping(velmora.dialog)) << "velmora did not come back from the presses";
    ExpectShown(vecFlipped, "after 30 presses");
    // The focus and the stacking where they were, though each hide of the
    // flood came before the show before it had activated the front and
    // restacked the windows.
    bool bStacks = CurrentWm().bStacks;
    bool bBack = m_session.WaitFor(
        [&] { return m_session.ActiveWindow() == front && (!bStacks || StackedTopFirst(vecViewable) == vecStackingBefore); });
    EXPECT_EQ(m_session.ActiveWindow(), front) << "the window in front before the presses";
    if (bStacks) {
        EXPECT_EQ(StackedTopFirst(vecViewable), vecStackingBefore) << "the stacking of the windows on screen";
    }
    EXPECT_TRUE(bBack) << "before the presses:" << strBefore << "\nafter 30 presses:" << DescribeAll(vecWindows);
    // In step: the next press hides every one of them, the one after shows them.
    ExpectPressPairFlips(velmora, vecFlipped, "after the 31st press", "after the 32nd press");
}

// Longer than velmora's looks at the front after a show, with room.
const std::chrono::milliseconds kShowLooksMs(3000);

// Tk withdraws a toplevel's transients when it sees the toplevel unmapped
// and maps them again when it sees it mapped. A Tk busy through the pair
// (stopped here) sees the hide's unmap only after the show: it withdraws
// the transient the show gave back and maps it once more, a new window to
// the manager, which may focus it (i3 did, each time). The focus stays with
// the window that had it. Under i3, which floats the transient in the
// middle of the screen, over velmora's dialog, the dialog must not raise
// itself over it: i3 takes such a raise for a request of the focus.
// Under i3, and under openbox, which kept the focus on the front without
// velmora's help: the others are left out for the time it takes.
TEST_F(DesktopScenarioTest, AProgramBusyThroughThePairMapsItsTransientAgainAndTheFocusStaysInFront)
{
    if (std::string(CurrentWm().pszName) != "i3" && std::string(CurrentWm().pszName) != "openbox")
        GTEST_SKIP() << "run under i3 and openbox only";
    CVelmora velmora = StartScannedBesideAKeptXterm();
    std::string strTk = Unique("Tk window");
    m_vecPrograms.push_back(std::make_unique<CProgram>(TkWithTransient(strTk)));
    CProgram& tk = *m_vecPrograms.back();
    std::vector<Window> vecWindows = {WaitForClient(strTk), WaitForClient(TkDialogTitle(strTk))};
    Window transient = vecWindows.back();
    std::string strFront = Unique("xterm in front");
    Window front = StartClient(Xterm(strFront), strFront);
    vecWindows.push_back(front);
    BringToTheFront(front, vecWindows);
    std::vector<Window> vecFlipped = vecWindows;
    vecFlipped.push_back(velmora.dialog);

    tk.Stop();
    ExpectPressPairFlips(velmora, vecFlipped, "after the hide press", "after the show press");
    // Tk goes on once the show is over: velmora looks at the front it gave
    // back for 2 s after it activated it at the most, and gives back a focus
    // the manager took as it settled the show's windows meanwhile (under i3
    // the dialog's raise over a window floated above it took it, at times).
    auto giveUpAt = std::chrono::steady_clock::now() + kDeadline;
    bool bHeld = false;
    while (!bHeld && std::chrono::steady_clock::now() < giveUpAt)
        bHeld = m_session.WaitFor([&] { return m_session.ActiveWindow() == front; }) &&
            !m_session.WaitFor([&] { return m_session.ActiveWindow() != front; }, kShowLooksMs);
    ASSERT_TRUE(bHeld) << "the focus did not stay on the front after the pair:" << DescribeAll(vecWindows);
    Window frameShown = m_session.TopLevelOf(transient);
    tk.Continue();
    // Withdrawn and mapped again by Tk: the manager has let go of it and
    // taken it on anew, in a frame of its own again.
    ASSERT_TRUE(m_session.WaitFor([&] {
        Window frame = m_session.TopLevelOf(transient);
        return frame != frameShown && frame != transient && m_session.IsManaged(transient) && m_session.IsMappedNow(transient);
    })) << "Tk did not map its transient again:"
        << DescribeAll(vecWindows);
    EXPECT_TRUE(m_session.WaitFor([&] { return m_session.ActiveWindow() == front; }))
        << "after Tk mapped its transient again:" << DescribeAll(vecWindows);
}

// The slowest managers take 100 windows on in seconds: on two cores beside
// two spinning loops awesome had them all up 12 s after Tk mapped them and
// back 12 s after the show, fluxbox 9 s and 6 s (3 and 2.5 s herbstluftwm,
// at most 1.3 s the others).
const std::chrono::seconds kHundredWindowsDeadline(60);

// Many windows through press pairs: three pairs over 20 windows of one
// program, then one over 100, 80 more of another program's mapped
// meanwhile (a pair of 100 takes seconds under the slowest managers). Each
// pair hides every one and shows every one, and after the last the windows
// on screen are stacked as before the first.
TEST_F(DesktopScenarioTest, PressPairsOverTwentyAndAHundredWindowsShowThemAllAndKeepTheStacking)
{
    CVelmora velmora = StartScannedBesideAKeptXterm();
    const struct
    {
        int nWindows;   // more windows
        int nPairs;
    } kCases[] = {{20, 3}, {80, 1}};
    std::vector<Window> vecWindows;
    for (const auto& c : kCases) {
        std::string strPrefix = Unique("Tk window");
        m_vecPrograms.push_back(std::make_unique<CProgram>(TkWindows(strPrefix, c.nWindows)));
        std::vector<std::string> vecTitles;
        for (int i = 0; i < c.nWindows; ++i)
            vecTitles.push_back(TkWindowTitle(strPrefix, i));
        std::vector<Window> vecMore = WaitForClients(vecTitles, kHundredWindowsDeadline);
        vecWindows.insert(vecWindows.end(), vecMore.begin(), vecMore.end());
        SCOPED_TRACE(std::to_string(vecWindows.size()) + " windows");
        // The stacking once the manager is done taking them on: the last
        // one brought to the front is on top.
        BringToTheFront(vecWindows.back(), vecWindows);
        std::vector<Window> vecStackingBefore = StackedTopFirst(vecWindows);
        std::vector<Window> vecFlipped = vecWindows;
        vecFlipped.push_back(velmora.dialog);
        for (int nPair = 1; nPair <= c.nPairs; ++nPair) {
            SCOPED_TRACE("pair " + std::to_string(nPair));
            ExpectPressPairFlips(velmora, vecFlipped, "after the hide press", "after the show press", kHundredWindowsDeadline);
        }
        if (CurrentWm().bStacks) {
            EXPECT_TRUE(m_session.WaitFor([&] { return StackedTopFirst(vecWindows) == vecStackingBefore; }, kHundredWindowsDeadline));
            EXPECT_EQ(StackedTopFirst(vecWindows), vecStackingBefore) << "the stacking after " << c.nPairs << " pairs";
        }
    }
}

}   // namespace
