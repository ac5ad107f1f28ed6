// Where a press's time goes. The boss key's own code runs here, in this
// process, on the real USER32 through a desktop that times every call, with a
// real "SysListView32" as the whitelist, against the windows of 4 helper
// programs; beside it, bare ShowWindow loops over the same windows in both
// directions, timed call by call the same way.
//
//   press_parts_bench [RESULTS.TXT] [--quick] [--load] [--frozen]
//
// --quick: one case, 3 rounds; --frozen: the frozen program's case alone.
// --load keeps every processor busy with spinning threads meanwhile, to see
// how often a program that answers misses the press's time limit for the
// answer and has its windows flipped without waiting.

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchWindows.h"
#include "TimedDesktop.h"
#include "hiding/BossKey.h"
#include "hiding/Scan.h"
#include "tests/e2e/VelmoraProcess.h"
#include "tests/win32/TestWindows.h"
#include "win32/ListViewWhitelist.h"
#include "win32/Win32Desktop.h"

namespace {

int g_nRounds = 5;
int g_nFailures = 0;
FILE* g_pOut = nullptr;
volatile bool g_bLoad = false;

// Prints to the console and to the results file.
void Print(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::vprintf(pszFormat, args);
    va_end(args);
    if (g_pOut) {
        va_start(args, pszFormat);
        std::vfprintf(g_pOut, pszFormat, args);
        va_end(args);
    }
    std::fflush(stdout);
}

class CBenchDesktop : public CWin32Desktop
{
public:
    void ShowMessage(const char*) override {}
};

// One kind of press (hide or show) over the rounds: the parts' sums per
// press, and every single flip.
struct CPressParts
{
    CStats m_total;       // until the press returned
    CStats m_untilDone;   // until every window was flipped
    CStats m_untilWatched;   // until the watch over the order after a show ended
    CStats m_looks;          // the watch's looks, summed a press
    std::size_t m_nLooks = 0;
    CStats m_parts[kPartCount];
    CStats m_rest;    // what none of the parts account for
    CStats m_flips;   // each ShowWindow of another program's window
    std::size_t m_nCalls[kPartCount] = {};
    int m_nQuestions = 0;
    int m_nUnanswered = 0;
};

struct CLoop
{
    CStats m_total;
    CStats m_flips;
};

// The watch over the order that a show press leaves, looked after as the
// dialog does: a look at each tick of a timer of this thread, which goes on
// while the benchmark waits for the flips.
class CWatchTimer
{
public:
    CWatchTimer(CWin32Desktop& desktop, CPressParts& parts) : m_nTimer(0)
    {
        s_pDesktop = &desktop;
        s_pParts = &parts;
        s_dLooksMs = 0;
        if (desktop.IsRestacking())
            m_nTimer = ::SetTimer(nullptr, 0, kRestackLookMs, &CWatchTimer::OnTick);
    }
    ~CWatchTimer()
    {
        if (m_nTimer)
            ::KillTimer(nullptr, m_nTimer);
        s_pDesktop = nullptr;
    }
    CWatchTimer(const CWatchTimer&) = delete;
    CWatchTimer& operator=(const CWatchTimer&) = delete;

    // Until the watch is over, which its deadline bounds; the looks' sum.
    double WaitUntilOver()
    {
        while (s_pDesktop->IsRestacking()) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kRestackLookMs, QS_ALLINPUT);
            PumpMessages();
        }
        return s_dLooksMs;
    }

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!s_pDesktop || !s_pDesktop->IsRestacking())
            return;
        double dStart = NowMs();
        s_pDesktop->KeepRestacked();
        s_dLooksMs += NowMs() - dStart;
        ++s_pParts->m_nLooks;
    }

    UINT_PTR m_nTimer;
    static CWin32Desktop* s_pDesktop;
    static CPressParts* s_pParts;
    static double s_dLooksMs;
};

CWin32Desktop* CWatchTimer::s_pDesktop = nullptr;
CPressParts* CWatchTimer::s_pParts = nullptr;
double CWatchTimer::s_dLooksMs = 0;

