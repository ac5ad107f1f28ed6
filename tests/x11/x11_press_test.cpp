// A press pair of the real boss key on the X11 desktop: every window not in
// the whitelist goes and comes back as it was, with its state, desktop,
// stacking and the window in front; a stopped program holds nothing up.

#include "X11DesktopTest.h"

#include <signal.h>

#include <map>


namespace {

const long kAllDesktops = 0xFFFFFFFF;

// What a window is on screen, as the server tells another client.
struct CLook
{
    std::set<std::string> setState;
    long nDesktop;
    long nWmState;
    int nX, nY;

    bool operator==(const CLook& other) const
    {
        return setState == other.setState && nDesktop == other.nDesktop && nWmState == other.nWmState && nX == other.nX &&
               nY == other.nY;
    }
};

std::ostream& operator<<(std::ostream& out, const CLook& look)
{
    out << "{state";
    for (const std::string& strAtom : look.setState)
        out << " " << strAtom;
    return out << ", desktop " << look.nDesktop << ", WM_STATE " << look.nWmState << ", at " << look.nX << "," << look.nY << "}";
}

class X11PressTest : public X11DesktopTest
{
protected:
    CLook Look(Window wnd)
    {
        CLook look;
        look.setState = NetWmState(wnd);
        look.setState.erase("_NET_WM_STATE_FOCUSED");   // follows activation, not what the window is
        look.nDesktop = NetWmDesktop(wnd);
        // openbox keeps no WM_STATE on a window it took on onto a desktop
        // not shown; its desktop says where it is.
        long nCurrent = CurrentDesktop();
        look.nWmState = look.nDesktop == nCurrent || look.nDesktop == kAllDesktops || look.nDesktop < 0 ? WmState(wnd) : -1;
        // Where it is on screen; a minimised window is nowhere on it.
        Window wndChild = 0;
        look.nX = look.nY = 0;
        if (!look.setState.count("_NET_WM_STATE_HIDDEN"))
            ::XTranslateCoordinates(*m_app, wnd, Root(), 0, 0, &look.nX, &look.nY, &wndChild);
        return look;
    }

    bool IsHidden(Window wnd)
    {
        return !IsMappedNow(wnd) && !IsManaged(wnd) && HasProperty(wnd, kHiddenPropertyName);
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
            for (Window wnd : ClientsTopFirst()) {
                strOrder += WmName(wnd) + " [";
                for (const std::string& strAtom : NetWmState(wnd))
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
        // raised it: that is what a press pair gives back.
        ASSERT_TRUE(WaitUntil([&] {
            std::vector<Window> vecOrdered = InStackingOrder(vecFlipped);
            return !vecOrdered.empty() && vecOrdered.front() == ActiveWindow();
        }));
        std::map<Window, CLook> mapBefore;
        for (Window wnd : vecFlipped)
            mapBefore[wnd] = Look(wnd);
        std::vector<Window> vecOrder = InStackingOrder(vecFlipped);
        Window wndActive = ActiveWindow();
        ASSERT_EQ(vecOrder.size(), vecFlipped.size());

        Press();
        EXPECT_TRUE(WaitUntil([&] {
            return std::all_of(vecFlipped.begin(), vecFlipped.end(), [&](Window wnd) { return IsHidden(wnd); }) && IsHidden(m_wndDialog);
        }));
        for (Window wnd : vecFlipped) {
            EXPECT_TRUE(IsHidden(wnd)) << WmName(wnd);
            EXPECT_FALSE(m_desktop.IsWindowVisible(wnd)) << WmName(wnd);
        }
        EXPECT_TRUE(IsMappedNow(m_wndKept));
        EXPECT_TRUE(m_desktop.IsWindowVisible(m_wndKept));

        // The press shows windows back, it opens none: the window it brings
        // to the front is the only one to get the focus (openbox would give
        // it to each window it takes on, and a GTK program takes it back
        // late, in answer to WM_TAKE_FOCUS).
        std::vector<Window> vecWatched = vecFlipped;
        vecWatched.push_back(m_wndDialog);
        CFocusRecorder focus(vecWatched);
        Press();
        auto fnAsBefore = [&] {
            for (Window wnd : vecFlipped) {
                if (!(Look(wnd) == mapBefore[wnd]) || HasProperty(wnd, kHiddenPropertyName))
                    return false;
            }
            return InStackingOrder(vecFlipped) == vecOrder && ActiveWindow() == wndActive;
        };
        EXPECT_TRUE(WaitUntil(fnAsBefore));
        for (Window wnd : vecFlipped) {
            EXPECT_EQ(Look(wnd), mapBefore[wnd]) << WmName(wnd);
            EXPECT_FALSE(HasProperty(wnd, kHiddenPropertyName)) << WmName(wnd);
        }
        EXPECT_EQ(InStackingOrder(vecFlipped), vecOrder);
        EXPECT_EQ(ActiveWindow(), wndActive);
        EXPECT_EQ(focus.Focused(), std::vector<Window>{wndActive});
        EXPECT_TRUE(IsMappedNow(m_wndDialog));
        EXPECT_TRUE(m_desktop.IsWindowVisible(m_wndDialog));
        // Each is where the next press finds it, wherever it is.
        EXPECT_EQ(Only(Walk(), vecFlipped).size(), vecFlipped.size());
    }

    // Gives the keyboard to the window, as the user would by clicking it: a
    // window manager raises it too; without one, the program does.
    void Activate(Window wnd)
    {
        if (m_bManaged) {
            m_program.Activate(wnd);
            return;
        }
        ::XRaiseWindow(m_program.GetDisplay(), wnd);
        ::XSetInputFocus(m_program.GetDisplay(), wnd, RevertToParent, CurrentTime);
        ::XSync(m_program.GetDisplay(), False);
        ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == wnd; }));
    }

    Window m_wndKept = 0;
};

