#include "Win32Desktop.h"

#include <algorithm>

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

namespace {

// From the bottom up, each to the top of its band: the system keeps the
// windows an owner owns right above it as it moves, and an owned window of
// the list comes later and gets its own place. Top down, each after the one
// before, an owner would pull its owned windows out of their places.
const UINT kRestackFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

// Under Wine a program may raise its window once more well after the show
// that it answered: winefile does, 40 to 450 ms after its ShowWindow has
// returned, and a message round trip to it returns before that. So the order
// is watched until it has held this long, and put back each time it is
// broken, within the deadline.
const DWORD kRestackQuietMs = 300;
const DWORD kRestackDeadlineMs = 3000;
const DWORD kRestackPollMs = 10;

// One pass, so that the system moves the windows together. Each move is
// carried out by the window's own thread, and waited for.
void PlaceInOrder(const std::vector<HWND>& vecWindows)
{
    HDWP hPos = ::BeginDeferWindowPos(static_cast<int>(vecWindows.size()));
    for (std::size_t i = vecWindows.size(); hPos && i-- > 0;)
        hPos = ::DeferWindowPos(hPos, vecWindows[i], HWND_TOP, 0, 0, 0, 0, kRestackFlags);
    if (hPos && ::EndDeferWindowPos(hPos))
        return;
    // A window closed meanwhile spoils the whole pass: place them one by one.
    for (std::size_t i = vecWindows.size(); i-- > 0;)
        ::SetWindowPos(vecWindows[i], HWND_TOP, 0, 0, 0, 0, kRestackFlags);
}

enum class Standing { InOrder, OutOfOrder, Gone };

// Reads the Z-order only: asks no program anything.
Standing HowTheyStand(const std::vector<HWND>& vecWindows)
{
    std::size_t nNext = 0;
    for (HWND hWnd = ::GetTopWindow(nullptr); hWnd && nNext < vecWindows.size(); hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        std::vector<HWND>::const_iterator it = std::find(vecWindows.begin() + static_cast<std::ptrdiff_t>(nNext), vecWindows.end(), hWnd);
        if (it == vecWindows.end())
            continue;
        if (it != vecWindows.begin() + static_cast<std::ptrdiff_t>(nNext))
            return Standing::OutOfOrder;
        ++nNext;
    }
    return nNext == vecWindows.size() ? Standing::InOrder : Standing::Gone;
}

} // namespace

// The caller passes windows of programs that have just answered, and none
// other: each move waits on the window's program.
void CWin32Desktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    std::vector<HWND> vecWindows;
    for (WindowHandle hWnd : vecTopFirst) {
        if (::IsWindow(ToHwnd(hWnd)))
            vecWindows.push_back(ToHwnd(hWnd));
    }
    if (vecWindows.size() < 2)
        return;
    // Shown bottom up, they mostly stand in order already, and a pass would
    // cost a message round trip to a program for each window.
    if (HowTheyStand(vecWindows) == Standing::OutOfOrder)
        PlaceInOrder(vecWindows);
    DWORD dwStart = ::GetTickCount(), dwHeldSince = dwStart;
    while (::GetTickCount() - dwHeldSince < kRestackQuietMs && ::GetTickCount() - dwStart < kRestackDeadlineMs) {
        ::Sleep(kRestackPollMs);
        Standing standing = HowTheyStand(vecWindows);
        if (standing == Standing::Gone)
            return;   // something else is closing windows: leave the order to it
        if (standing == Standing::OutOfOrder) {
            PlaceInOrder(vecWindows);
            dwHeldSince = ::GetTickCount();
        }
    }
}

// The program that got the hotkey may set the foreground: the key press was
// the last input, and it went to this program.
void CWin32Desktop::BringToFront(WindowHandle hWnd)
{
    ::SetForegroundWindow(ToHwnd(hWnd));
}

bool CWin32Desktop::RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey)
{
    return ::RegisterHotKey(ToHwnd(hWnd), nId, fsModifiers, nVirtKey) != FALSE;
}
