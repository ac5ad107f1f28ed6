// A press pair of the real boss key on the X11 desktop: every window not in
// the whitelist goes and comes back as it was, with its state, desktop,
// stacking and the window in front; a stopped program holds nothing up.

#include "WmAbilities.h"
#include "X11DesktopTest.h"
// after gtest: Xlib defines None
#include "LateMappingWm.h"

#include <chrono>
#include <cstdlib>
#include <map>

namespace {

const long kAllDesktops = 0xFFFFFFFF;

// A tiling window manager lays its windows out itself, wherever they were.
bool KeepsNoPlace()
{
    return !CurrentWm().bPlaces;
}

// What a window is on screen, as the server tells another client, and the
// program's own properties that a show writes for the window manager.
struct CLook
{
    std::set<std::string> setState;
    long nDesktop;
    long nWmState;
    int nX, nY;
    unsigned nWidth, nHeight;
    std::vector<unsigned long> vecHints, vecNormalHints, vecUserTime;

    bool operator==(const CLook& other) const
    {
        return setState == other.setState && nDesktop == other.nDesktop && nWmState == other.nWmState && nX == other.nX && nY == other.nY &&
            nWidth == other.nWidth && nHeight == other.nHeight && vecHints == other.vecHints && vecNormalHints == other.vecNormalHints &&
            vecUserTime == other.vecUserTime;
    }
};

std::ostream& operator<<(std::ostream& out, const std::vector<unsigned long>& vecValues)
{
    for (unsigned long nValue : vecValues)
        out << " " << nValue;
    return out;
}

std::ostream& operator<<(std::ostream& out, const CLook& look)
{
    out << "{state";
    for (const std::string& strAtom : look.setState)
        out << " " << strAtom;
    return out << ", desktop " << look.nDesktop << ", WM_STATE " << look.nWmState << ", at " << look.nX << "," << look.nY << " "
               << look.nWidth << "x" << look.nHeight << ", WM_HINTS" << look.vecHints << ", WM_NORMAL_HINTS" << look.vecNormalHints
               << ", user time" << look.vecUserTime << "}";
}

class X11PressTest : public X11DesktopTest
{
protected:
    CLook Look(Window wnd)
    {
        CLook look;
        look.setState = m_session.NetWmState(wnd);
        look.setState.erase("_NET_WM_STATE_FOCUSED");   // follows activation, not what the window is
        look.nDesktop = m_session.Desktop(wnd);
        // openbox keeps no WM_STATE on a window it took on onto a desktop
        // not shown; its desktop says where it is.
        long nCurrent = m_session.CurrentDesktop();
        const bool bOnDesktopShown = look.nDesktop == nCurrent || look.nDesktop == kAllDesktops || look.nDesktop < 0;
        look.nWmState = bOnDesktopShown ? m_session.WmState(wnd) : -1;
        // A manager that gives a window it takes on iconic no HIDDEN (fvwm)
        // says so by WM_STATE alone, on the desktop shown: fvwm gives a
        // window it moves to a desktop not shown WM_STATE Iconic, and one it
        // takes on there Normal, both alike to the user.
        const bool bIconic = bOnDesktopShown && m_session.WmState(wnd) == IconicState;
        if (bIconic && !CurrentWm().bHidesIconicTakeOn)
            look.setState.erase("_NET_WM_STATE_HIDDEN");
        // Where it is on screen and its size; a minimised window is nowhere
        // on it, a tiling window manager's are where and as large as its
        // layout has them (herbstluftwm keeps the size a window last had on
        // the tag shown while its tag is not).
        Window wndChild = 0;
        look.nX = look.nY = 0;
        if (!look.setState.count("_NET_WM_STATE_HIDDEN") && !(bIconic && !CurrentWm().bHidesIconicTakeOn) && !KeepsNoPlace())
            ::XTranslateCoordinates(*m_app, wnd, Root(), 0, 0, &look.nX, &look.nY, &wndChild);
        Window wndRoot = 0;
        int nX = 0, nY = 0;
        unsigned nBorder = 0, nDepth = 0;
        look.nWidth = look.nHeight = 0;
        if (!KeepsNoPlace())
            ::XGetGeometry(*m_app, wnd, &wndRoot, &nX, &nY, &look.nWidth, &look.nHeight, &nBorder, &nDepth);
        look.vecHints = m_session.CardinalsProperty(wnd, "WM_HINTS", XA_WM_HINTS);
        look.vecNormalHints = m_session.CardinalsProperty(wnd, "WM_NORMAL_HINTS", XA_WM_SIZE_HINTS);
        // Its obsolete place and size fields are left out: xterm writes its
        // size there whenever it is resized.
        if (look.vecNormalHints.size() > 4)
            look.vecNormalHints.erase(look.vecNormalHints.begin() + 1, look.vecNormalHints.begin() + 5);
        look.vecUserTime = m_session.CardinalsProperty(wnd, "_NET_WM_USER_TIME", XA_CARDINAL);
        return look;
    }