// Under openbox: maximised, sticky and above, on another desktop, minimised.
// Without a window manager those are only words on the windows: what comes
// back there is the mapping, the stacking and the focus.
TEST_F(X11PressTest, PressPairGivesTestWindowsBackAsTheyWere)
{
    ScanWithKeptWindow();
    Window wndPlain = m_program.Create("Plain");
    Window wndMaximised = m_program.Create("Maximised");
    Window wndOther = m_program.Create("Other desktop");
    Window wndMinimised = m_program.Create("Minimised");
    Window wndSticky = m_program.Create("Sticky and above");
    if (m_bManaged) {
        m_program.SetState(wndMaximised, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
        m_program.MoveToDesktop(wndOther, 2);
        m_program.Minimise(wndMinimised);
        m_program.MoveToDesktop(wndSticky, kAllDesktops);   // openbox's sticky
        m_program.SetState(wndSticky, true, "_NET_WM_STATE_ABOVE");
    }
    ::XRaiseWindow(m_program.GetDisplay(), wndPlain);   // an order that is not the order of creation
    ::XSync(m_program.GetDisplay(), False);
    ASSERT_TRUE(WaitUntil([&] { return InStackingOrder({wndPlain, wndMaximised})[0] == wndPlain; }));
    Activate(wndSticky);
    CheckPressPair({wndPlain, wndMaximised, wndOther, wndMinimised, wndSticky});
}

TEST_F(X11PressTest, PressPairGivesRealProgramsBackAsTheyWere)
{
    ScanWithKeptWindow();
    CXProgram xterm("xterm", "velmora-xterm", {"-geometry", "40x10+20+40", "-T", "Terminal"});
    CXProgram xclock("xclock", "velmora-xclock", {"-geometry", "100x100+300+40", "-title", "Clock"});
    CXProgram xeyes("xeyes", "velmora-xeyes", {"-geometry", "100x100+450+40", "-title", "Eyes"});
    CXProgram xmessage("xmessage", "velmora-xmessage", {"-geometry", "+600+40", "-title", "Message", "hello"});
    if (m_bManaged) {
        m_program.SetState(xterm.GetWindow(), true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
        m_program.MoveToDesktop(xclock.GetWindow(), 1);
        m_program.Minimise(xeyes.GetWindow());
    }
    Activate(xmessage.GetWindow());
    CheckPressPair({xterm.GetWindow(), xclock.GetWindow(), xeyes.GetWindow(), xmessage.GetWindow()});
}

// A stopped program cannot answer, and need not: the server withdraws and
// maps its window all the same, and the press goes on to the others.
TEST_F(X11PressTest, StoppedProgramIsHiddenAndShownWithoutHoldingThePress)
{
    ScanWithKeptWindow();
    CXProgram xterm("xterm", "velmora-stopped", {"-geometry", "40x10+20+40", "-T", "Stopped"});
    Window wndAfter = m_program.Create("Answering");
    xterm.Stop();

    Press();
    EXPECT_TRUE(WaitUntil([&] { return IsHidden(xterm.GetWindow()) && IsHidden(wndAfter); }));
    EXPECT_TRUE(IsHidden(xterm.GetWindow()));
    EXPECT_TRUE(IsHidden(wndAfter));

    Press();
    EXPECT_TRUE(WaitUntil([&] { return IsMappedNow(xterm.GetWindow()) && IsMappedNow(wndAfter); }));
    EXPECT_TRUE(IsMappedNow(xterm.GetWindow()));
    EXPECT_TRUE(IsMappedNow(wndAfter));
    EXPECT_EQ(::kill(xterm.GetPid(), 0), 0);   // still there, and still stopped: nothing waited on it
}

}  // namespace