void RunPress(CBossKey& bossKey, CWin32Desktop& win32, CTimedDesktop& desktop, CWhitelist& whitelist, WindowHandle hDialog,
              const std::vector<HWND>& vecWindows, bool bHide, CPressParts& parts)
{
    desktop.Reset();
    win32.EndRestack();   // as the dialog does before each press
    double dStart = NowMs();
    bossKey.OnHotKey(desktop, whitelist, hDialog);
    double dTotal = NowMs() - dStart;
    CWatchTimer watch(win32, parts);
    parts.m_total.m_vecMs.push_back(dTotal);
    parts.m_untilDone.m_vecMs.push_back(TimeUntil(dStart, vecWindows, !bHide));
    if (!bHide) {
        parts.m_looks.m_vecMs.push_back(watch.WaitUntilOver());
        parts.m_untilWatched.m_vecMs.push_back(NowMs() - dStart);
    }
    double dRest = dTotal;
    for (int nPart = 0; nPart < kPartCount; ++nPart) {
        const CStats& part = desktop.Part(nPart);
        parts.m_parts[nPart].m_vecMs.push_back(part.Sum());
        parts.m_nCalls[nPart] += part.m_vecMs.size();
        dRest -= part.Sum();
    }
    parts.m_rest.m_vecMs.push_back(dRest);
    const CStats& flips = desktop.Part(bHide ? kPartHide : kPartShow);
    parts.m_flips.m_vecMs.insert(parts.m_flips.m_vecMs.end(), flips.m_vecMs.begin(), flips.m_vecMs.end());
    parts.m_nQuestions += static_cast<int>(desktop.Part(kPartAnswer).m_vecMs.size());
    parts.m_nUnanswered += desktop.Unanswered();
}

void RunLoop(const std::vector<HWND>& vecWindows, bool bBottomUp, int nCmdShow, CLoop& loop)
{
    std::vector<HWND> vec = InZOrder(vecWindows);
    if (bBottomUp)
        std::reverse(vec.begin(), vec.end());
    double dStart = NowMs();
    for (HWND hWnd : vec) {
        double dCall = NowMs();
        ::ShowWindow(hWnd, nCmdShow);
        loop.m_flips.m_vecMs.push_back(NowMs() - dCall);
    }
    loop.m_total.m_vecMs.push_back(NowMs() - dStart);
}

void PrintPressRow(const char* pszName, double dHide, double dShow)
{
    Print("  %-34s %10.1f %10.1f\n", pszName, dHide, dShow);
}