    bool IsHidden(Window wnd)
    {
        return !m_session.IsMappedNow(wnd) && !m_session.IsManaged(wnd) && m_session.HasProperty(wnd, kHiddenPropertyName);
    }

    // The dialog and one window kept by a scan; the windows made after it are
    // the ones a press flips.
    void ScanWithKeptWindow()
    {
        CreateDialogWindow();
        m_wndKept = m_program.Create("Kept");
        ASSERT_EQ(Scan(), 1);
        ASSERT_EQ(m_whitelist.Items(), std::vector<std::string>{"Kept"}) << [&] {
            std::string strOrder;
            for (Window wnd : m_session.StackedTopFirst(m_session.Stacking())) {
                strOrder += m_session.WmName(wnd) + " [";
                for (const std::string& strAtom : m_session.NetWmState(wnd))
                    strOrder += strAtom + " ";
                strOrder += "] ";
            }
            return strOrder;
        }();
    }

    // A press pair over the windows, checked against how they looked before.
    void CheckPressPair(const std::vector<Window>& vecFlipped)
    {
        // The window in front is the top one once the window manager has
        // raised it: that is what a press pair gives back. Tiles that do
        // not overlap (i3) show no stacking.
        const bool bStacks = CurrentWm().bStacks;
        // Each taken on by then, its desktop set (i3 sets it a moment after).
        ASSERT_TRUE(WaitFor([&] {
            std::vector<Window> vecOrdered = m_session.StackedTopFirst(vecFlipped);
            return vecOrdered.size() == vecFlipped.size() && (!bStacks || vecOrdered.front() == m_session.ActiveWindow()) &&
                std::none_of(vecFlipped.begin(), vecFlipped.end(), [&](Window wnd) { return m_bManaged && m_session.Desktop(wnd) == -1; });
        }));
        std::map<Window, CLook> mapBefore;
        for (Window wnd : vecFlipped)
            mapBefore[wnd] = Look(wnd);
        std::vector<Window> vecOrder = m_session.StackedTopFirst(vecFlipped);
        std::vector<Window> vecOffScreen;
        for (Window wnd : vecFlipped)
            if (!m_session.IsMappedNow(wnd))
                vecOffScreen.push_back(wnd);
        Window wndActive = m_session.ActiveWindow();
        std::set<Window> setManagerShown = m_session.ManagerWindowsShown();
        ASSERT_EQ(vecOrder.size(), vecFlipped.size());
        // Where the manager restacks only the windows on screen (jwm), the
        // order is theirs.
        std::vector<Window> vecStacked = vecFlipped;
        if (!CurrentWm().bStacksOffScreen) {
            vecStacked.clear();
            for (Window wnd : vecFlipped)
                if (m_session.IsMappedNow(wnd))
                    vecStacked.push_back(wnd);
            vecOrder = m_session.StackedTopFirst(vecStacked);
        }

        Press();
        EXPECT_TRUE(WaitFor([&] {
            return std::all_of(vecFlipped.begin(), vecFlipped.end(), [&](Window wnd) { return IsHidden(wnd); }) && IsHidden(m_wndDialog);
        }));
        for (Window wnd : vecFlipped) {
            EXPECT_TRUE(IsHidden(wnd)) << m_session.WmName(wnd);
            EXPECT_FALSE(m_desktop.IsWindowVisible(wnd)) << m_session.WmName(wnd);
        }
        EXPECT_TRUE(m_session.IsMappedNow(m_wndKept));
        EXPECT_TRUE(m_desktop.IsWindowVisible(m_wndKept));

        // The press shows windows back, it opens none: the window it brings
        // to the front is the only one to get the focus (openbox would give
        // it to each window it takes on, and a GTK program takes it back
        // late, in answer to WM_TAKE_FOCUS).
        std::vector<Window> vecWatched = vecFlipped;
        vecWatched.push_back(m_wndDialog);
        CFocusRecorder focus(vecWatched);
        CViewRecorder view(vecOffScreen);
        Press();
        auto fnAsBefore = [&] {
            for (Window wnd : vecFlipped) {
                if (!(Look(wnd) == mapBefore[wnd]) || m_session.HasProperty(wnd, kHiddenPropertyName))
                    return false;
            }
            return (!bStacks || m_session.StackedTopFirst(vecStacked) == vecOrder) && m_session.ActiveWindow() == wndActive;
        };
        EXPECT_TRUE(WaitFor(fnAsBefore));
        for (Window wnd : vecFlipped) {
            EXPECT_EQ(Look(wnd), mapBefore[wnd]) << m_session.WmName(wnd);
            EXPECT_FALSE(m_session.HasProperty(wnd, kHiddenPropertyName)) << m_session.WmName(wnd);
        }
        if (bStacks) {
            EXPECT_EQ(m_session.StackedTopFirst(vecStacked), vecOrder);
        }
        // Nor does it bring up on the way a window that was not on screen
        // (minimised, on a desktop not shown): a view of one came before its
        // coming back, seen above, and is recorded by now.
        if (CurrentWm().bTakesOnOffScreen) {
            std::string strViewed;
            for (Window wnd : view.Viewed())
                strViewed += m_session.WmName(wnd) + "; ";
            EXPECT_EQ(strViewed, "") << "came on screen during the show";
        }
        // The manager's own windows are no press's: none mapped or unmapped
        // by the pair, now that all of it is back. One the manager was still
        // taking apart or filling at the first look was no window of its
        // own: it comes to hold a client, or goes (a busy metacity unmaps
        // the frame of a window gone, and destroys it later).
        std::set<Window> setManagerKept;
        auto fnManagerAsBefore = [&] {
            std::set<Window> setManagerNow = m_session.ManagerWindows();
            setManagerKept.clear();
            for (Window wnd : setManagerShown)
                if (setManagerNow.count(wnd))
                    setManagerKept.insert(wnd);
            return m_session.ManagerWindowsShown() == setManagerKept;
        };
        if (!WaitFor(fnManagerAsBefore)) {
            EXPECT_EQ(m_session.ManagerWindowsShown(), setManagerKept);
        }
        EXPECT_EQ(m_session.ActiveWindow(), wndActive);
        if (CurrentWm().bHonoursUserTime) {
            EXPECT_EQ(focus.Focused(), std::vector<Window>{wndActive});
        }
        EXPECT_TRUE(m_session.IsMappedNow(m_wndDialog));
        EXPECT_TRUE(m_desktop.IsWindowVisible(m_wndDialog));
        // Each is where the next press finds it, wherever it is.
        EXPECT_EQ(Only(Walk(), vecFlipped).size(), vecFlipped.size());
    }

