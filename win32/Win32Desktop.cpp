#include "Win32Desktop.h"

#include "hiding/BossKey.h"

WindowHandle CWin32Desktop::GetDesktopWindow()
{
    return FromHwnd(::GetDesktopWindow());
}

WindowHandle CWin32Desktop::GetTopWindow(WindowHandle hParent)
{
    return FromHwnd(::GetTopWindow(ToHwnd(hParent)));
}

WindowHandle CWin32Desktop::GetWindowBelow(WindowHandle hWnd)
{
    return FromHwnd(::GetWindow(ToHwnd(hWnd), GW_HWNDNEXT));
}

// GetWindowTextLength would send the window a message, and wait on a program
// that has stopped answering; GetWindowText reads another program's title
// without asking it. So the buffer grows until the whole title fits, with
// room to spare for a double-byte character that a cut would have left out.
void CWin32Desktop::GetTitle(WindowHandle hWnd, std::string& strTitle)
{
    int nSize = 256;
    for (;;) {
        strTitle.assign(nSize, '\0');
        int nLength = ::GetWindowTextA(ToHwnd(hWnd), &strTitle[0], nSize);
        if (nLength < 0)
            nLength = 0;
        if (nLength + 2 < nSize) {
            strTitle.resize(nLength);
            return;
        }
        nSize *= 2;
    }
}

bool CWin32Desktop::IsWindowVisible(WindowHandle hWnd)
{
    return ::IsWindowVisible(ToHwnd(hWnd)) != FALSE;
}

void CWin32Desktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
    ::ShowWindow(ToHwnd(hWnd), nCmdShow);
}

void CWin32Desktop::ShowWindowAsync(WindowHandle hWnd, int nCmdShow)
{
    ::ShowWindowAsync(ToHwnd(hWnd), nCmdShow);
}

ThreadId CWin32Desktop::GetWindowThreadId(WindowHandle hWnd)
{
    return ::GetWindowThreadProcessId(ToHwnd(hWnd), nullptr);
}

bool CWin32Desktop::IsThreadAnswering(WindowHandle hWnd)
{
    DWORD_PTR dwResult = 0;
    return ::SendMessageTimeoutA(ToHwnd(hWnd), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &dwResult) != 0;
}

bool CWin32Desktop::RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey)
{
    return ::RegisterHotKey(ToHwnd(hWnd), nId, fsModifiers, nVirtKey) != FALSE;
}
