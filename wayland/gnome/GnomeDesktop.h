#pragma once
// The hiding logic's desktop on GNOME Shell, through velmora's extension
// (GnomeShell.h): the Shell minimises and shows the windows itself, so every
// command is carried out when the Shell's reply comes, and no program is
// ever waited on.
//
// What the Shell has and has not (mutter 43):
//   - hidden is minimised, the only way mutter has to take a window off
//     screen: a hidden window stays in Alt+Tab, the overview and the dash,
//     from where the user may bring it back (it is then the user's again);
//   - a window comes back on its workspace, in its place and size, maximised
//     or fullscreen as it was; a window the user minimised stays so;
//   - the walk goes down the Shell's stacking, read in one answer, the
//     dialog where it stands (the extension keeps velmora's windows above,
//     and a window another program keeps above may stand over it); windows
//     are restacked by raising them bottom first, and the focus given
//     without a raise.
// The commands a press leaves (ShowWindowAsync) go to the Shell together, in
// one call, at the next look at one of them.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glib.h>

#include "GnomeShell.h"
#include "hiding/Desktop.h"

class CWaylandSession;

class CGnomeDesktop : public CDesktop
{
public:
    // shell: the extension, not owned; session: where message boxes go.
    CGnomeDesktop(CGnomeShell& shell, CWaylandSession& session);
    ~CGnomeDesktop() override;
    CGnomeDesktop(const CGnomeDesktop&) = delete;
    CGnomeDesktop& operator=(const CGnomeDesktop&) = delete;

    // The dialog's window, once it is mapped; 0 before.
    WindowHandle Dialog();

    WindowHandle GetDesktopWindow() override { return kRoot; }
    WindowHandle GetTopWindow(WindowHandle hParent) override;
    WindowHandle GetWindowBelow(WindowHandle hWnd) override;
    bool GetZOrder(std::vector<WindowHandle>& vecTopFirst) override;
    void GetTitle(WindowHandle hWnd, std::string& strTitle) override;
    bool IsWindowVisible(WindowHandle hWnd) override;
    void ShowWindow(WindowHandle hWnd, int nCmdShow) override;
    void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) override;
    ThreadId GetWindowThreadId(WindowHandle hWnd) override;
    bool IsThreadAnswering(WindowHandle) override { return true; }
    void StackWindows(const std::vector<WindowHandle>& vecTopFirst) override;
    void BringToFront(WindowHandle hWnd) override;
    WindowHandle GetForegroundWindow() override;
    unsigned Now() override;
    void Wait(unsigned nMs) override;
    bool RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey) override;
    void ShowMessage(const char* pszText) override;

private:
    // No window of the Shell's has this id: the desktop.
    static const WindowHandle kRoot = 1;

    static gboolean OnStale(gpointer pData);

    // The windows as the Shell has them now, read at most once each time
    // the main loop runs: a press, and a scan, read them once.
    void Look();
    void Flush();
    CShellWindow* Find(WindowHandle hWnd);

    CGnomeShell& m_shell;
    CWaylandSession& m_session;
    unsigned m_nPid;
    std::vector<CShellWindow> m_vecWindows;   // the Shell's stacking, the top first
    std::unordered_map<WindowHandle, std::size_t> m_mapIndex;
    WindowHandle m_hDialog;                                     // 0 while it is not mapped
    guint m_nStaleIdle;                                         // marks what was read stale once the main loop runs again
    std::vector<std::pair<std::uint64_t, int>> m_vecCommands;   // left by ShowWindowAsync, in order
};
