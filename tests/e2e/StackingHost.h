#pragma once
// stacking_host.exe, a program of windows for the stacking tests, and how
// the tests start it and talk to it.

#include <windows.h>

#include <string>
#include <vector>

// Title prefixes: what kind of window stacking_host.exe makes.
const char kRaisesLatePrefix = '+';
const char kOwnedDialogPrefix = '^';
// How long after being shown a "+" window raises itself.
const UINT kLateRaiseDelayMs = 150;
// Sent to a window: how often it has raised itself so far.
const UINT kLateRaisesMessage = WM_APP + 1;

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

// How often the window has raised itself; -1 when it does not answer.
int LateRaises(HWND hWnd);
