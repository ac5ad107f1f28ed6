#pragma once
// The hiding logic's desktop on sway, over its IPC: the compositor hides
// and shows the windows itself, so every command is carried out when its
// reply comes, and no program is ever waited on.
//
// What sway has and has not:
//   - hidden is "in the scratchpad", out of sight (wlr taskbars still list
//     it); there is no minimised state, so none to keep or give back;
//   - a window's place on coming back: its workspace, a tiled window its
//     place among its parent's children (put back by marks), a floating one
//     its rectangle, fullscreen again where it was; a split container whose
//     children were all hidden is gone, and they come back side by side in
//     the workspace;
//   - the "Z-order" the walk goes down is the windows by focus, the window
//     focused last first, the dialog among them where it stands, the hidden
//     ones last; tiled windows have no stacking, floating ones are stacked
//     by focusing them bottom first (sway raises a floating window it
//     focuses and has no raise without it, so a floating window focused
//     after the dialog stands above it).
// Each hidden window carries the press's mark and its place as a sway mark
// (HiddenPlace.h).

#include <string>
#include <unordered_map>

#include "HiddenPlace.h"
#include "SwayIpc.h"
#include "SwayTree.h"
#include "hiding/Desktop.h"

class CWaylandSession;

class CSwayDesktop : public CDesktop
{
public:
    // ipc: the command connection, not owned; session: where message boxes go.
    CSwayDesktop(CSwayIpc& ipc, CWaylandSession& session, const std::string& strDialogTitle);

    // Reads the tree again: a press and a scan start from what is there.
    void Refresh();
    const CSwayTree& Tree() const { return m_tree; }
    // The dialog's container, once it is mapped; 0 before.
    SwayId Dialog();
    bool IsBound() const { return m_bBound; }
    void Unbind();

    WindowHandle GetDesktopWindow() override { return kRoot; }
    WindowHandle GetTopWindow(WindowHandle hParent) override;
    WindowHandle GetTopWindowAgain(WindowHandle hParent) override;
    WindowHandle GetWindowBelow(WindowHandle hWnd) override;
    void GetTitle(WindowHandle hWnd, std::string& strTitle) override;
    bool IsWindowVisible(WindowHandle hWnd) override;
    void ShowWindow(WindowHandle hWnd, int nCmdShow) override;
    void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) override { ShowWindow(hWnd, nCmdShow); }
    ThreadId GetWindowThreadId(WindowHandle hWnd) override;
    bool IsThreadAnswering(WindowHandle) override { return true; }
    void StackWindows(const std::vector<WindowHandle>& vecTopFirst) override;
    void BringToFront(WindowHandle hWnd) override;
    WindowHandle GetForegroundWindow() override;
    unsigned Now() override;
    void Wait(unsigned nMs) override;
    bool RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey) override;
    void ShowMessage(const char* pszText) override;
    // The mark goes on the window with its place, in the command that hides
    // it (HiddenPlace.h).
    bool SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark) override;
    bool GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark) override;
    void ClearHiddenMark(WindowHandle hWnd) override;
    bool IsHiderAlive(const CHider& hider) override;

    // The mark on the dialog of the copy that holds the boss key.
    static const char kKeyHolderMark[];
    // What the binding runs: a command that does nothing, seen in the
    // binding event.
    static const char kBindingCommand[];

private:
    static const WindowHandle kRoot = 1;   // sway's root container

    void Order();
    CSwayWindow* Window(WindowHandle hWnd);
    void Hide(CSwayWindow& window);
    void Show(CSwayWindow& window, const CHiddenPlace& place);
    bool IsVisibleTile(SwayId nId, const std::string& strWorkspace);

    CSwayIpc& m_ipc;
    CWaylandSession& m_session;
    std::string m_strDialogTitle;
    int m_nPid;
    CHider m_self;                                              // this process, as the marks name it
    std::unordered_map<WindowHandle, CHiddenMark> m_mapMarks;   // given for the hides to come
    CSwayTree m_tree;
    std::vector<WindowHandle> m_vecOrder;   // top first
    std::unordered_map<WindowHandle, std::size_t> m_mapOrder;
    SwayId m_nFront;   // brought to the front by the press, for StackWindows to give the focus back to
    bool m_bBound;
};