    // A window minimised by its program beside one on screen, through a
    // press pair under a window manager that keeps it managed when it is
    // withdrawn (matchbox): left alone, minimised and never on screen, while
    // the other is hidden and shown.
    void CheckMinimisedLeftAlone()
    {
        Window wndShown = m_program.Create("On screen");
        Window wndMinimised = m_program.Create("Minimised");
        m_program.Minimise(wndMinimised);
        ASSERT_TRUE(WaitFor([&] { return !m_session.IsMappedNow(wndMinimised); }));
        CViewRecorder view({wndMinimised});
        Press();
        EXPECT_TRUE(WaitFor([&] { return IsHidden(wndShown); }));
        EXPECT_FALSE(m_session.HasProperty(wndMinimised, kHiddenPropertyName));
        EXPECT_EQ(m_session.WmState(wndMinimised), IconicState);
        Press();
        EXPECT_TRUE(WaitFor([&] { return !m_desktop.IsShowing() && m_session.IsMappedNow(wndShown); }));
        // What the show asked of the window the manager has carried out
        // once it has taken on a window mapped after the show.
        m_program.Create("Mapped after the show");
        EXPECT_EQ(m_session.WmState(wndMinimised), IconicState);
        EXPECT_FALSE(m_session.IsMappedNow(wndMinimised));
        EXPECT_TRUE(view.Viewed().empty()) << "came on screen during the pair";
    }

    // Whether the window manager says it does this state.
    bool Supports(const char* pszAtom)
    {
        std::vector<unsigned long> vecSupported = m_session.CardinalsProperty(Root(), "_NET_SUPPORTED", XA_ATOM);
        return std::find(vecSupported.begin(), vecSupported.end(), m_session.GetAtom(pszAtom)) != vecSupported.end();
    }

