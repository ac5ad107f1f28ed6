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
// title makes it hidden); on WM_APP it stops answering for lParam ms. With
// "--churn" it makes and closes windows without end instead.
class CWindowHost
{
public:
    static const UINT kFreezeMessage = WM_APP;

    explicit CWindowHost(const std::vector<std::string>& vecTitles);
    ~CWindowHost();

    HWND Window(std::size_t nIndex) const { return m_vecWindows.at(nIndex); }
    void Freeze(DWORD dwMs);

private:
    PROCESS_INFORMATION m_process;
    std::vector<HWND> m_vecWindows;
};
