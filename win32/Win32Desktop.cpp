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

// The windows asked about are top-level ones, whose parent, the desktop, is
// always visible: the style says it all. Under Wine that is one round trip
// to the server for another program's window, where IsWindowVisible makes
// two (the style, then the parents); a press asks once a window, and again
// while it waits on the flips.
bool CWin32Desktop::IsWindowVisible(WindowHandle hWnd)
{
    return (::GetWindowLongA(ToHwnd(hWnd), GWL_STYLE) & WS_VISIBLE) != 0;
}

void CWin32Desktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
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

namespace {

// Only the place in the Z-order: the front is brought there apart. The
// system keeps the windows an owner owns right above it as it moves; one of
// them that the move took out of its place among the others is moved back at
// the next look.
const UINT kRestackFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

// Under Wine a program may raise its window once more well after the show
// that it carried out: winefile does, 40 to 450 ms after its ShowWindow has
// returned, and a message round trip to it returns before that. So the order
// is watched until it has held this long, and put back each time it is
// broken, within the deadline and a bounded number of times.
const DWORD kRestackQuietMs = 300;
const DWORD kRestackDeadlineMs = 3000;
const DWORD kRestackPollMs = 10;
const int kMaxRestackRepairs = 10;

enum class Standing { InOrder, OutOfOrder, Gone };

// The places in vecWindows of the windows as they stand now, top first; the
// Z-order only is read: no program is asked anything.
std::vector<std::size_t> StandingOrder(const std::vector<HWND>& vecWindows)
{
    std::vector<std::size_t> vecPlaces;
    for (HWND hWnd = ::GetTopWindow(nullptr); hWnd && vecPlaces.size() < vecWindows.size(); hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        std::vector<HWND>::const_iterator it = std::find(vecWindows.begin(), vecWindows.end(), hWnd);
        if (it != vecWindows.end())
            vecPlaces.push_back(static_cast<std::size_t>(it - vecWindows.begin()));
    }
    return vecPlaces;
}

Standing HowTheyStand(const std::vector<std::size_t>& vecPlaces, std::size_t nWindows)
{
    if (vecPlaces.size() != nWindows)
        return Standing::Gone;
    return std::is_sorted(vecPlaces.begin(), vecPlaces.end()) ? Standing::InOrder : Standing::OutOfOrder;
}

// The windows out of place: all but the longest run, in the order they stand,
// of windows that are in order among themselves.
std::vector<bool> OutOfPlace(const std::vector<std::size_t>& vecPlaces)
{
    // Patience sorting: vecTails[k] is the index (into vecPlaces) ending the
    // best run of length k + 1 found so far.
    std::vector<std::size_t> vecTails, vecBefore(vecPlaces.size(), vecPlaces.size());
    for (std::size_t i = 0; i < vecPlaces.size(); ++i) {
        std::vector<std::size_t>::iterator it = std::lower_bound(
            vecTails.begin(), vecTails.end(), vecPlaces[i], [&](std::size_t n, std::size_t nPlace) { return vecPlaces[n] < nPlace; });
        if (it != vecTails.begin())
            vecBefore[i] = *(it - 1);
        if (it == vecTails.end())
            vecTails.push_back(i);
        else
            *it = i;
    }
    std::vector<bool> vecOut(vecPlaces.size(), true);
    for (std::size_t i = vecTails.empty() ? vecPlaces.size() : vecTails.back(); i < vecPlaces.size(); i = vecBefore[i])
        vecOut[vecPlaces[i]] = false;
    return vecOut;
}

// Moves only the windows out of place, each right below the window that is
// to be above it, top down, so that each lands below one already in place.
// Each move is carried out by the window's own thread, and waited for: under
// Wine SetWindowPos sends it to the window's program (about 1 ms a window,
// more when its program is busy), and by Microsoft's documentation Windows
// too has each window's own thread handle its WM_WINDOWPOSCHANGING, so on
// both a program that does not answer holds the move up. Programs that show
// their windows side by side leave them interleaved otherwise than before,
// each program's own in order: the windows in place are most of them.
void MoveOutOfPlace(const std::vector<HWND>& vecWindows, const std::vector<std::size_t>& vecPlaces)
{
    std::vector<bool> vecOut = OutOfPlace(vecPlaces);
    for (std::size_t i = 0; i < vecWindows.size(); ++i) {
        if (vecOut[i])
            ::SetWindowPos(vecWindows[i], i == 0 ? HWND_TOP : vecWindows[i - 1], 0, 0, 0, 0, kRestackFlags);
    }
}

} // namespace

// The caller passes windows of programs that have just carried out their
// shows, and none other: each move waits on the window's program. Only the
// windows out of place are moved, at first and each time the order is
// broken again.
void CWin32Desktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    std::vector<HWND> vecWindows;
    for (WindowHandle hWnd : vecTopFirst) {
        if (::IsWindow(ToHwnd(hWnd)))
            vecWindows.push_back(ToHwnd(hWnd));
    }
    if (vecWindows.size() < 2)
        return;
    std::vector<std::size_t> vecPlaces = StandingOrder(vecWindows);
    if (HowTheyStand(vecPlaces, vecWindows.size()) == Standing::OutOfOrder)
        MoveOutOfPlace(vecWindows, vecPlaces);
    int nRepairs = 0;
    DWORD dwStart = ::GetTickCount(), dwHeldSince = dwStart;
    while (::GetTickCount() - dwHeldSince < kRestackQuietMs && ::GetTickCount() - dwStart < kRestackDeadlineMs) {
        ::Sleep(kRestackPollMs);
        vecPlaces = StandingOrder(vecWindows);
        Standing standing = HowTheyStand(vecPlaces, vecWindows.size());
        if (standing == Standing::Gone)
            return;   // something else is closing windows: leave the order to it
        if (standing == Standing::OutOfOrder) {
            if (nRepairs++ == kMaxRestackRepairs)
                return;
            MoveOutOfPlace(vecWindows, vecPlaces);
            dwHeldSince = ::GetTickCount();
        }
    }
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

// Messages sent to this thread meanwhile are handled: a program carrying out
// a show may send one to the window it takes the activation from, and would
// otherwise wait on this very wait. Posted messages (the next press among
// them) stay queued. Windows sleeps to its timer's tick, 15.6 ms unless a
// program asked for finer; Wine to the millisecond.
void CWin32Desktop::Wait(unsigned nMs)
{
    ::MsgWaitForMultipleObjectsEx(0, nullptr, nMs, QS_SENDMESSAGE, 0);
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

bool CWin32Desktop::RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey)
{
    return ::RegisterHotKey(ToHwnd(hWnd), nId, fsModifiers, nVirtKey) != FALSE;
}
