#pragma once
// The hiding logic's desktop on the real USER32. How a message reaches the
// user is the application's to say: ShowMessage stays open here.

#include <windows.h>

#include <string>
#include <vector>

#include "Restack.h"
#include "hiding/Desktop.h"

inline HWND ToHwnd(WindowHandle hWnd)
{
    return reinterpret_cast<HWND>(hWnd);
}
inline WindowHandle FromHwnd(HWND hWnd)
{
    return reinterpret_cast<WindowHandle>(hWnd);
}

// The name of the global atom that names a hider in the marks: the process
// id and the start time (win32/WindowMark.cpp).
std::string HiderAtomName(const CHider& hider);

class CWin32Desktop : public CDesktop
{
public:
    WindowHandle GetDesktopWindow() override;
    WindowHandle GetTopWindow(WindowHandle hParent) override;
    WindowHandle GetWindowBelow(WindowHandle hWnd) override;
    bool GetZOrder(std::vector<WindowHandle>& vecTopFirst) override;
    void GetTitle(WindowHandle hWnd, std::string& strTitle) override;
    bool IsWindowVisible(WindowHandle hWnd) override;
    void ShowWindow(WindowHandle hWnd, int nCmdShow) override;
    void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) override;
    ThreadId GetWindowThreadId(WindowHandle hWnd) override;
    bool IsThreadAnswering(WindowHandle hWnd) override;
    // Windows only (win32/OutOfReach.cpp).
    bool IsCloaked(WindowHandle hWnd) override;
    bool IsOutOfReach(WindowHandle hWnd) override;
    WindowHandle GetGhostedWindow(WindowHandle hWnd) override;
    void StackWindows(const std::vector<WindowHandle>& vecTopFirst) override;
    void BringToFront(WindowHandle hWnd) override;
    WindowHandle GetForegroundWindow() override;
    unsigned Now() override;
    void Wait(unsigned nMs) override;
    bool RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey) override;
    // Window properties (win32/WindowMark.cpp).
    bool SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark) override;
    bool GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark) override;
    void ClearHiddenMark(WindowHandle hWnd) override;
    bool IsHiderAlive(const CHider& hider) override;
    CHider ThisHider() override;
    void ReleaseHider(const CHider& hider) override;

    // The order of the windows the last press showed, watched after the
    // press has returned: a look at a time, from the dialog's timer, until it
    // has held for a while; the next press or scan ends the watch.
    bool IsRestacking() const { return m_restack.IsWatching(); }
    void KeepRestacked() { m_restack.Look(); }
    void EndRestack() { m_restack.Stop(); }

private:
    CRestack m_restack;
};
