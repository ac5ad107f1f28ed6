// A press pair of the real boss key on the X11 desktop: every window not in
// the whitelist goes and comes back as it was, with its state, desktop,
// stacking and the window in front; a stopped program holds nothing up.

#include "X11DesktopTest.h"

#include <chrono>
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
        return setState == other.setState && nDesktop == other.nDesktop && nWmState == other.nWmState && nX == other.nX && nY == other.nY;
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
        look.setState = m_session.NetWmState(wnd);
        look.setState.erase("_NET_WM_STATE_FOCUSED");   // follows activation, not what the window is
        look.nDesktop = m_session.Desktop(wnd);
        // openbox keeps no WM_STATE on a window it took on onto a desktop
        // not shown; its desktop says where it is.
        long nCurrent = m_session.CurrentDesktop();
        look.nWmState = look.nDesktop == nCurrent || look.nDesktop == kAllDesktops || look.nDesktop < 0 ? m_session.WmState(wnd) : -1;
        // Where it is on screen; a minimised window is nowhere on it.
        Window wndChild = 0;
        look.nX = look.nY = 0;
        if (!look.setState.count("_NET_WM_STATE_HIDDEN"))
            ::XTranslateCoordinates(*m_app, wnd, Root(), 0, 0, &look.nX, &look.nY, &wndChild);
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
        // raised it: that is what a press pair gives back.
        ASSERT_TRUE(m_session.WaitFor([&] {
            std::vector<Window> vecOrdered = m_session.StackedTopFirst(vecFlipped);
            return !vecOrdered.empty() && vecOrdered.front() == m_session.ActiveWindow();
        }));
        std::map<Window, CLook> mapBefore;
        for (Window wnd : vecFlipped)
            mapBefore[wnd] = Look(wnd);
        std::vector<Window> vecOrder = m_session.StackedTopFirst(vecFlipped);
        Window wndActive = m_session.ActiveWindow();
        ASSERT_EQ(vecOrder.size(), vecFlipped.size());

        Press();
        EXPECT_TRUE(m_session.WaitFor([&] {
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
        Press();
        auto fnAsBefore = [&] {
            for (Window wnd : vecFlipped) {
                if (!(Look(wnd) == mapBefore[wnd]) || m_session.HasProperty(wnd, kHiddenPropertyName))
                    return false;
            }
            return m_session.StackedTopFirst(vecFlipped) == vecOrder && m_session.ActiveWindow() == wndActive;
        };
        EXPECT_TRUE(m_session.WaitFor(fnAsBefore));
        for (Window wnd : vecFlipped) {
            EXPECT_EQ(Look(wnd), mapBefore[wnd]) << m_session.WmName(wnd);
            EXPECT_FALSE(m_session.HasProperty(wnd, kHiddenPropertyName)) << m_session.WmName(wnd);
        }
        EXPECT_EQ(m_session.StackedTopFirst(vecFlipped), vecOrder);
        EXPECT_EQ(m_session.ActiveWindow(), wndActive);
        EXPECT_EQ(focus.Focused(), std::vector<Window>{wndActive});
        EXPECT_TRUE(m_session.IsMappedNow(m_wndDialog));
        EXPECT_TRUE(m_desktop.IsWindowVisible(m_wndDialog));
        // Each is where the next press finds it, wherever it is.
        EXPECT_EQ(Only(Walk(), vecFlipped).size(), vecFlipped.size());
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
    ASSERT_TRUE(m_session.WaitFor([&] { return m_session.StackedTopFirst({wndPlain, wndMaximised})[0] == wndPlain; }));
    ASSERT_TRUE(m_session.Activate(wndSticky));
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
    ASSERT_TRUE(m_session.Activate(xmessage.GetWindow()));
    CheckPressPair({xterm.GetWindow(), xclock.GetWindow(), xeyes.GetWindow(), xmessage.GetWindow()});
}

// A stopped program cannot answer, and need not: the server withdraws and
// maps its window all the same, and the press goes on to the others.
TEST_F(X11PressTest, StoppedProgramIsHiddenAndShownWithoutHoldingThePress)
{
    ScanWithKeptWindow();
    CXProgram xterm("xterm", "velmora-stopped", {"-geometry", "40x10+20+40", "-T", "Stopped"});
    Window wndAfter = m_program.Create("Answering");
    xterm.Process().Stop();

    // A press that waited on the stopped program would not come back at all:
    // the bound is a deadline, far above any press, not a speed target.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Press();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(m_session.WaitFor([&] { return IsHidden(xterm.GetWindow()) && IsHidden(wndAfter); }));
    EXPECT_TRUE(IsHidden(xterm.GetWindow()));
    EXPECT_TRUE(IsHidden(wndAfter));

    start = std::chrono::steady_clock::now();
    Press();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(m_session.WaitFor([&] { return m_session.IsMappedNow(xterm.GetWindow()) && m_session.IsMappedNow(wndAfter); }));
    EXPECT_TRUE(m_session.IsMappedNow(xterm.GetWindow()));
    EXPECT_TRUE(m_session.IsMappedNow(wndAfter));
    EXPECT_TRUE(xterm.Process().IsStopped());   // the server did it all: the program never ran meanwhile
}

}   // namespace