    Window m_wndKept = 0;
};

// Under a window manager: maximised, full screen, sticky and above, on
// another desktop, minimised, out of the taskbar, a transient. Without one
// those are only words on the windows: what comes back there is the
// mapping, the place, the stacking and the focus.
TEST_F(X11PressTest, PressPairGivesTestWindowsBackAsTheyWere)
{
    ScanWithKeptWindow();
    Window wndPlain = m_program.Create("Plain, not in the taskbar");
    Window wndMaximised = m_program.Create("Maximised");
    Window wndFullscreen = m_program.Create("Full screen");
    Window wndOther = m_program.Create("Other desktop");
    Window wndMinimised = m_program.Create("Minimised");
    Window wndSticky = m_program.Create("Sticky and above");
    Window wndTransient = m_program.CreateTransient(wndMaximised, "Transient");
    // What the manager cannot do is left out (tests/x11-support/WmAbilities.cpp).
    const CWmAbilities& wm = CurrentWm();
    if (m_bManaged) {
        if (Supports("_NET_WM_STATE_SKIP_TASKBAR") && wm.bSetsSkipTaskbar)
            m_program.SetState(wndPlain, true, "_NET_WM_STATE_SKIP_TASKBAR");
        if (wm.bMaximises)
            m_program.SetState(wndMaximised, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
        if (wm.bFullScreens && Supports("_NET_WM_STATE_FULLSCREEN"))
            m_program.SetState(wndFullscreen, true, "_NET_WM_STATE_FULLSCREEN");
        if (wm.bDesktops) {
            m_program.MoveToDesktop(wndOther, 2);
            if (wm.bAllDesktops)
                m_program.MoveToDesktop(wndSticky, kAllDesktops);   // openbox's sticky
            else if (Supports("_NET_WM_STATE_STICKY"))
                m_program.SetState(wndSticky, true, "_NET_WM_STATE_STICKY");   // awesome's
        }
        if (wm.bMinimises)
            m_program.Minimise(wndMinimised);
        if (wm.bKeepsAbove)
            m_program.SetState(wndSticky, true, "_NET_WM_STATE_ABOVE");
    }
    // An order that is not the order of creation: raised by its program, or
    // asked as a pager does where the manager raises a program's window on
    // its own request only when it has the focus (fluxbox).
    if (wm.bHonoursProgramRaise) {
        ::XRaiseWindow(m_program.GetDisplay(), wndPlain);
        ::XSync(m_program.GetDisplay(), False);
        ASSERT_TRUE(WaitFor([&] { return m_session.StackedTopFirst({wndPlain, wndMaximised})[0] == wndPlain; }));
    } else if (wm.bStacks) {
        ASSERT_TRUE(m_session.Activate(wndPlain));
        ASSERT_TRUE(WaitFor([&] { return m_session.StackedTopFirst({wndPlain, wndMaximised})[0] == wndPlain; }));
    }
    m_session.Raise(wndSticky);   // evilwm focuses the window it activates without raising it
    ASSERT_TRUE(m_session.Activate(wndSticky));
    CheckPressPair({wndPlain, wndMaximised, wndFullscreen, wndOther, wndMinimised, wndSticky, wndTransient});
}

TEST_F(X11PressTest, PressPairGivesRealProgramsBackAsTheyWere)
{
    ScanWithKeptWindow();
    CXProgram xterm("xterm", "velmora-xterm", {"-geometry", "40x10+20+40", "-T", "Terminal"});
    CXProgram xclock("xclock", "velmora-xclock", {"-geometry", "100x100+300+40", "-title", "Clock"});
    CXProgram xeyes("xeyes", "velmora-xeyes", {"-geometry", "100x100+450+40", "-title", "Eyes"});
    CXProgram xmessage("xmessage", "velmora-xmessage", {"-geometry", "+600+40", "-title", "Message", "hello"});
    CXProgram xcalc("xcalc", "velmora-xcalc", {"-title", "Calculator"});   // placed by the window manager
    const CWmAbilities& wm = CurrentWm();
    if (m_bManaged) {
        if (wm.bMaximises)
            m_program.SetState(xterm.GetWindow(), true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
        if (wm.bDesktops)
            m_program.MoveToDesktop(xclock.GetWindow(), 1);
        if (wm.bMinimises)
            m_program.Minimise(xeyes.GetWindow());
    }
    m_session.Raise(
        xmessage.GetWindow());   // icewm does not always list the window it activates on top, evilwm raises nothing it activates
    ASSERT_TRUE(m_session.Activate(xmessage.GetWindow()));
    CheckPressPair({xterm.GetWindow(), xclock.GetWindow(), xeyes.GetWindow(), xmessage.GetWindow(), xcalc.GetWindow()});
}

// Windows the user placed and sized, each hidden and shown on its own after
// a pass, whatever order a walk has them in (it differs from one window
// manager to the next): each frame comes back where the window manager had
// put it, with its size. One is withdrawn by its program between the pass
// and its hide, as Tk withdraws a transient when the press hides the window
// it is for: the window manager has let go of it by then.
TEST_F(X11PressTest, HideAndShowGiveEachWindowItsPlaceAndSize)
{
    // A tiling manager sizes each tile by the others there at the time.
    if (KeepsNoPlace())
        GTEST_SKIP() << CurrentWm().pszName << ": " << CurrentWm().pszWhy;
    const struct
    {
        int nX, nY;
        unsigned nWidth, nHeight;
        bool bWithdrawnByItsProgram;
    } kPlaces[] = {{40, 60, 200, 100, false},
                   {420, 250, 320, 150, true},
                   {700, 90, 150, 220, false},
                   // Shorter than fluxbox's title bar and handle, as a Tk label's window.
                   {300, 480, 160, 12, false}};
    std::vector<Window> vecWindows;
    for (const auto& place : kPlaces) {
        Window wnd = m_program.Create("Placed " + std::to_string(place.nX));
        // As a program that leaves its place to the window manager has it,
        // and then the user moved it: mapped again, it would be placed anew.
        XSizeHints hints = {};
        ::XSetWMNormalHints(m_program.GetDisplay(), wnd, &hints);
        ::XMoveResizeWindow(m_program.GetDisplay(), wnd, place.nX, place.nY, place.nWidth, place.nHeight);
        ::XSync(m_program.GetDisplay(), False);
        ASSERT_TRUE(WaitFor([&] {
            CLook look = Look(wnd);
            return look.nWidth == place.nWidth && look.nHeight == place.nHeight;
        })) << Look(wnd);
        vecWindows.push_back(wnd);
    }
    std::map<Window, CLook> mapBefore;
    for (Window wnd : vecWindows)
        mapBefore[wnd] = Look(wnd);

    ASSERT_EQ(Only(Walk(), vecWindows).size(), vecWindows.size());
    for (std::size_t i = 0; i < vecWindows.size(); ++i) {
        if (!kPlaces[i].bWithdrawnByItsProgram)
            continue;
        ::XWithdrawWindow(m_program.GetDisplay(), vecWindows[i], DefaultScreen(m_program.GetDisplay()));
        ::XSync(m_program.GetDisplay(), False);
        ASSERT_TRUE(WaitFor([&] {
            Window wndRoot = 0, wndParent = 0, *pChildren = nullptr;
            unsigned nChildren = 0;
            ::XQueryTree(m_program.GetDisplay(), vecWindows[i], &wndRoot, &wndParent, &pChildren, &nChildren);
            if (pChildren)
                ::XFree(pChildren);
            return !m_session.IsMappedNow(vecWindows[i]) && !m_session.IsManaged(vecWindows[i]) && wndParent == Root();
        }));
    }
    for (Window wnd : vecWindows)
        m_desktop.ShowWindow(wnd, kSwHide);
    EXPECT_TRUE(WaitFor([&] { return std::all_of(vecWindows.begin(), vecWindows.end(), [&](Window wnd) { return IsHidden(wnd); }); }));
    for (Window wnd : vecWindows)
        m_desktop.ShowWindow(wnd, kSwShowNormal);
    m_desktop.BringToFront(vecWindows.back());
    m_desktop.StackWindows(std::vector<WindowHandle>(vecWindows.rbegin(), vecWindows.rend()));
    EXPECT_TRUE(WaitFor(
        [&] { return std::all_of(vecWindows.begin(), vecWindows.end(), [&](Window wnd) { return Look(wnd) == mapBefore[wnd]; }); }));
    for (Window wnd : vecWindows)
        EXPECT_EQ(Look(wnd), mapBefore[wnd]) << m_session.WmName(wnd);
}

// A program may map its window again itself as the show brings it back (Tk
// maps a transient once it sees its toplevel mapped again): the window
// manager then takes it on before the show's configure reaches it, and that
// configure, sent for a window not yet managed, comes to the manager as a
// request of the program's (twm moved the frame by its border width). The
// show puts the window back where it was once the manager has taken it on.
TEST_F(X11PressTest, ShowPutsBackAWindowItsConfigureReachedTakenOn)
{
    if (KeepsNoPlace() || std::string(CurrentWm().pszName) == "none")
        GTEST_SKIP() << CurrentWm().pszName << ": no window manager to take it on, or no place of its own";
    Window wnd = m_program.Create("Taken on before its configure");
    XSizeHints hints = {};
    ::XSetWMNormalHints(m_program.GetDisplay(), wnd, &hints);
    // Moved by the manager once it has told the client where it is (a
    // configure request it grants or refuses gets a ConfigureNotify, ICCCM
    // 4.1.5).
    auto fnMove = [&](int nX, int nY) {
        ::XSelectInput(m_program.GetDisplay(), wnd, StructureNotifyMask);
        ::XMoveWindow(m_program.GetDisplay(), wnd, nX, nY);
        ::XSync(m_program.GetDisplay(), False);
        XEvent event;
        bool bAnswered =
            m_session.WaitFor([&] { return ::XCheckTypedWindowEvent(m_program.GetDisplay(), wnd, ConfigureNotify, &event) == True; });
        ::XSelectInput(m_program.GetDisplay(), wnd, NoEventMask);
        ::XSync(m_program.GetDisplay(), False);
        while (::XCheckTypedWindowEvent(m_program.GetDisplay(), wnd, ConfigureNotify, &event)) {
        }
        return bAnswered;
    };
    ASSERT_TRUE(fnMove(200, 150));
    const CLook before = Look(wnd);
    const CFrameGeometry frame = m_session.FrameGeometry(wnd);

    m_desktop.ShowWindow(wnd, kSwHide);
    ASSERT_TRUE(WaitFor([&] { return IsHidden(wnd); }));
    m_desktop.ShowWindow(wnd, kSwShowNormal);
    // Taken on and on screen, the rest of the show not yet carried out (the
    // session's wait is not the dialog's loop); then the show's configure
    // as it reaches the manager late: the frame's place, NorthWest.
    ASSERT_TRUE(m_session.WaitFor([&] { return m_session.WmState(wnd) == NormalState && m_session.IsMappedNow(wnd); }));
    ASSERT_TRUE(fnMove(frame.nX, frame.nY));
    EXPECT_TRUE(WaitFor([&] { return !m_desktop.IsShowing() && Look(wnd) == before; }));
    EXPECT_EQ(Look(wnd), before);
}

// Two programs' windows, each with a transient, and a third program's
// window: the show's restack gives them the order asked, whatever the
// manager stacked them in (metacity kept the two programs swapped). Each
// transient is asked right above its parent, where every manager keeps it.
TEST_F(X11PressTest, RestackPutsProgramsWindowsWithTransientsInTheOrderAsked)
{
    if (!CurrentWm().bStacks || !CurrentWm().bRestacksOnRequest)
        GTEST_SKIP() << CurrentWm().pszName << ": " << CurrentWm().pszWhy;
    enum
    {
        kFirstTransient,
        kFirst,
        kSecondTransient,
        kSecond,
        kThird
    };
    const struct
    {
        const char* pszWhat;
        std::vector<int> vecFrom, vecTo;   // top first
    } kCases[] = {
        {"the two programs swapped",
         {kFirstTransient, kFirst, kSecondTransient, kSecond, kThird},
         {kSecondTransient, kSecond, kFirstTransient, kFirst, kThird}},
        {"swapped around the third's window",
         {kFirstTransient, kFirst, kThird, kSecondTransient, kSecond},
         {kSecondTransient, kSecond, kThird, kFirstTransient, kFirst}},
        {"the lowest program raised past the others",
         {kThird, kFirstTransient, kFirst, kSecondTransient, kSecond},
         {kSecondTransient, kSecond, kThird, kFirstTransient, kFirst}},
    };
    CTestWindows second, third;
    std::vector<Window> vecWindows(5);
    vecWindows[kFirst] = m_program.Create("First");
    vecWindows[kFirstTransient] = m_program.CreateTransient(vecWindows[kFirst], "First's dialog");
    vecWindows[kSecond] = second.Create("Second");
    vecWindows[kSecondTransient] = second.CreateTransient(vecWindows[kSecond], "Second's dialog");
    vecWindows[kThird] = third.Create("Third");
    auto fnWindows = [&](const std::vector<int>& vecOrder) {
        std::vector<Window> vecOrdered;
        for (int n : vecOrder)
            vecOrdered.push_back(vecWindows[static_cast<std::size_t>(n)]);
        return vecOrdered;
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        // Raised from the bottom up as the user would, each by activating it.
        std::vector<Window> vecFrom = fnWindows(c.vecFrom), vecTo = fnWindows(c.vecTo);
        for (auto it = vecFrom.rbegin(); it != vecFrom.rend(); ++it) {
            m_session.Raise(*it);   // evilwm focuses the window it activates without raising it
            ASSERT_TRUE(m_session.Activate(*it)) << m_session.WmName(*it);
        }
        ASSERT_TRUE(WaitFor([&] { return m_session.StackedTopFirst(vecWindows) == vecFrom; }));

        // As a press does: a walk first, the front, then the order; done with
        // once the manager has settled, before the next case's windows move.
        Walk();
        m_desktop.BringToFront(vecTo.front());
        m_desktop.StackWindows(std::vector<WindowHandle>(vecTo.begin(), vecTo.end()));
        EXPECT_TRUE(WaitFor([&] { return !m_desktop.IsShowing() && m_session.StackedTopFirst(vecWindows) == vecTo; }));
        EXPECT_EQ(m_session.StackedTopFirst(vecWindows), vecTo);
    }
}

// A stopped program cannot answer, and need not: the server withdraws and
// maps its window all the same, and the press goes on to the others.
TEST_F(X11PressTest, StoppedProgramIsHiddenAndShownWithoutHoldingThePress)
{
    ScanWithKeptWindow();
    CXProgram xterm("xterm", "velmora-stopped", {"-geometry", "40x10+20+40", "-T", "Stopped"});
    Window wndAfter = m_program.Create("Answering");
    xterm.Process().Stop();

    // A press that waited on the stopped program would not come back while
    // it is stopped: each one comes back, the program still stopped.
    Press();
    EXPECT_TRUE(xterm.Process().IsStopped());
    EXPECT_TRUE(WaitFor([&] { return IsHidden(xterm.GetWindow()) && IsHidden(wndAfter); }));
    EXPECT_TRUE(IsHidden(xterm.GetWindow()));
    EXPECT_TRUE(IsHidden(wndAfter));

    Press();
    EXPECT_TRUE(xterm.Process().IsStopped());
    EXPECT_TRUE(WaitFor([&] { return m_session.IsMappedNow(xterm.GetWindow()) && m_session.IsMappedNow(wndAfter); }));
    EXPECT_TRUE(m_session.IsMappedNow(xterm.GetWindow()));
    EXPECT_TRUE(m_session.IsMappedNow(wndAfter));
    EXPECT_TRUE(xterm.Process().IsStopped());   // the server did it all: the program never ran meanwhile
}

// A focus that reverts to none makes the server drop every key, the boss
// key's too, until the window manager focuses another window (twm never
// does; a busy marco lost a press of a flood so). The focus of a window a
// press hides goes to none as the window goes where the window manager is
// slow or absent; the press leaves it where keys still reach the grab.
// The key's time is the press's to give where it has one; the focus may
// have moved since (the server then drops a focus request of that time).
TEST_F(X11PressTest, HideOfTheFocusedWindowLeavesTheFocusWhereKeysReachTheGrab)
{
    ScanWithKeptWindow();
    const struct
    {
        const char* pszWhat;
        Time nKeyTime;
    } kCases[] = {{"no key's time", CurrentTime}, {"the focus moved after the key", 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        Window wnd = m_program.Create(std::string("Focused: ") + c.pszWhat);
        ::XSetInputFocus(m_program.GetDisplay(), wnd, RevertToNone, CurrentTime);
        ::XSync(m_program.GetDisplay(), False);
        m_desktop.SetUserTime(static_cast<xcb_timestamp_t>(c.nKeyTime));

        // Read at once: a window manager may focus another window soon after.
        Press();
        Window focus = None;
        int nRevert = 0;
        ::XGetInputFocus(m_program.GetDisplay(), &focus, &nRevert);
        EXPECT_TRUE(WaitFor([&] { return IsHidden(wnd); }));
        EXPECT_NE(focus, static_cast<Window>(None));
        Press();
        EXPECT_TRUE(WaitFor([&] { return !m_desktop.IsShowing() && m_session.IsMappedNow(wnd); }));
    }
}

// metacity sets WM_STATE Normal as it takes a window on, maps it when it
// gets to it, and ignores the synthetic UnmapNotify of a withdrawal: a hide
// in between unmaps nothing, and the window would come on screen after the
// press with Velmora's record on it. A window manager of the test's own does
// the same, the late map right after the withdrawal.
TEST_F(X11PressTest, HideOfWindowTakenOnButNotYetMappedHoldsOnceMapped)
{
    if (std::string(CurrentWm().pszName) != "none")
        GTEST_SKIP() << "played by a window manager of the test's own, on a display without one";
    CLateMappingWm wm;
    ScanWithKeptWindow();
    Window wnd = m_program.CreateTitled("Mapped late");
    wm.MapLate(wnd);
    ::XMapWindow(m_program.GetDisplay(), wnd);
    ::XSync(m_program.GetDisplay(), False);
    ASSERT_TRUE(WaitFor([&] { return m_session.WmState(wnd) == NormalState; }));
    ASSERT_FALSE(m_session.IsMappedNow(wnd));

    Press();
    EXPECT_TRUE(WaitFor([&] { return wm.HasMappedLate(); }));   // the map came after the withdrawal
    EXPECT_TRUE(WaitFor([&] { return IsHidden(wnd); }));
    EXPECT_TRUE(IsHidden(wnd)) << "mapped " << m_session.IsMappedNow(wnd) << ", WM_STATE " << m_session.WmState(wnd);
    EXPECT_FALSE(m_desktop.IsWindowVisible(wnd));
}

// The user works in a window that stands below another: focused without
// a raise (by a click where the manager does not raise, by the pointer where
// the focus follows it, or put under the other by a pager). A press pair
// gives it the focus back where it stands, the other still over it, where
// the manager keeps an active window below another at all: awesome refuses
// the pager's request, xfwm4 moves the focus to the window on top (measured
// here without velmora); there the focus alone comes back.
TEST_F(X11PressTest, FocusOfAWindowBelowAnotherComesBackWithoutRaisingIt)
{
    if (!CurrentWm().bStacks)
        GTEST_SKIP() << CurrentWm().pszName << ": " << CurrentWm().pszWhy;
    ScanWithKeptWindow();
    Window wndBelow = m_program.Create("Focused below");
    Window wndOver = m_program.Create("Over the focused one");
    const std::vector<Window> vecOrder = {wndOver, wndBelow};
    ASSERT_TRUE(m_session.Activate(wndBelow));
    XWindowChanges changes = {};
    changes.sibling = wndOver;
    changes.stack_mode = Below;
    ::XReconfigureWMWindow(m_session.GetDisplay(), wndBelow, DefaultScreen(m_session.GetDisplay()), CWSibling | CWStackMode, &changes);
    ::XSync(m_session.GetDisplay(), False);
    bool bKeepsActiveBelow = WaitFor([&] { return m_session.StackedTopFirst(vecOrder) == vecOrder; }, std::chrono::seconds(2));
    // The manager is through with the request once it has carried out one
    // asked after it (where it knows the state; else a while).
    if (m_bManaged) {
        const long kAdd = 1;
        m_session.SendToRoot(wndOver, "_NET_WM_STATE", kAdd, static_cast<long>(m_session.GetAtom("_NET_WM_STATE_SKIP_PAGER")), 0, 2);
        WaitFor([&] { return m_session.NetWmState(wndOver).count("_NET_WM_STATE_SKIP_PAGER") > 0; }, std::chrono::seconds(2));
    }
    bKeepsActiveBelow = bKeepsActiveBelow && m_session.ActiveWindow() == wndBelow && m_session.StackedTopFirst(vecOrder) == vecOrder;
    if (!bKeepsActiveBelow) {
        m_session.Raise(wndOver);
        ASSERT_TRUE(m_session.Activate(wndOver));
        ASSERT_TRUE(WaitFor([&] { return m_session.StackedTopFirst(vecOrder) == vecOrder; }));
        ::XSetInputFocus(m_program.GetDisplay(), wndBelow, RevertToParent, CurrentTime);
        ::XSync(m_program.GetDisplay(), False);
        if (!WaitFor([&] { return m_session.ActiveWindow() == wndBelow && m_session.StackedTopFirst(vecOrder) == vecOrder; }))
            GTEST_SKIP() << CurrentWm().pszName << " raises the window below or names another active: " << m_session.ActiveWindow();
    }

    Press();
    EXPECT_TRUE(WaitFor([&] { return IsHidden(wndBelow) && IsHidden(wndOver); }));
    Press();
    EXPECT_TRUE(WaitFor([&] {
        return !m_desktop.IsShowing() && m_session.ActiveWindow() == wndBelow &&
            (!bKeepsActiveBelow || m_session.StackedTopFirst(vecOrder) == vecOrder);
    }));
    EXPECT_EQ(m_session.ActiveWindow(), wndBelow);
    if (bKeepsActiveBelow) {
        EXPECT_EQ(m_session.StackedTopFirst(vecOrder), vecOrder);
    }
}

// Tk writes its own _NET_WM_STATE (none) on a transient before it maps it
// again as it sees its toplevel come back; a window manager that has taken
// the transient on by then reads no write of the program's (EWMH), and
// openbox, which keeps the attention mark the window had, publishes its
// states again only when asked for one (measured without velmora). A mark
// the transient had before a pair is on it after.
TEST_F(X11PressTest, AttentionMarkOfATkTransientComesBack)
{
    if (!CurrentWm().bGivesTkTransientsAttentionBack)
        GTEST_SKIP() << CurrentWm().pszName << " does not (docs/x11-window-managers.md)";
    ScanWithKeptWindow();
    CProgram wish({"wish", VELMORA_TK_SCRIPTS "/tk_transient.tcl", "Tk attention"});
    Window wndMain = None, wndDialog = None;
    ASSERT_TRUE(WaitFor([&] {
        std::vector<Window> vecMain = m_session.FindClients("Tk attention"), vecDialog = m_session.FindClients("Tk attention dialog");
        wndMain = vecMain.empty() ? None : vecMain.front();
        wndDialog = vecDialog.empty() ? None : vecDialog.front();
        return wndMain != None && wndDialog != None && m_session.IsMappedNow(wndMain) && m_session.IsMappedNow(wndDialog);
    }));
    // Asked while another window has the focus: openbox takes the mark off
    // the window it focuses.
    ASSERT_TRUE(m_session.Activate(m_wndKept));
    m_program.SetState(wndDialog, true, "_NET_WM_STATE_DEMANDS_ATTENTION");
    auto fnMarked = [&] { return m_session.NetWmState(wndDialog).count("_NET_WM_STATE_DEMANDS_ATTENTION") > 0; };
    ASSERT_TRUE(fnMarked());

    Press();
    EXPECT_TRUE(WaitFor([&] { return IsHidden(wndMain) && IsHidden(wndDialog); }));
    Press();
    EXPECT_TRUE(WaitFor(
        [&] { return !m_desktop.IsShowing() && m_session.IsMappedNow(wndMain) && m_session.IsMappedNow(wndDialog) && fnMarked(); }));
    EXPECT_TRUE(fnMarked()) << "active " << m_session.ActiveWindow() << " (the transient " << wndDialog << "), _NET_WM_STATE " << [&] {
        std::string strState;
        for (const std::string& strAtom : m_session.NetWmState(wndDialog))
            strState += strAtom + " ";
        return strState;
    }();
}

TEST_F(X11PressTest, MinimisedWindowTheManagerKeepsWhenWithdrawnStaysMinimised)
{
    if (!CurrentWm().bKeepsWithdrawnIconic)
        GTEST_SKIP() << CurrentWm().pszName << " lets go of a minimised window its program withdraws";
    ScanWithKeptWindow();
    CheckMinimisedLeftAlone();
}

// What a window manager does its own way goes by its name, read once and
// again when another manager runs: here matchbox, started after a pair
// without one.
TEST_F(X11PressTest, WindowManagerStartedBetweenPressesIsReadAnew)
{
    if (std::string(CurrentWm().pszName) != "none")
        GTEST_SKIP() << "a window manager started on a display without one";
    ScanWithKeptWindow();
    Window wndEarly = m_program.Create("Before the manager");
    Press();
    EXPECT_TRUE(WaitFor([&] { return IsHidden(wndEarly); }));
    Press();
    EXPECT_TRUE(WaitFor([&] { return !m_desktop.IsShowing() && m_session.IsMappedNow(wndEarly); }));

    CProgram matchbox({"matchbox-window-manager", "-use_titlebar", "yes"});
    ASSERT_TRUE(WaitFor([&] { return m_session.HasWindowManager() && m_session.IsManaged(wndEarly); }));
    CheckMinimisedLeftAlone();
}

}   // namespace
