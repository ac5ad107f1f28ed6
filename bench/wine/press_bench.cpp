// How long Velmora.exe takes to hide and show windows and to scan them, under
// Wine, beside the least the platform needs for the same flips: bare loops of
// ShowWindow (what a press that waits for each flip needs) and ShowWindowAsync
// (what the window system needs at all).
//
//   press_bench VELMORA.EXE [RESULTS.CSV] [--quick]

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/VelmoraProcess.h"
#include "tests/win32/TestWindows.h"

namespace {

const int kRounds = 5;
const int kHosts = 4;
const int kFillerWindows = 200;

double NowMs()
{
    static LARGE_INTEGER s_frequency;
    if (!s_frequency.QuadPart)
        ::QueryPerformanceFrequency(&s_frequency);
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(s_frequency.QuadPart);
}

struct CStats
{
    std::vector<double> m_vecMs;

    double Median() const
    {
        std::vector<double> vec = m_vecMs;
        std::sort(vec.begin(), vec.end());
        return vec.empty() ? 0 : vec[vec.size() / 2];
    }
    double Min() const { return m_vecMs.empty() ? 0 : *std::min_element(m_vecMs.begin(), m_vecMs.end()); }
    double Max() const { return m_vecMs.empty() ? 0 : *std::max_element(m_vecMs.begin(), m_vecMs.end()); }
};

// Windows of a few programs, spread evenly.
class CTargets
{
public:
    CTargets(int nWindows, const char* pszPrefix, int nHosts = kHosts)
    {
        for (int h = 0; h < nHosts; ++h) {
            std::vector<std::string> vecTitles;
            for (int i = h; i < nWindows; i += nHosts)
                vecTitles.push_back(std::string(pszPrefix) + " " + std::to_string(i));
            if (vecTitles.empty())
                continue;
            m_vecHosts.emplace_back(new CWindowHost(vecTitles));
            for (std::size_t i = 0; i < vecTitles.size(); ++i)
                m_vecWindows.push_back(m_vecHosts.back()->Window(i));
        }
    }