void RunCase(int nWindows, int nItems)
{
    // The dialog's stand-in: a topmost window of this process, with the list.
    HWND hDialog = CreateTestWindow("Velmora parts bench", true, nullptr, WS_EX_TOPMOST);
    HWND hList = CreateReportList(hDialog);
    CListViewWhitelist list(hList);
    CBenchDesktop win32;
    ScanWhitelist(win32, list, FromHwnd(hDialog));   // what the desktop holds besides the windows to flip
    for (int i = 0; i < nItems; ++i)
        list.InsertAtFront(("Filler " + std::to_string(i)).c_str());
    HWND hSink = CreateTestWindow("", true);
    CTargets targets(nWindows, "Target");
    const std::vector<HWND>& vecWindows = targets.Windows();

    CTimedDesktop desktop(win32, FromHwnd(hDialog));
    CTimedWhitelist whitelist(list, desktop.Part(kPartFind));
    CBossKey bossKey;
    CPressParts hide, show;
    CLoop loops[2][2];   // [top down, bottom up][hide, show]
    int nNotRestored = 0;
    for (int r = 0; r < g_nRounds; ++r) {
        targets.Settle();   // new windows may still be taking their places
        std::vector<HWND> vecBefore = SettledStart(vecWindows);
        RunPress(bossKey, win32, desktop, whitelist, FromHwnd(hDialog), vecWindows, true, hide);
        targets.Settle();
        PutInFront(hSink);
        RunPress(bossKey, win32, desktop, whitelist, FromHwnd(hDialog), vecWindows, false, show);
        std::string strWrong = WaitUntilRestored(vecBefore, vecBefore.front());
        if (!strWrong.empty()) {
            Print("  press pair %d did not give the desktop back:%s\n", r, strWrong.c_str());
            ++nNotRestored;
        }
        targets.Settle();
        for (int nOrder = 0; nOrder < 2; ++nOrder) {
            PutInFront(InZOrder(vecWindows).front());
            RunLoop(vecWindows, nOrder == 1, SW_HIDE, loops[nOrder][0]);
            targets.Settle();
            PutInFront(hSink);
            RunLoop(vecWindows, nOrder == 1, SW_SHOWNORMAL, loops[nOrder][1]);
            targets.Settle();
        }
    }

    Print("\nN = %d over %d programs, whitelist of %d; medians of %d presses, ms%s\n", nWindows, kHosts, nItems, g_nRounds,
          g_bLoad ? "; every processor kept busy" : "");
    Print("  %-34s %10s %10s\n", "", "hide", "show");
    PrintPressRow("press, until it returned", hide.m_total.Median(), show.m_total.Median());
    PrintPressRow("press, until every window flipped", hide.m_untilDone.Median(), show.m_untilDone.Median());
    // A hide press leaves no watch.
    Print("  %-34s %10s %10.1f\n", "the watch over the order, until over", "-", show.m_untilWatched.Median());
    char szLooks[64];
    std::snprintf(szLooks, sizeof szLooks, "  its looks (%u a press)", static_cast<unsigned>(show.m_nLooks / g_nRounds));
    Print("  %-34s %10s %10.1f\n", szLooks, "-", show.m_looks.Median());
    for (int nPart = 0; nPart < kPartCount; ++nPart) {
        if (hide.m_nCalls[nPart] + show.m_nCalls[nPart] == 0)
            continue;
        char szName[64];
        std::snprintf(szName, sizeof szName, "  %s (%u+%u calls)", PartName(nPart), static_cast<unsigned>(hide.m_nCalls[nPart] / g_nRounds),
                      static_cast<unsigned>(show.m_nCalls[nPart] / g_nRounds));
        PrintPressRow(szName, hide.m_parts[nPart].Median(), show.m_parts[nPart].Median());
    }
    PrintPressRow("  the rest (the press's own code)", hide.m_rest.Median(), show.m_rest.Median());
    PrintPressRow("  one flip in the press, median", hide.m_flips.Median(), show.m_flips.Median());
    PrintPressRow("  one flip in the press, max", hide.m_flips.Max(), show.m_flips.Max());
    const char* const apszOrders[2] = {"top down", "bottom up"};
    for (int nOrder = 0; nOrder < 2; ++nOrder) {
        std::string strName = std::string("bare ShowWindow loop, ") + apszOrders[nOrder];
        PrintPressRow(strName.c_str(), loops[nOrder][0].m_total.Median(), loops[nOrder][1].m_total.Median());
        PrintPressRow("  one flip, median", loops[nOrder][0].m_flips.Median(), loops[nOrder][1].m_flips.Median());
        PrintPressRow("  one flip, max", loops[nOrder][0].m_flips.Max(), loops[nOrder][1].m_flips.Max());
    }
    Print("  answer questions: %d, not answered within %u ms: %d (hide presses), %d (show presses)\n",
          hide.m_nQuestions + show.m_nQuestions, kAnswerTimeoutMs, hide.m_nUnanswered, show.m_nUnanswered);
    Print("  press pairs that did not give the stacking and the front back: %d of %d\n", nNotRestored, g_nRounds);
    g_nFailures += nNotRestored;
    ::DestroyWindow(hSink);
    ::DestroyWindow(hDialog);
}

void PrintSlowCalls(const CTimedDesktop& desktop)
{
    for (const CTimedDesktop::CSlowCall& call : desktop.SlowCalls()) {
        char szTitle[128] = "";
        if (call.m_hWnd)   // read without asking the window's program
            ::GetWindowTextA(ToHwnd(call.m_hWnd), szTitle, sizeof szTitle);
        Print("      at %6.0f ms: %s of \"%s\" took %.0f ms\n", call.m_dAtMs, PartName(call.m_nPart), szTitle, call.m_dMs);
    }
}

