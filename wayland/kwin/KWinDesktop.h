#pragma once
// The hiding logic's desktop under KWin: the windows as velmora's KWin
// script last sent them, and every command of a press kept as an order for
// the script, which carries them out inside KWin once velmora answers it. So
// a press waits on nothing: each command counts as carried out at once, and
// the windows read as the commands left them until the script sends them
// again.
//
// A window's handle is velmora's own number for KWin's internalId, given
// once and never reused; its "thread" is its process (KWin's pid), or 1
// where KWin knows none.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KWinState.h"
#include "hiding/Desktop.h"

class CKWinDesktop : public CDesktop
{
public:
    // nOwnPid: velmora's process, whose window not transient is the dialog.
    // fnShowMessage: the session's message box.
    CKWinDesktop(long nOwnPid, std::function<void(const char*)> fnShowMessage);

    // The windows as the script sees them now.
    void SetState(const CKWinState& state);
    // What the commands since the last call asked, for the script.
    CKWinOrders TakeOrders();
    // Whether the script may have windows hidden: as it last said, or
    // told to hide some since.
    bool IsScriptHiding() const { return m_bScriptHiding; }
    // The dialog's handle, 0 while the script has not seen it.
    WindowHandle DialogHandle() const;
    // Whether this copy holds Alt+Q (the script loaded, the bus name owned).
    void SetKeyHeld(bool bHeld) { m_bKeyHeld = bHeld; }

    WindowHandle GetDesktopWindow() override { return kDesktopHandle; }
    WindowHandle GetTopWindow(WindowHandle hParent) override;
    WindowHandle GetWindowBelow(WindowHandle hWnd) override;
    void GetTitle(WindowHandle hWnd, std::string& strTitle) override;
    bool IsWindowVisible(WindowHandle hWnd) override;
    void ShowWindow(WindowHandle hWnd, int nCmdShow) override { ShowWindowAsync(hWnd, nCmdShow); }
    void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) override;
    ThreadId GetWindowThreadId(WindowHandle hWnd) override;
    // KWin carries the commands out: no program is asked anything.
    bool IsThreadAnswering(WindowHandle) override { return true; }
    void StackWindows(const std::vector<WindowHandle>& vecTopFirst) override;
    void BringToFront(WindowHandle hWnd) override;
    WindowHandle GetForegroundWindow() override;
    unsigned Now() override;
    void Wait(unsigned nMs) override;
    bool RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey) override;
    void ShowMessage(const char* pszText) override { m_fnShowMessage(pszText); }

private:
    static const WindowHandle kDesktopHandle = 1;

    WindowHandle Handle(const std::string& strId);
    const CKWinWindow* Find(WindowHandle hWnd) const;
    CKWinWindow* Find(WindowHandle hWnd);

    long m_nOwnPid;
    std::function<void(const char*)> m_fnShowMessage;
    bool m_bKeyHeld;
    bool m_bScriptHiding;
    CKWinState m_state;
    std::vector<WindowHandle> m_vecTopFirst;            // m_state's windows' handles, in its order
    std::map<WindowHandle, std::size_t> m_mapIndex;     // place in m_vecTopFirst
    std::map<std::string, WindowHandle> m_mapHandles;   // every id seen, for good
    std::map<WindowHandle, std::string> m_mapIds;
    WindowHandle m_hNext;
    CKWinOrders m_orders;
};
