#pragma once
// Real windows for the tests of the Windows side: windows of this process,
// windows of a helper process, and waiting on the desktop with a deadline.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

HWND CreateTestWindow(const std::string& strTitle, bool bVisible = true, HWND hOwner = nullptr, DWORD dwExStyle = 0);
HWND CreateReportList(HWND hParent);   // a "SysListView32" with one column
std::vector<std::string> ListItemTexts(HWND hList);

void PumpMessages();
// Pumps this thread's messages until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& fnCondition, DWORD dwTimeoutMs = 10000);

// window_host.exe beside this program: one window per title ("-" before a
// title makes it hidden); on WM_APP it stops answering for lParam ms, on
// WM_APP + 1 it stores lParam as its first window's user data, on WM_APP + 2
// it hides the window it came to. With
// "--churn" it makes and closes windows without end instead.
class CWindowHost
{
public:
    static const UINT kFreezeMessage = WM_APP;
    static const UINT kMarkerMessage = WM_APP + 1;
    static const UINT kPutAwayMessage = WM_APP + 2;

    explicit CWindowHost(const std::vector<std::string>& vecTitles);
    ~CWindowHost();

    HWND Window(std::size_t nIndex) const { return m_vecWindows.at(nIndex); }
    void Freeze(DWORD dwMs);
    // Its program hides the window itself, into the notification area.
    void PutAway(std::size_t nIndex);
    // Waits until it has stopped answering: it has taken the freeze.
    bool WaitUntilFrozen(DWORD dwTimeoutMs = 10000);
    // Waits until it has handled every message posted or sent to its first
    // window so far: a marker posted behind them comes out last.
    bool WaitUntilHandled(DWORD dwTimeoutMs = 10000);

private:
    PROCESS_INFORMATION m_process;
    std::vector<HWND> m_vecWindows;
};
