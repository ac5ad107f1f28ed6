#pragma once
// What the benchmarks under Wine share: a clock, medians, windows of a few
// helper programs, and waiting on them as cheaply as the timings need.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/win32/TestWindows.h"

const int kHosts = 4;
// How long a stacking and front that come back may take to settle after the
// last window is shown.
const DWORD kRestoreDeadlineMs = 5000;

double NowMs();

struct CStats
{
    std::vector<double> m_vecMs;

    double Median() const;
    double Min() const;
    double Max() const;
    double Sum() const;
};

// Windows of a few programs, spread evenly.
class CTargets
{
public:
    CTargets(int nWindows, const char* pszPrefix, int nHosts = kHosts);

    const std::vector<HWND>& Windows() const { return m_vecWindows; }
    CWindowHost& Host(std::size_t n) { return *m_vecHosts.at(n); }

    // Waits until every program has handled what it was sent so far, so that
    // one measurement does not run into the tail of the one before.
    void Settle() const;

private:
    std::vector<std::unique_ptr<CWindowHost>> m_vecHosts;
    std::vector<HWND> m_vecWindows;
};

// The windows as they stand in the Z-order now, top first; hidden windows
// keep their place in it.
std::vector<HWND> InZOrder(const std::vector<HWND>& vecWindows);

bool AllAre(const std::vector<HWND>& vecWindows, bool bVisible);

// From dStart until every window shows bVisible, looked at every millisecond;
// throws after dDeadlineMs.
// With g_bAskEveryWindow each look asks after every window, as this benchmark
// once did: it shows what that costs the flips being timed.
extern bool g_bAskEveryWindow;
const double kPressDeadlineMs = 90000;
double TimeUntil(double dStart, const std::vector<HWND>& vecWindows, bool bVisible, double dDeadlineMs = kPressDeadlineMs);

// The window the user works in, made so the way a click would: active, and on
// top of the others.
void PutInFront(HWND hWnd);

// The stacking a press pair starts from: the top-most of the windows put in
// front, then their order read once it and the front have held still for a
// while. Under Wine a program carries out an earlier show's activation (of a
// bare ShowWindowAsync loop, or its own queued shows after a freeze) a little
// after it has answered a message, and raises a window then: an order read
// before that is not the one the press finds. Empty for no windows.
std::vector<HWND> SettledStart(const std::vector<HWND>& vecWindows);

// Waits, with a deadline, until the windows are stacked as in vecBefore and,
// when hFront is given, hFront is in front. Empty when they are; else what
// differs.
std::string WaitUntilRestored(const std::vector<HWND>& vecBefore, HWND hFront);
