#pragma once
// stacking_host.exe, a program of windows for the stacking tests, and how
// the tests start it and talk to it.

#include <windows.h>

#include <string>
#include <vector>

// Title prefixes: what kind of window stacking_host.exe makes.
const char kRaisesLatePrefix = '+';
const char kOwnedDialogPrefix = '^';
const char kTopmostPrefix = '*';
// Right after each show but the first, raises itself and then works for
// kBusyMs without answering, or hangs for good (until the test ends it).
const char kBusyAfterShowPrefix = '!';
const char kHangsAfterShowPrefix = '#';
const DWORD kBusyMs = 4000;
// How long after being shown a "+" window raises itself.
const UINT kLateRaiseDelayMs = 150;
// Sent to a window: how often it has raised itself so far.
const UINT kLateRaisesMessage = WM_APP + 1;
// Sent to a window: how often it has been activated so far.
const UINT kActivationsMessage = WM_APP + 2;
// Posted by a window to itself after a show, to be busy or hang.
const UINT kBusyMessage = WM_APP + 3;
// Sent to a window: it raises itself, as a late raiser does, and counts it
// among its late raises.
const UINT kRaiseMessage = WM_APP + 4;

inline bool IsStackingHostPrefix(char ch)
{
    return ch == kRaisesLatePrefix || ch == kOwnedDialogPrefix || ch == kTopmostPrefix || ch == kBusyAfterShowPrefix ||
        ch == kHangsAfterShowPrefix;
}

// stacking_host.exe beside this program, ended with this object.
class CStackingHost
{
public:
    explicit CStackingHost(const std::vector<std::string>& vecArgs);
    ~CStackingHost();
    CStackingHost(const CStackingHost&) = delete;
    CStackingHost& operator=(const CStackingHost&) = delete;

    HWND Window(std::size_t nIndex) const { return m_vecWindows.at(nIndex); }

private:
    PROCESS_INFORMATION m_process;
    std::vector<HWND> m_vecWindows;
};

// How often the window has raised itself, or been activated; -1 when it
// does not answer.
int LateRaises(HWND hWnd);
int Activations(HWND hWnd);