    const std::vector<HWND>& Windows() const { return m_vecWindows; }
    CWindowHost& Host(std::size_t n) { return *m_vecHosts.at(n); }

private:
    std::vector<std::unique_ptr<CWindowHost>> m_vecHosts;
    std::vector<HWND> m_vecWindows;
};

bool AllAre(const std::vector<HWND>& vecWindows, bool bVisible)
{
    for (HWND hWnd : vecWindows) {
        if ((::IsWindowVisible(hWnd) != FALSE) != bVisible)
            return false;
    }
    return true;
}

// From dStart until every window shows bVisible, looked at every millisecond.
double TimeUntil(double dStart, const std::vector<HWND>& vecWindows, bool bVisible)
{
    while (!AllAre(vecWindows, bVisible)) {
        if (NowMs() - dStart > 120000) {
            std::string strWrong;
            for (HWND hWnd : vecWindows) {
                if ((::IsWindowVisible(hWnd) != FALSE) != bVisible)
                    strWrong += " \"" + WindowText(hWnd) + "\"";
            }
            throw std::runtime_error(std::string("windows not ") + (bVisible ? "shown" : "hidden") +
                                     " after two minutes:" + strWrong);
        }
        PumpMessages();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return NowMs() - dStart;
}

void Flip(const std::vector<HWND>& vecWindows, bool bAsync, int nCmdShow)
{
    for (HWND hWnd : vecWindows)
        bAsync ? ::ShowWindowAsync(hWnd, nCmdShow) : ::ShowWindow(hWnd, nCmdShow);
}

struct CCase
{
    int m_nWindows;
    int m_nItemsWanted;
    int m_nItems = 0;
    CStats m_hide, m_show, m_syncHide, m_syncShow, m_asyncHide, m_asyncShow;
    double m_dScanMs = 0, m_dBareScanMs = 0;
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

void RunCase(const std::string& strExe, CCase& c)
{
    CVelmoraProcess velmora(strExe);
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
    const std::vector<HWND>& vecWindows = targets.Windows();

    for (int r = 0; r < kRounds; ++r) {
        double dStart = NowMs();
        PressBossKey(hSink);
        c.m_hide.m_vecMs.push_back(TimeUntil(dStart, vecWindows, false));
        dStart = NowMs();
        PressBossKey(hSink);
        c.m_show.m_vecMs.push_back(TimeUntil(dStart, vecWindows, true));
    }
    // The dialog stays put: its own flip is left out of the limits.
    for (int r = 0; r < kRounds; ++r) {
        for (bool bAsync : {false, true}) {
            double dStart = NowMs();
            Flip(vecWindows, bAsync, SW_HIDE);
            (bAsync ? c.m_asyncHide : c.m_syncHide).m_vecMs.push_back(TimeUntil(dStart, vecWindows, false));
            dStart = NowMs();
            Flip(vecWindows, bAsync, SW_SHOWNORMAL);
            (bAsync ? c.m_asyncShow : c.m_syncShow).m_vecMs.push_back(TimeUntil(dStart, vecWindows, true));
        }
    }
    double dStart = NowMs();
    velmora.ClickScan();
    c.m_dScanMs = NowMs() - dStart;
    c.m_dBareScanMs = BareScanMs();
    ::DestroyWindow(hSink);
}

// One program of five stops answering: how much later are the others' windows
// flipped than without it?
void RunFrozen(const std::string& strExe, FILE* pCsv)
{
    const int kWindows = 100;
    CVelmoraProcess velmora(strExe);
    if (!velmora.WaitForDialog())
        throw std::runtime_error("Velmora did not come up");
    HWND hSink = CreateKeySink();
    FillWhitelist(velmora, 1000);
    CTargets targets(kWindows, "Target");
    CTargets frozen(20, "Frozen", 1);
    CStats plain, withFrozen;
    for (int r = 0; r < kRounds; ++r) {
        for (bool bFrozen : {false, true}) {
            if (bFrozen) {
                frozen.Host(0).Freeze(6000);
                ::Sleep(300);   // the host takes the request and stops
            }
            double dStart = NowMs();
            PressBossKey(hSink);
            (bFrozen ? withFrozen : plain).m_vecMs.push_back(TimeUntil(dStart, targets.Windows(), false));
            std::printf("  round %d, %s: hide %.0f ms", r, bFrozen ? "one frozen" : "none frozen",
                        (bFrozen ? withFrozen : plain).m_vecMs.back());
            dStart = NowMs();
            PressBossKey(hSink);
            std::printf(", show %.0f ms\n", TimeUntil(dStart, targets.Windows(), true));
            if (bFrozen)
                WaitFor([&] { return Answers(frozen.Windows()[0], 100) && AllAre(frozen.Windows(), true); }, 30000);
        }
    }
    std::printf("\nOne program of five frozen, %d windows of the others, whitelist of 1000:\n", kWindows);
    std::printf("  hide press without it %.0f ms (%.0f-%.0f), with it %.0f ms (%.0f-%.0f)\n", plain.Median(), plain.Min(),
                plain.Max(), withFrozen.Median(), withFrozen.Min(), withFrozen.Max());
    if (pCsv)
        std::fprintf(pCsv, "frozen,%d,1000,1000,%.1f,%.1f\n", kWindows, plain.Median(), withFrozen.Median());
    ::DestroyWindow(hSink);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: press_bench VELMORA.EXE [RESULTS.CSV] [--quick]\n");
        return 2;
    }
    std::string strExe = ToWindowsPath(argv[1]);
    bool bQuick = argc > 2 && std::strcmp(argv[argc - 1], "--quick") == 0;
    FILE* pCsv = argc > 2 && std::strcmp(argv[2], "--quick") != 0 ? std::fopen(argv[2], "w") : nullptr;
    if (pCsv)
        std::fprintf(pCsv, "case,windows,items_wanted,items,hide,show,sync_hide,sync_show,async_hide,async_show,scan,bare_scan\n");

    std::vector<int> vecWindows = bQuick ? std::vector<int>{10} : std::vector<int>{10, 100, 500};
    std::vector<int> vecItems = bQuick ? std::vector<int>{0, 100} : std::vector<int>{0, 100, 1000, 10000};
    std::printf("%5s %6s | %-22s %-22s | %-11s %-11s | %-11s %-11s | %7s %7s | %9s %9s\n", "N", "M", "press hide ms",
                "press show ms", "sync hide", "sync show", "async hide", "async show", "scan", "bare", "hide/sync",
                "hide/async");
    try {
        for (int nItems : vecItems) {
            for (int nWindows : vecWindows) {
                CCase c;
                c.m_nWindows = nWindows;
                c.m_nItemsWanted = nItems;
                RunCase(strExe, c);
                std::printf("%5d %6d | %6.1f (%6.1f-%6.1f) %6.1f (%6.1f-%6.1f) | %11.1f %11.1f | %11.1f %11.1f | %7.1f %7.1f | %9.2f %9.2f\n",
                            nWindows, c.m_nItems, c.m_hide.Median(), c.m_hide.Min(), c.m_hide.Max(), c.m_show.Median(),
                            c.m_show.Min(), c.m_show.Max(), c.m_syncHide.Median(), c.m_syncShow.Median(),
                            c.m_asyncHide.Median(), c.m_asyncShow.Median(), c.m_dScanMs, c.m_dBareScanMs,
                            c.m_hide.Median() / c.m_syncHide.Median(), c.m_hide.Median() / c.m_asyncHide.Median());
                std::fflush(stdout);
                if (pCsv)
                    std::fprintf(pCsv, "press,%d,%d,%d,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f\n", nWindows, nItems, c.m_nItems,
                                 c.m_hide.Median(), c.m_show.Median(), c.m_syncHide.Median(), c.m_syncShow.Median(),
                                 c.m_asyncHide.Median(), c.m_asyncShow.Median(), c.m_dScanMs, c.m_dBareScanMs);
            }
        }
        if (!bQuick)
            RunFrozen(strExe, pCsv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "press_bench: %s\n", e.what());
        return 1;
    }
    if (pCsv)
        std::fclose(pCsv);
    return 0;
}