// One program of five stops answering for 6 s while the user works in the
// top-most of the others' windows: which calls of a press wait, and how long.
void RunFrozen()
{
    HWND hDialog = CreateTestWindow("Velmora parts bench", true, nullptr, WS_EX_TOPMOST);
    HWND hList = CreateReportList(hDialog);
    CListViewWhitelist list(hList);
    CBenchDesktop win32;
    ScanWhitelist(win32, list, FromHwnd(hDialog));
    for (int i = 0; i < 1000; ++i)
        list.InsertAtFront(("Filler " + std::to_string(i)).c_str());
    HWND hSink = CreateTestWindow("", true);
    CTargets targets(100, "Target");
    CTargets frozen(20, "Frozen", 1);
    const std::vector<HWND>& vecWindows = targets.Windows();

    CTimedDesktop desktop(win32, FromHwnd(hDialog));
    CTimedWhitelist whitelist(list, desktop.Part(kPartFind));
    CBossKey bossKey;
    Print("\nOne program of five frozen for 6 s, 100 windows of the others, whitelist of 1000: calls over %.0f ms\n",
          CTimedDesktop::kSlowCallMs);
    for (int r = 0; r < g_nRounds; ++r) {
        for (bool bFrozen : {false, true}) {
            CPressParts hide, show;
            PutInFront(InZOrder(vecWindows).front());
            if (bFrozen) {
                frozen.Host(0).Freeze(6000);
                ::Sleep(300);   // the host takes the request and stops
            }
            RunPress(bossKey, win32, desktop, whitelist, FromHwnd(hDialog), vecWindows, true, hide);
            Print("  round %d, %s: hide press %.0f ms\n", r, bFrozen ? "one frozen" : "none frozen", hide.m_total.Median());
            PrintSlowCalls(desktop);
            targets.Settle();
            PutInFront(hSink);
            RunPress(bossKey, win32, desktop, whitelist, FromHwnd(hDialog), vecWindows, false, show);
            Print("  round %d, %s: show press %.0f ms\n", r, bFrozen ? "one frozen" : "none frozen", show.m_total.Median());
            PrintSlowCalls(desktop);
            targets.Settle();
            if (bFrozen && !WaitFor([&] { return Answers(frozen.Windows()[0], 100) && AllAre(frozen.Windows(), true); }, 30000))
                throw std::runtime_error("the frozen program did not come back");
        }
    }
    ::DestroyWindow(hSink);
    ::DestroyWindow(hDialog);
}

DWORD WINAPI Spin(LPVOID)
{
    volatile unsigned n = 0;
    while (g_bLoad)
        n = n + 1;
    return 0;
}

}   // namespace

int main(int argc, char** argv)
{
    bool bQuick = false, bFrozenOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            bQuick = true;
        else if (std::strcmp(argv[i], "--load") == 0)
            g_bLoad = true;
        else if (std::strcmp(argv[i], "--frozen") == 0)
            bFrozenOnly = true;
        else if (!(g_pOut = std::fopen(argv[i], "w")))
            std::fprintf(stderr, "press_parts_bench: cannot write %s\n", argv[i]);
    }
    if (g_bLoad) {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        for (DWORD i = 0; i < 2 * info.dwNumberOfProcessors; ++i)
            ::CloseHandle(::CreateThread(nullptr, 0, Spin, nullptr, 0, nullptr));
    }
    struct
    {
        int m_nWindows, m_nItems;
    } cases[] = {{200, 100}, {200, 1000}, {500, 1000}};
    if (bQuick)
        g_nRounds = 3;
    try {
        for (const auto& c : cases) {
            if (bFrozenOnly)
                break;
            RunCase(c.m_nWindows, c.m_nItems);
            if (bQuick)
                break;
        }
        RunFrozen();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "press_parts_bench: %s\n", e.what());
        return 1;
    }
    g_bLoad = false;
    if (g_pOut)
        std::fclose(g_pOut);
    if (g_nFailures) {
        std::printf("\n*** %d press pair(s) did not give the desktop back as it was.\n", g_nFailures);
        return 1;
    }
    return 0;
}
