// How long Velmora.exe takes to hide and show windows and to scan them, under
// Wine, beside the least the platform needs for the same flips: bare loops of
// ShowWindow (what a press that waits for each flip needs) and ShowWindowAsync
// (what the window system needs at all), each over the same windows from the
// top of the Z-order down and from the bottom up.
//
// Every press pair starts with the top-most of the windows to flip in front,
// as when the user works in a window the boss must not see, and must give the
// desktop back as it was: the same stacking of those windows, the same window
// in front. A pair that does not is reported at once and fails the run.
//
// The targets set the press against the least work a press must do, round
// by round: each round runs that least work, a press pair and the least
// work again on the same windows, one after the other, and its ratio is the
// press's time over the least work's around it; the median of the rounds'
// ratios is held to the target, and their spread printed beside it. On a
// shared machine the load changes from one second to the next, more than
// the press differs from the least work: set against medians taken apart,
// whole runs came out 10 % apart.
//
//   press_bench VELMORA.EXE [RESULTS.CSV] [--quick] [--case N,M] [--rounds R] [--no-frozen]
//                              [--no-bare-loops] [--ask-every-window] [--post-hotkey] [--diagnose]
//
// --quick: N = 200, M = 100 and the frozen case, 3 rounds each; --case (one or
// more) runs those cases instead of the whole table. --no-bare-loops times
// only the press and the least work a press must do, so that many rounds fit
// in a few minutes. --ask-every-window waits on the
// flips the way this benchmark once did; --post-hotkey sends the press as a
// posted WM_HOTKEY rather than as keys; --diagnose has Wine trace Velmora's
// window messages, and looks at the frozen case closer.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchWindows.h"
#include "hiding/Desktop.h"
#include "tests/e2e/VelmoraProcess.h"
#include "tests/win32/TestWindows.h"
#include "win32/Restack.h"

