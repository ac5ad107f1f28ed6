#include "Win32Desktop.h"

// How long a press waits for a window's program to say that it answers.
const unsigned kAnswerTimeoutMs = 100;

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

// Reading a title never waits on its program: for another program's window
// GetWindowTextA copies the title that the system keeps, without a message,
// on Windows and on Wine; only our own windows get WM_GETTEXT, answered by
// this thread. GetWindowTextLength is no guide to the size. On Windows it
// sends a message only to the caller's own windows, and can report more than
// the title holds for mixed ANSI and Unicode text. On Wine 8, for another
// program's window, frozen or not, it sends nothing and gives the title's
// UTF-16 length times 2, the longest character of code page 936 (34 for a
// title of 17 ASCII letters). So one read into a buffer that grows until the
// whole title fits, with room to spare for a double-byte character that a
// cut would have left out: one call for the usual short title.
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
