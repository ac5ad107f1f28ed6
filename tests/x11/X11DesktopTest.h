#pragma once
// The application's side of the X11 tests: its connection, its desktop, its
// dialog, a boss key and a whitelist; another program's windows beside them.
// An X error that reaches the application's connection fails the test: in
// the application GDK's handler would end the program.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "TestWindows.h"
#include "WmAbilities.h"
#include "XErrors.h"
#include "XSession.h"
#include "hiding/BossKey.h"
#include "hiding/Scan.h"
#include "tests/sim/SimWhitelist.h"
#include "x11/X11Desktop.h"

// The desktop under test, with the message box the application would show
// recorded instead. A show press leaves the rest of the show to a loop, as
// in the application: the tests' waits (X11DesktopTest::WaitFor) are that
// loop, as the dialog's event loop is.
class CTestDesktop : public CX11Desktop
{
public:
    explicit CTestDesktop(Display* pDisplay) : CX11Desktop(pDisplay) {}
    void ShowMessage(const char* pszText) override { m_vecMessages.push_back(pszText); }

    std::vector<std::string> m_vecMessages;
};

class X11DesktopTest : public testing::Test
{
protected:
    X11DesktopTest() : m_failOnXErrors(*m_app), m_desktop(*m_app), m_bManaged(m_session.HasWindowManager()) {}

    Window Root() const { return DefaultRootWindow(*m_app); }

    // The dialog, as the application keeps it: above the other windows.
    Window CreateDialogWindow()
    {
        Display* pDisplay = *m_app;
        m_wndDialog = ::XCreateSimpleWindow(pDisplay, Root(), 300, 300, 150, 80, 0, 0, 0);
        ::Xutf8SetWMProperties(pDisplay, m_wndDialog, "Velmora", nullptr, nullptr, 0, nullptr, nullptr, nullptr);
        Atom above = m_app.Intern("_NET_WM_STATE_ABOVE");
        ::XChangeProperty(pDisplay, m_wndDialog, m_app.Intern("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&above), 1);
        ::XMapWindow(pDisplay, m_wndDialog);
        ::XSync(pDisplay, False);
        m_session.Watch(m_wndDialog);
        EXPECT_TRUE(m_session.WaitFor([&] {
            return m_session.IsMappedNow(m_wndDialog) && (!m_bManaged || m_session.IsManaged(m_wndDialog));
        })) << "mapped "
            << m_session.IsMappedNow(m_wndDialog) << " WM_STATE " << m_session.WmState(m_wndDialog);
        // openbox does not always take the state set before the map: ask it
        // as well, as GTK does for a window kept above once it is mapped.
        if (m_bManaged && CurrentWm().bKeepsAbove)
            m_program.SetState(m_wndDialog, true, "_NET_WM_STATE_ABOVE");
        return m_wndDialog;
    }

    // Waits as the session does, carrying the rest of a show out at every
    // look, as the dialog does on the root's events and every little while.
    bool WaitFor(const std::function<bool()>& fnCondition, std::chrono::milliseconds deadline = kDeadline)
    {
        return m_session.WaitFor(
            [&] {
                if (m_desktop.IsShowing())
                    m_desktop.ContinueShowing();
                return fnCondition();
            },
            deadline);
    }

    // The whole walk, the top window included, as the desktop gives it.
    std::vector<Window> Walk()
    {
        std::vector<Window> vecWindows;
        for (WindowHandle hWnd = m_desktop.GetTopWindow(Root()); hWnd; hWnd = m_desktop.GetWindowBelow(hWnd))
            vecWindows.push_back(hWnd);
        return vecWindows;
    }

    static std::vector<Window> Only(const std::vector<Window>& vecWindows, const std::vector<Window>& vecWanted)
    {
        std::vector<Window> vecOnly;
        for (Window wnd : vecWindows) {
            if (std::find(vecWanted.begin(), vecWanted.end(), wnd) != vecWanted.end())
                vecOnly.push_back(wnd);
        }
        return vecOnly;
    }

    // With no window manager to keep the dialog above, nobody does: the
    // application raises it itself, as here, before a scan or a press.
    void KeepDialogOnTop()
    {
        if (m_bManaged || !m_wndDialog)
            return;
        ::XRaiseWindow(*m_app, m_wndDialog);
        ::XSync(*m_app, False);
    }

    int Scan()
    {
        KeepDialogOnTop();
        return ScanWhitelist(m_desktop, m_whitelist, m_wndDialog);
    }

    void Press()
    {
        KeepDialogOnTop();
        m_bossKey.OnHotKey(m_desktop, m_whitelist, m_wndDialog);
    }

    CXSession& m_session = Session();
    CConnection m_app;
    CFailOnXErrors m_failOnXErrors;
    CTestDesktop m_desktop;
    CTestWindows m_program;
    CSimWhitelist m_whitelist;   // titles in ASCII here: its code page does not matter
    CBossKey m_bossKey;
    Window m_wndDialog = 0;
    bool m_bManaged;
};
