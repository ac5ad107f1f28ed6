#include "Win32Desktop.h"

#include "SentMessages.h"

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

// EnumDesktopWindows on the thread's desktop takes the list of the desktop's
// children in one call (one request to Wine's server, one system call on
// Windows), in the order GetWindow walks, top first: one round trip where a
// walk makes one a window, and no window raised by its program between two
// reads. EnumWindows makes the same list, and by Microsoft's documentation
// both are more reliable than a walk; but under Wine EnumWindows asks the
// server after each window of another program once more whether it is still
// there (about 10 ms a read at 200 windows, a press reading twice), which
// the walk finds out anyway as a title it cannot read. The desktop is named:
// given none, Wine lists its message-only windows too. On Windows 8 and
// later EnumWindows leaves out the immersive shell's windows, which this
// list may hold: they are cloaked while off screen, and a press leaves
// cloaked windows alone.
namespace {

BOOL CALLBACK AddToZOrder(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<WindowHandle>*>(lParam)->push_back(FromHwnd(hWnd));
    return TRUE;
}

}   // namespace

bool CWin32Desktop::GetZOrder(std::vector<WindowHandle>& vecTopFirst)
{
    vecTopFirst.clear();
    HDESK hDesktop = ::GetThreadDesktop(::GetCurrentThreadId());
    return hDesktop && ::EnumDesktopWindows(hDesktop, AddToZOrder, reinterpret_cast<LPARAM>(&vecTopFirst)) != FALSE;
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

// The windows asked about are top-level ones, whose parent, the desktop, is
// always visible: the style says it all. Under Wine that is one round trip
// to the server for another program's window, where IsWindowVisible makes
// two (the style, then the parents); a press asks once a window, and again
// while it waits on the flips.
bool CWin32Desktop::IsWindowVisible(WindowHandle hWnd)
{
    return (::GetWindowLongA(ToHwnd(hWnd), GWL_STYLE) & WS_VISIBLE) != 0;
}

// A window of this thread that is its active window, hidden while the user
// works in another program, hands the activation to the window below it:
// under Wine that window takes the foreground and is raised a moment later,
// into the order the press has just read. So it is let go of first.
void CWin32Desktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
    if (nCmdShow == kSwHide && ::GetActiveWindow() == ToHwnd(hWnd) && ::GetForegroundWindow() != ToHwnd(hWnd))
        ::SetActiveWindow(nullptr);
    ::ShowWindow(ToHwnd(hWnd), nCmdShow);
}

// By Microsoft's documentation Windows posts a show event to the window's
// thread, which handles it among its posted messages; Wine sends a notify
// message, handled ahead of them as sent messages are. On both a thread
// carries the commands left with it out in the order given, and the window's
// visibility says when it has: the press waits on that.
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

// The caller passes windows of programs that have just carried out their
// shows, and none other.
void CWin32Desktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    std::vector<HWND> vecWindows;
    for (WindowHandle hWnd : vecTopFirst)
        vecWindows.push_back(ToHwnd(hWnd));
    m_restack.Start(vecWindows);
}

// The program that got the hotkey may set the foreground: the key press was
// the last input, and it went to this program. On Windows the foreground
// lock keeps the programs that carry out the press's shows from taking the
// foreground themselves (they did not get that input), under Wine each show
// activates its window; either way this call says which window is in front.
void CWin32Desktop::BringToFront(WindowHandle hWnd)
{
    ::SetForegroundWindow(ToHwnd(hWnd));
}

WindowHandle CWin32Desktop::GetForegroundWindow()
{
    return FromHwnd(::GetForegroundWindow());
}

unsigned CWin32Desktop::Now()
{
    return ::GetTickCount();
}

void CWin32Desktop::Wait(unsigned nMs)
{
    WaitHandlingSentMessages(nMs);
}

bool CWin32Desktop::RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey)
{
    return ::RegisterHotKey(ToHwnd(hWnd), nId, fsModifiers, nVirtKey) != FALSE;
}