namespace {

const int kFillerWindows = 200;
const int kWhitelistId = 1000;
// A frozen case's pair may wait at most this much longer for the others'
// windows than the pairs without the frozen program.
const double kFrozenAllowanceMs = 150;
// What seeing the end of a press adds to it: a message posted to Velmora
// and read back.
const double kIdleAllowanceMs = 50;

int g_nRounds = 5;
bool g_bBareLoops = true;
bool g_bPostHotKey = false;   // the press as a posted WM_HOTKEY, not as keys
bool g_bDiagnose = false;
std::vector<std::string> g_vecFailures;

void Fail(const std::string& strWhat)
{
    std::printf("\n*** FAILED: %s\n\n", strWhat.c_str());
    std::fprintf(stderr, "press_bench: FAILED: %s\n", strWhat.c_str());
    std::fflush(stdout);
    g_vecFailures.push_back(strWhat);
}

// After a press pair: the windows stacked as in vecBefore and, when hFront is
// given, hFront in front. Returns the time from dStart until both held, or -1
// (and a failure) when they did not.
double TimeUntilRestored(double dStart, const std::vector<HWND>& vecBefore, HWND hFront, const std::string& strCase)
{
    std::string strWrong = WaitUntilRestored(vecBefore, hFront);
    if (strWrong.empty())
        return NowMs() - dStart;
    Fail(strCase + ": the desktop did not come back after a press pair:" + strWrong);
    return -1;
}

void Flip(const std::vector<HWND>& vecTopFirst, bool bAsync, bool bBottomUp, int nCmdShow)
{
    std::vector<HWND> vec = vecTopFirst;
    if (bBottomUp)
        std::reverse(vec.begin(), vec.end());
    for (HWND hWnd : vec)
        bAsync ? ::ShowWindowAsync(hWnd, nCmdShow) : ::ShowWindow(hWnd, nCmdShow);
}

// The least a press must do for the same flips: a walk of the whole
// Z-order that reads each window's title, visibility and thread, and posts
// the flip of each of the windows to flip, bottom up; shown with nCmdShow.
void LeastWork(const std::vector<HWND>& vecTargets, bool bVisible, int nCmdShow)
{
    std::vector<HWND> vecOrder;
    for (HWND hWnd = ::GetTopWindow(nullptr); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        vecOrder.push_back(hWnd);
    std::vector<char> title(4096);
    for (std::size_t i = vecOrder.size(); i-- > 0;) {
        HWND hWnd = vecOrder[i];
        if (::GetWindowTextA(hWnd, title.data(), static_cast<int>(title.size())) <= 0)
            continue;
        bool bIsVisible = (::GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
        DWORD dwThread = ::GetWindowThreadProcessId(hWnd, nullptr);
        if (dwThread && bIsVisible != bVisible && std::find(vecTargets.begin(), vecTargets.end(), hWnd) != vecTargets.end())
            ::ShowWindowAsync(hWnd, bVisible ? nCmdShow : SW_HIDE);
    }
}

enum
{
    kSync,
    kAsync
};
enum
{
    kTopDown,
    kBottomUp
};
enum
{
    kHide,
    kShow
};

// One round's press pair and the least work around it: the least work's
// pair just before the press pair and just after it, one showing with
// SW_SHOWNORMAL, the other with SW_SHOWNA. The press is set against its own
// round, so that the machine's load, which changes from second to second on
// a shared machine, falls on both sides of each ratio alike. -1: not timed.
struct CRound
{
    double m_dPressHide = -1, m_dPressShow = -1;
    double m_dLeastHide[2] = {-1, -1};   // before the press pair, after it
    double m_dLeastShow[2] = {-1, -1};   // with SW_SHOWNORMAL, with SW_SHOWNA

    // The press's hide against the mean of the two hides around it: a load
    // that grows or falls steadily through the round cancels out.
    double HideRatio() const
    {
        double dSum = 0;
        int nTimed = 0;
        for (double dMs : m_dLeastHide)
            if (dMs > 0) {
                dSum += dMs;
                ++nTimed;
            }
        return m_dPressHide >= 0 && nTimed ? m_dPressHide / (dSum / nTimed) : -1;
    }
    // The press's show against the faster of the two commands' in its round.
    double ShowRatio() const
    {
        double dLeast = -1;
        for (double dMs : m_dLeastShow)
            if (dMs > 0 && (dLeast < 0 || dMs < dLeast))
                dLeast = dMs;
        return m_dPressShow >= 0 && dLeast > 0 ? m_dPressShow / dLeast : -1;
    }
};

// The middle and the spread of per-round figures: the median, the quartiles,
// the least and the most. Each middle between two figures is their mean.
struct CSpread
{
    std::vector<double> m_vecSorted;

    explicit CSpread(std::vector<double> vec)
    {
        for (double d : vec)
            if (d >= 0)
                m_vecSorted.push_back(d);
        std::sort(m_vecSorted.begin(), m_vecSorted.end());
    }
    std::size_t Count() const { return m_vecSorted.size(); }
    // The q-th quantile, 0 to 1, between the figures on either side.
    double At(double q) const
    {
        if (m_vecSorted.empty())
            return 0;
        double dPos = q * static_cast<double>(m_vecSorted.size() - 1);
        std::size_t nBelow = static_cast<std::size_t>(dPos);
        std::size_t nAbove = std::min(nBelow + 1, m_vecSorted.size() - 1);
        double dPart = dPos - static_cast<double>(nBelow);
        return m_vecSorted[nBelow] * (1 - dPart) + m_vecSorted[nAbove] * dPart;
    }
    double Median() const { return At(0.5); }
};

struct CCase
{
    int m_nWindows;
    int m_nItemsWanted;
    int m_nItems = 0;
    CStats m_hide, m_show, m_restore;
    CStats m_loop[2][2][2];   // [sync, async][top down, bottom up][hide, show]
    CStats m_least[3];        // the least work: hide, show with SW_SHOWNORMAL, with SW_SHOWNA
    std::vector<CRound> m_vecRounds;
    double m_dScanMs = 0, m_dBareScanMs = 0;

    std::string Name() const { return "N = " + std::to_string(m_nWindows) + ", M = " + std::to_string(m_nItems); }
    // The bare loop in its faster direction, median.
    double Limit(int nKind, int nFlip) const
    {
        return std::min(m_loop[nKind][kTopDown][nFlip].Median(), m_loop[nKind][kBottomUp][nFlip].Median());
    }
    // The least work, showing with the faster of the two commands, median.
    double Least(int nFlip) const { return nFlip == kHide ? m_least[0].Median() : std::min(m_least[1].Median(), m_least[2].Median()); }
    // The press against the least work of its own round, round by round.
    CSpread Ratios(int nFlip) const
    {
        std::vector<double> vec;
        for (const CRound& round : m_vecRounds)
            vec.push_back(nFlip == kHide ? round.HideRatio() : round.ShowRatio());
        return CSpread(vec);
    }
};

// Scans until the whitelist holds at least nItems titles, none of them a
// target's: the titles come from filler windows closed afterwards.
int FillWhitelist(CVelmoraProcess& velmora, int nItems)
{
    velmora.ClickScan();
    if (nItems > 0) {
        CTargets fillers(std::min(nItems, kFillerWindows), "Filler", 1);
        while (velmora.ItemCount() < nItems)
            velmora.ClickScan();
    }
    return velmora.ItemCount();
}

// The walk and the inserts a scan makes, done here into a list that is not
// drawn: what a scan cannot go below.
double BareScanMs()
{
    HWND hParent = CreateTestWindow("", false);
    HWND hList = CreateReportList(hParent);
    double dStart = NowMs();
    HWND hTop = ::GetTopWindow(::GetDesktopWindow());
    std::vector<char> title(4096);
    for (HWND hWnd = ::GetWindow(hTop, GW_HWNDNEXT); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (::GetWindowTextA(hWnd, title.data(), static_cast<int>(title.size())) > 0) {
            LVITEMA item = {};
            item.mask = LVIF_TEXT;
            item.pszText = title.data();
            ::SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    double dMs = NowMs() - dStart;
    ::DestroyWindow(hParent);
    return dMs;
}

// What Velmora was doing when a press did not flip everything in time.
std::string DescribeVelmora(const CVelmoraProcess& velmora)
{
    HWND hDialog = velmora.Dialog();
    HWND hFront = ::GetForegroundWindow();
    std::string str = std::string("; Velmora's dialog is ") + (::IsWindowVisible(hDialog) ? "visible" : "hidden") +
        (Answers(hDialog, 2000) ? " and answers" : " and does not answer") + "; in front is ";
    if (!hFront)
        return str + "none";
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hFront, &dwProcessId);
    return str + ClassName(hFront) + (dwProcessId == velmora.ProcessId() ? " of Velmora" : "");
}

// The machine's load as Linux counts it, under Wine: the last 1, 5 and 15
// minutes' load averages.
std::string LoadAverage()
{
    std::string str = "unknown";
    if (FILE* pFile = std::fopen("Z:\\proc\\loadavg", "r")) {
        char szLoad[64] = "";
        double d1 = 0, d5 = 0, d15 = 0;
        if (std::fgets(szLoad, sizeof szLoad, pFile) && std::sscanf(szLoad, "%lf %lf %lf", &d1, &d5, &d15) == 3) {
            char szOut[64];
            std::snprintf(szOut, sizeof szOut, "%.2f, %.2f, %.2f", d1, d5, d15);
            str = szOut;
        }
        std::fclose(pFile);
    }
    return str;
}

void Add(CStats& stats, double dMs)
{
    if (dMs >= 0)
        stats.m_vecMs.push_back(dMs);
}

void Press(const CVelmoraProcess& velmora);
void WaitUntilIdle(const CVelmoraProcess& velmora);

// A press that flipped nothing at all within the time limit is reported and
// sent once more, so that the run can go on; one that flipped some windows
// but not all stops the run.
double TimePress(const CVelmoraProcess& velmora, double dStart, const std::vector<HWND>& vecWindows, bool bVisible)
{
    try {
        return TimeUntil(dStart, vecWindows, bVisible);
    } catch (const std::runtime_error& e) {
        if (!AllAre(vecWindows, !bVisible))
            throw std::runtime_error(e.what() + DescribeVelmora(velmora));
        Fail(std::string("a press flipped none of the windows within 90 s, sent again") + DescribeVelmora(velmora));
    }
    WaitUntilIdle(velmora);
    Press(velmora);
    try {
        TimeUntil(NowMs(), vecWindows, bVisible);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(e.what() + DescribeVelmora(velmora));
    }
    return -1;
}

// Waits until Velmora has handled every press sent so far: a message posted
// after them, with an effect that can be read back, is handled after them.
// The list's text colour serves; it does not repaint the list.
void WaitUntilIdle(const CVelmoraProcess& velmora)
{
    HWND hList = velmora.Control(kWhitelistId);
    COLORREF crMarker = static_cast<COLORREF>(SendOrThrow(hList, LVM_GETTEXTCOLOR, 0, 0)) ^ 1;
    ::PostMessageA(hList, LVM_SETTEXTCOLOR, 0, crMarker);
    if (!WaitFor([&] { return static_cast<COLORREF>(SendOrThrow(hList, LVM_GETTEXTCOLOR, 0, 0)) == crMarker; }, 60000))
        throw std::runtime_error("Velmora did not finish a press within a minute" + DescribeVelmora(velmora));
}

void Press(const CVelmoraProcess& velmora)
{
    if (g_bPostHotKey)
        ::PostMessageA(velmora.Dialog(), WM_HOTKEY, 786, MAKELPARAM(MOD_ALT, 'Q'));
    else
        SendBossKeyInput();
}

void RunPressPair(const CVelmoraProcess& velmora, HWND hSink, const CTargets& targets, CCase& c, CRound& round)
{
    const std::vector<HWND>& vecWindows = targets.Windows();
    targets.Settle();   // new windows may still be taking their places
    std::vector<HWND> vecBefore = SettledStart(vecWindows);
    HWND hFront = vecBefore.empty() ? nullptr : vecBefore.front();

    double dStart = NowMs();
    Press(velmora);
    round.m_dPressHide = TimePress(velmora, dStart, vecWindows, false);
    Add(c.m_hide, round.m_dPressHide);
    WaitUntilIdle(velmora);
    targets.Settle();

    if (!MakeForeground(hSink))
        throw std::runtime_error("the key sink did not come to the front");
    dStart = NowMs();
    Press(velmora);
    round.m_dPressShow = TimePress(velmora, dStart, vecWindows, true);
    Add(c.m_show, round.m_dPressShow);
    double dRestored = TimeUntilRestored(dStart, vecBefore, hFront, c.Name() + ", pair " + std::to_string(c.m_show.m_vecMs.size()));
    WaitUntilIdle(velmora);
    double dReturned = NowMs();
    if (dRestored >= 0)
        c.m_restore.m_vecMs.push_back(dReturned - dStart);
    targets.Settle();
    // After the show press Velmora watches the order, a walk of the Z-order
    // every 10 ms, until its deadline at the latest: a round trip to Wine's
    // server a window, which the flips timed next would share. The watch
    // began before the press returned, so it is over by this deadline.
    WaitFor([&] { return NowMs() - dReturned >= kRestackDeadlineMs; }, kRestackDeadlineMs + 1000);
}

// The same flips by a loop here, from the same start: the top-most window
// in front for the hide, the key sink in front for the show. A loop's walk
// down the Z-order misses the windows that another program raises from
// below it to above it meanwhile, and leaves them unflipped: Velmora's watch
// over the order did, while it still ran during the loops (one window, or
// every window of one program from some point on, in about one round in
// four), and so does a program that carries out the activation of a show
// late; so each hide starts from a stacking that has held still. A loop
// that misses windows all the same is reported and left out of the figures,
// and does not fail the run; it is given up after a deadline well beyond any
// loop's time (the slowest, ShowWindow showing 500 windows, takes about 14 s).
const double kLoopDeadlineMs = 30000;
std::vector<std::string> g_vecLoopFailures;

double TimeLoop(const std::string& strLoop, double dStart, const std::vector<HWND>& vecWindows, bool bVisible)
{
    try {
        return TimeUntil(dStart, vecWindows, bVisible, kLoopDeadlineMs);
    } catch (const std::runtime_error& e) {
        // Reported, and the windows put right, so that the run goes on.
        std::string strWhat = std::string(e.what()) + " (" + strLoop + ")";
        std::printf("\n  (left out: %s)\n\n", strWhat.c_str());
        g_vecLoopFailures.push_back(strWhat);
        for (HWND hWnd : vecWindows)
            ::ShowWindow(hWnd, bVisible ? SW_SHOWNORMAL : SW_HIDE);
        return -1;
    }
}

std::string LoopName(int nKind, int nOrder)
{
    return std::string("bare ") + (nKind == kAsync ? "ShowWindowAsync" : "ShowWindow") + " loop, " +
        (nOrder == kBottomUp ? "bottom up" : "top down");
}

void RunBareLoops(HWND hSink, const CTargets& targets, CCase& c)
{
    const std::vector<HWND>& vecWindows = targets.Windows();
    for (int nKind : {kSync, kAsync}) {
        for (int nOrder : {kTopDown, kBottomUp}) {
            std::vector<HWND> vecOrder = SettledStart(vecWindows);
            double dStart = NowMs();
            Flip(vecOrder, nKind == kAsync, nOrder == kBottomUp, SW_HIDE);
            Add(c.m_loop[nKind][nOrder][kHide], TimeLoop(LoopName(nKind, nOrder), dStart, vecWindows, false));
            targets.Settle();

            if (!MakeForeground(hSink))
                throw std::runtime_error("the key sink did not come to the front");
            vecOrder = InZOrder(vecWindows);
            dStart = NowMs();
            Flip(vecOrder, nKind == kAsync, nOrder == kBottomUp, SW_SHOWNORMAL);
            Add(c.m_loop[nKind][nOrder][kShow], TimeLoop(LoopName(nKind, nOrder), dStart, vecWindows, true));
            targets.Settle();
        }
    }
}

// The least work's pair, from the same starts as a press pair's: nShow 1
// shows with SW_SHOWNORMAL, 2 with SW_SHOWNA. Gives the hide's time.
double RunLeastWork(HWND hSink, const CTargets& targets, CCase& c, int nShow, CRound& round)
{
    const std::vector<HWND>& vecWindows = targets.Windows();
    targets.Settle();
    SettledStart(vecWindows);
    double dStart = NowMs();
    LeastWork(vecWindows, false, SW_HIDE);
    double dHide = TimeLoop("least work, hide", dStart, vecWindows, false);
    Add(c.m_least[0], dHide);
    targets.Settle();
    if (!MakeForeground(hSink))
        throw std::runtime_error("the key sink did not come to the front");
    dStart = NowMs();
    LeastWork(vecWindows, true, nShow == 1 ? SW_SHOWNORMAL : SW_SHOWNA);
    round.m_dLeastShow[nShow - 1] =
        TimeLoop(nShow == 1 ? "least work, show with SW_SHOWNORMAL" : "least work, show with SW_SHOWNA", dStart, vecWindows, true);
    Add(c.m_least[nShow], round.m_dLeastShow[nShow - 1]);
    targets.Settle();
    return dHide;
}

// A round: the least work, the press pair, the least work again, on the same
// windows one after the other (the two show commands take turns at which
// comes first), then the bare loops.
void RunRound(const CVelmoraProcess& velmora, HWND hSink, const CTargets& targets, CCase& c, int nRound)
{
    CRound round;
    int nFirstShow = nRound % 2 == 0 ? 1 : 2;
    round.m_dLeastHide[0] = RunLeastWork(hSink, targets, c, nFirstShow, round);
    RunPressPair(velmora, hSink, targets, c, round);
    round.m_dLeastHide[1] = RunLeastWork(hSink, targets, c, 3 - nFirstShow, round);
    c.m_vecRounds.push_back(round);
    std::printf("  round %2d: hide: least work %5.0f, press %5.0f, least work %5.0f ms: %.2f; "
                "show: press %5.0f, least work %5.0f / %5.0f ms: %.2f\n",
                nRound, round.m_dLeastHide[0], round.m_dPressHide, round.m_dLeastHide[1], round.HideRatio(), round.m_dPressShow,
                round.m_dLeastShow[0], round.m_dLeastShow[1], round.ShowRatio());
    std::fflush(stdout);
    if (g_bBareLoops)
        RunBareLoops(hSink, targets, c);
}

void RunCase(const std::string& strExe, CCase& c)
{
    if (g_bDiagnose)   // Wine's trace of the window messages, from Velmora alone
        ::SetEnvironmentVariableA("WINEDEBUG", "+timestamp,+tid,+msg,+win");
    CVelmoraProcess velmora(strExe);
    if (g_bDiagnose)
        ::SetEnvironmentVariableA("WINEDEBUG", "-all");
    if (!velmora.WaitForDialog())
        throw std::runtime_error("Velmora did not come up");
    HWND hSink = CreateKeySink();
    c.m_nItems = FillWhitelist(velmora, c.m_nItemsWanted);
    if (c.m_nItemsWanted == 0) {
        std::printf("(whitelist of an empty desktop:");
        for (const std::string& strItem : velmora.Items())
            std::printf(" \"%s\"", strItem.c_str());
        std::printf(")\n");
    }
    CTargets targets(c.m_nWindows, "Target");

    // Press pairs and loops take turns, so that a drift of the machine's
    // speed falls on both alike. The dialog stays put during the loops: its
    // own flip is left out of the limits.
    std::printf("%s, load average %s:\n", c.Name().c_str(), LoadAverage().c_str());
    for (int r = 0; r < g_nRounds; ++r)
        RunRound(velmora, hSink, targets, c, r);
    std::printf("  load average now %s\n", LoadAverage().c_str());
    double dStart = NowMs();
    velmora.ClickScan();
    c.m_dScanMs = NowMs() - dStart;
    c.m_dBareScanMs = BareScanMs();
    ::DestroyWindow(hSink);
}

// One program of five stops answering: how much later are the others' windows
// hidden than without it? The user works in the top-most of the others'
// windows; the frozen program's windows lie above the others'.
// Whether the frozen case met its target; printed with the others at the end.
std::string g_strFrozenVerdict;

void RunFrozen(const std::string& strExe, FILE* pCsv)
{
    const int kWindows = 100;
    if (g_bDiagnose)   // Wine's trace of the window messages, from Velmora alone
        ::SetEnvironmentVariableA("WINEDEBUG", "+timestamp,+tid,+msg,+win");
    CVelmoraProcess velmora(strExe);
    if (g_bDiagnose)
        ::SetEnvironmentVariableA("WINEDEBUG", "-all");
    if (!velmora.WaitForDialog())
        throw std::runtime_error("Velmora did not come up");
    HWND hSink = CreateKeySink();
    FillWhitelist(velmora, 1000);
    CTargets targets(kWindows, "Target");
    CTargets frozen(20, "Frozen", 1);
    const std::vector<HWND>& vecWindows = targets.Windows();
    CStats plain, withFrozen, plainShow, withFrozenShow;
    CStats overAfter;   // from the others' windows hidden to the end of the press, with the frozen program
    std::printf("\nOne program of five frozen for 6 s, %d windows of the others, whitelist of 1000:\n", kWindows);
    if (g_bDiagnose) {
        std::printf("  the Z-order, top first, but the targets:\n");
        for (HWND hWnd = ::GetTopWindow(nullptr); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
            char szTitle[256] = "";
            ::GetWindowTextA(hWnd, szTitle, sizeof szTitle);
            if (std::strncmp(szTitle, "Target", 6) == 0)
                continue;
            DWORD dwPid = 0;
            ::GetWindowThreadProcessId(hWnd, &dwPid);
            std::printf("    %p pid %lu %s %s \"%s\"\n", static_cast<void*>(hWnd), dwPid, ::IsWindowVisible(hWnd) ? "visible" : "hidden ",
                        ClassName(hWnd).c_str(), szTitle);
        }
    }
    for (int r = 0; r < g_nRounds; ++r) {
        for (bool bFrozen : {false, true}) {
            targets.Settle();
            frozen.Settle();   // it may still be carrying out what it was left while frozen
            std::vector<HWND> vecBefore = SettledStart(vecWindows);
            if (bFrozen) {
                frozen.Host(0).Freeze(6000);
                ::Sleep(300);   // the host takes the request and stops
            }
            double dStart = NowMs();
            Press(velmora);
            if (g_bDiagnose) {
                ::Sleep(1500);
                std::string strLeft;
                for (HWND hWnd : vecWindows)
                    if (::IsWindowVisible(hWnd))
                        strLeft += " \"" + WindowText(hWnd) + "\"";
                HWND hFront = ::GetForegroundWindow();
                char szFront[128] = "";
                ::GetWindowTextA(hFront, szFront, sizeof szFront);
                std::printf("    after 1.5 s still visible:%s; in front \"%s\"\n", strLeft.c_str(), szFront);
            }
            double dHide = TimePress(velmora, dStart, vecWindows, false);
            Add(bFrozen ? withFrozen : plain, dHide);
            WaitUntilIdle(velmora);
            if (bFrozen && dHide >= 0)
                overAfter.m_vecMs.push_back(NowMs() - dStart - dHide);
            targets.Settle();
            if (!MakeForeground(hSink))
                throw std::runtime_error("the key sink did not come to the front");
            dStart = NowMs();
            Press(velmora);
            double dShow = TimePress(velmora, dStart, vecWindows, true);
            Add(bFrozen ? withFrozenShow : plainShow, dShow);
            std::printf("  round %d, %-11s: hide %5.0f ms, show %5.0f ms\n", r, bFrozen ? "one frozen" : "none frozen", dHide, dShow);
            std::fflush(stdout);
            // When the frozen program wakes it carries out the commands left
            // with it, and the last, a show, activates its window: the front
            // is checked only where no program was frozen.
            TimeUntilRestored(dStart, vecBefore, bFrozen ? nullptr : vecBefore.front(),
                              std::string("frozen case, round ") + std::to_string(r) + (bFrozen ? ", one frozen" : ", none frozen"));
            WaitUntilIdle(velmora);
            targets.Settle();
            if (bFrozen && !WaitFor([&] { return Answers(frozen.Windows()[0], 100) && AllAre(frozen.Windows(), true); }, 30000))
                throw std::runtime_error("the frozen program did not come back");
        }
    }
    double dLimit = plain.Median() + kFrozenAllowanceMs;
    int nWithin = 0;
    for (double dMs : withFrozen.m_vecMs)
        nWithin += dMs <= dLimit ? 1 : 0;
    std::printf("  hide press without it %.0f ms (%.0f-%.0f), with it %.0f ms (%.0f-%.0f); "
                "show press without it %.0f ms, with it %.0f ms\n",
                plain.Median(), plain.Min(), plain.Max(), withFrozen.Median(), withFrozen.Min(), withFrozen.Max(), plainShow.Median(),
                withFrozenShow.Median());
    std::printf("  within %.0f ms (without it + %.0f): %d of %d presses\n", dLimit, kFrozenAllowanceMs, nWithin,
                static_cast<int>(withFrozen.m_vecMs.size()));
    // The press gives the frozen program up one answering time limit after
    // its flips were left with it, at the latest: the others' are done by
    // then. What the benchmark adds to see the end is a message round trip.
    double dOverLimit = kAnswerTimeoutMs + kIdleAllowanceMs;
    int nOverWithin = 0;
    for (double dMs : overAfter.m_vecMs)
        nOverWithin += dMs <= dOverLimit ? 1 : 0;
    std::printf("  the press over after the others' windows were hidden: median %.0f ms (%.0f-%.0f), "
                "within %.0f ms in %d of %d\n",
                overAfter.Median(), overAfter.Min(), overAfter.Max(), dOverLimit, nOverWithin, static_cast<int>(overAfter.m_vecMs.size()));
    char szVerdict[240];
    std::snprintf(szVerdict, sizeof szVerdict,
                  "frozen program: %d of %d hide presses within %.0f ms, %d of %d over within %.0f ms after the others: %s", nWithin,
                  static_cast<int>(withFrozen.m_vecMs.size()), dLimit, nOverWithin, static_cast<int>(overAfter.m_vecMs.size()), dOverLimit,
                  nWithin == static_cast<int>(withFrozen.m_vecMs.size()) && nOverWithin == static_cast<int>(overAfter.m_vecMs.size())
                      ? "met"
                      : "NOT MET");
    g_strFrozenVerdict = szVerdict;
    if (pCsv) {
        std::fprintf(pCsv, "frozen,%d,1000,1000,%.1f,%.1f,%.1f,%.1f,%d,%d\n", kWindows, plain.Median(), withFrozen.Median(),
                     plainShow.Median(), withFrozenShow.Median(), nWithin, static_cast<int>(withFrozen.m_vecMs.size()));
        std::size_t nRounds = std::min(std::min(plain.m_vecMs.size(), withFrozen.m_vecMs.size()),
                                       std::min(plainShow.m_vecMs.size(), withFrozenShow.m_vecMs.size()));
        for (std::size_t i = 0; i < nRounds; ++i)
            std::fprintf(pCsv, "frozen_round,%d,1000,1000,%.1f,%.1f,%.1f,%.1f\n", static_cast<int>(i), plain.m_vecMs[i],
                         withFrozen.m_vecMs[i], plainShow.m_vecMs[i], withFrozenShow.m_vecMs[i]);
    }
    ::DestroyWindow(hSink);
}

// A press against the least work a press must do, for these cases: the show
// with its restack and front included.
const double kMaxHideToLeast = 1.05;
const double kMaxShowToLeast = 1.25;

bool IsTargetCase(const CCase& c)
{
    return c.m_nWindows >= 50 && (c.m_nItemsWanted == 100 || c.m_nItemsWanted == 1000);
}

void PrintRatios(const char* pszFlip, const CSpread& spread, const std::vector<CRound>& vecRounds, int nFlip)
{
    std::printf("  %-16s %s / least work, round by round:", "", pszFlip);
    for (const CRound& round : vecRounds) {
        double d = nFlip == kHide ? round.HideRatio() : round.ShowRatio();
        if (d >= 0)
            std::printf(" %.2f", d);
        else
            std::printf(" -");
    }
    std::printf("\n  %-16s   median %.3f, quartiles %.3f-%.3f, min-max %.3f-%.3f, %d rounds\n", "", spread.Median(), spread.At(0.25),
                spread.At(0.75), spread.At(0), spread.At(1), static_cast<int>(spread.Count()));
}

// The targets hold for the median of the per-round ratios: each press set
// against the least work done just before and after it.
void PrintTargets(const std::vector<CCase>& vecCases)
{
    std::printf("\nTargets:\n");
    for (const CCase& c : vecCases) {
        if (!IsTargetCase(c))
            continue;
        CSpread hide = c.Ratios(kHide), show = c.Ratios(kShow);
        bool bMet = hide.Count() && show.Count() && hide.Median() <= kMaxHideToLeast && show.Median() <= kMaxShowToLeast;
        std::printf("  %-16s press / least work, median of the rounds: hide %.2f (at most %.2f), show %.2f (at most %.2f): %s\n",
                    c.Name().c_str(), hide.Median(), kMaxHideToLeast, show.Median(), kMaxShowToLeast, bMet ? "met" : "NOT MET");
        PrintRatios("hide", hide, c.m_vecRounds, kHide);
        PrintRatios("show", show, c.m_vecRounds, kShow);
        std::printf("  %-16s medians: press hide %.1f ms, show %.1f ms; least work hide %.1f ms, show %.1f ms (SW_SHOWNORMAL %.1f, "
                    "SW_SHOWNA %.1f)\n",
                    "", c.m_hide.Median(), c.m_show.Median(), c.Least(kHide), c.Least(kShow), c.m_least[1].Median(), c.m_least[2].Median());
        if (g_bBareLoops)
            std::printf("  %-16s against the faster bare ShowWindowAsync loop: hide %.2f, show %.2f\n", "",
                        c.m_hide.Median() / c.Limit(kAsync, kHide), c.m_show.Median() / c.Limit(kAsync, kShow));
    }
    if (!g_strFrozenVerdict.empty())
        std::printf("  %s\n", g_strFrozenVerdict.c_str());
    std::printf("  stacking and window in front back after every press pair: %s\n", g_vecFailures.empty() ? "met" : "NOT MET");
    if (!g_vecLoopFailures.empty())
        std::printf("  loops left out, their windows not all flipped within %.0f s: %d\n", kLoopDeadlineMs / 1000,
                    static_cast<int>(g_vecLoopFailures.size()));
}

struct CCaseSize
{
    int m_nItems;
    int m_nWindows;
};

void PrintHeader()
{
    std::printf("%5s %6s | %-20s %-20s %7s | %-13s %-13s %-13s %-13s | %-6s %-6s %-6s %-6s | %6s %6s\n", "N", "M", "press hide",
                "press show", "done", "sync hide", "sync show", "async hide", "async show", "hide/", "show/", "hide/", "show/", "scan",
                "bare");
    std::printf("%5s %6s | %-20s %-20s %7s | %6s %6s %6s %6s %6s %6s %6s %6s | %-6s %-6s %-6s %-6s |\n", "", "", "median (min-max)",
                "median (min-max)", "", "down", "up", "down", "up", "down", "up", "down", "up", "sync", "sync", "async", "async");
}

void PrintCase(const CCase& c, FILE* pCsv)
{
    const CStats(&l)[2][2][2] = c.m_loop;
    std::printf("%5d %6d | %6.0f (%5.0f-%5.0f) %6.0f (%5.0f-%5.0f) %7.0f | %6.0f %6.0f %6.0f %6.0f %6.0f %6.0f %6.0f "
                "%6.0f | %6.2f %6.2f %6.2f %6.2f | %6.1f %6.1f\n",
                c.m_nWindows, c.m_nItems, c.m_hide.Median(), c.m_hide.Min(), c.m_hide.Max(), c.m_show.Median(), c.m_show.Min(),
                c.m_show.Max(), c.m_restore.Median(), l[kSync][kTopDown][kHide].Median(), l[kSync][kBottomUp][kHide].Median(),
                l[kSync][kTopDown][kShow].Median(), l[kSync][kBottomUp][kShow].Median(), l[kAsync][kTopDown][kHide].Median(),
                l[kAsync][kBottomUp][kHide].Median(), l[kAsync][kTopDown][kShow].Median(), l[kAsync][kBottomUp][kShow].Median(),
                c.m_hide.Median() / c.Limit(kSync, kHide), c.m_show.Median() / c.Limit(kSync, kShow),
                c.m_hide.Median() / c.Limit(kAsync, kHide), c.m_show.Median() / c.Limit(kAsync, kShow), c.m_dScanMs, c.m_dBareScanMs);
    std::fflush(stdout);
    if (!pCsv)
        return;
    std::fprintf(pCsv, "press,%d,%d,%d,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f", c.m_nWindows, c.m_nItemsWanted, c.m_nItems, c.m_hide.Median(),
                 c.m_show.Median(), c.Limit(kSync, kHide), c.Limit(kSync, kShow), c.Limit(kAsync, kHide), c.Limit(kAsync, kShow),
                 c.m_restore.Median());
    for (int nKind : {kSync, kAsync})
        for (int nOrder : {kTopDown, kBottomUp})
            for (int nFlip : {kHide, kShow})
                std::fprintf(pCsv, ",%.1f", l[nKind][nOrder][nFlip].Median());
    std::fprintf(pCsv, ",%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f\n", c.m_hide.Min(), c.m_hide.Max(), c.m_show.Min(), c.m_show.Max(),
                 c.m_dScanMs, c.m_dBareScanMs, c.m_restore.Min(), c.m_restore.Max());
    for (std::size_t i = 0; i < c.m_vecRounds.size(); ++i) {
        const CRound& r = c.m_vecRounds[i];
        std::fprintf(pCsv, "round,%d,%d,%d,%d,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.3f,%.3f\n", c.m_nWindows, c.m_nItemsWanted, c.m_nItems,
                     static_cast<int>(i), r.m_dLeastHide[0], r.m_dPressHide, r.m_dLeastHide[1], r.m_dPressShow, r.m_dLeastShow[0],
                     r.m_dLeastShow[1], r.HideRatio(), r.ShowRatio());
    }
    std::fflush(pCsv);
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: press_bench VELMORA.EXE [RESULTS.CSV] [--quick] [--case N,M] [--rounds R] [--no-frozen] "
                     "[--no-bare-loops]\n");
        return 2;
    }
    std::string strExe = ToWindowsPath(argv[1]);
    bool bQuick = false, bFrozen = true;
    std::vector<CCaseSize> vecChosen;
    FILE* pCsv = nullptr;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            bQuick = true;
        else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) {
            CCaseSize size = {0, 0};
            if (std::sscanf(argv[++i], "%d,%d", &size.m_nWindows, &size.m_nItems) == 2)
                vecChosen.push_back(size);
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            g_nRounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--post-hotkey") == 0)
            g_bPostHotKey = true;
        else if (std::strcmp(argv[i], "--ask-every-window") == 0)
            g_bAskEveryWindow = true;
        else if (std::strcmp(argv[i], "--diagnose") == 0)
            g_bDiagnose = true;
        else if (std::strcmp(argv[i], "--no-frozen") == 0)
            bFrozen = false;
        else if (std::strcmp(argv[i], "--no-bare-loops") == 0)
            g_bBareLoops = false;
        else if (!(pCsv = std::fopen(argv[i], "w")))
            std::fprintf(stderr, "press_bench: cannot write %s\n", argv[i]);
    }
    if (pCsv)
        std::fprintf(pCsv,
                     "case,windows,items_wanted,items,hide,show,sync_hide,sync_show,async_hide,async_show,show_done,"
                     "sync_down_hide,sync_down_show,sync_up_hide,sync_up_show,"
                     "async_down_hide,async_down_show,async_up_hide,async_up_show,"
                     "hide_min,hide_max,show_min,show_max,scan,bare_scan,show_done_min,show_done_max\n"
                     "# and a row a round: round,windows,items_wanted,items,round,least_hide_before,hide,least_hide_after,show,"
                     "least_show_normal,least_show_na,hide_ratio,show_ratio\n");

    // The targets' cases (whitelists of about 100 and 1,000 at 50 to 500
    // windows), and the ends of the range where they cost little.
    std::vector<CCaseSize> vecCases = {{0, 10},    {100, 10},   {100, 50},   {100, 200},  {100, 500},
                                       {1000, 50}, {1000, 200}, {1000, 500}, {10000, 100}};
    if (bQuick) {
        g_nRounds = std::min(g_nRounds, 3);
        vecCases = {{100, 200}};
    }
    if (!vecChosen.empty())
        vecCases = vecChosen;
    std::printf("Medians of %d rounds, ms. Loops: \"down\" from the top of the Z-order, \"up\" from the bottom; the "
                "ratios are to the faster direction.\n",
                g_nRounds);
    std::vector<CCase> vecDone;
    try {
        for (const CCaseSize& size : vecCases) {
            CCase c;
            c.m_nWindows = size.m_nWindows;
            c.m_nItemsWanted = size.m_nItems;
            RunCase(strExe, c);
            PrintHeader();
            PrintCase(c, pCsv);
            vecDone.push_back(c);
        }
        if (bFrozen)
            RunFrozen(strExe, pCsv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "press_bench: %s\n", e.what());
        return 1;
    }
    if (pCsv)
        std::fclose(pCsv);
    PrintTargets(vecDone);
    if (!g_vecFailures.empty()) {
        std::printf("\n*** %d press pair(s) did not give the desktop back as it was; see above.\n", static_cast<int>(g_vecFailures.size()));
        return 1;
    }
    return 0;
}
