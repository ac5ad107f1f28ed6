#include "BenchWindows.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_set>

#include "tests/e2e/VelmoraProcess.h"

bool g_bAskEveryWindow = false;

double NowMs()
{
    // Asked for once and kept, as the counter's frequency is fixed while the system runs; zero
    // means not asked yet.
    static LARGE_INTEGER s_frequency;
    if (!s_frequency.QuadPart)
        ::QueryPerformanceFrequency(&s_frequency);
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(s_frequency.QuadPart);
}

// Sorts a copy, so m_vecMs keeps the order of measurement. With an even count it takes the upper
// of the two middle values: 1, 2, 3, 4 gives 3. No values give 0.
double CStats::Median() const
{
    std::vector<double> vec = m_vecMs;
    std::sort(vec.begin(), vec.end());
    return vec.empty() ? 0 : vec[vec.size() / 2];
}

double CStats::Min() const
{
    return m_vecMs.empty() ? 0 : *std::min_element(m_vecMs.begin(), m_vecMs.end());
}

double CStats::Max() const
{
    return m_vecMs.empty() ? 0 : *std::max_element(m_vecMs.begin(), m_vecMs.end());
}

double CStats::Sum() const
{
    return std::accumulate(m_vecMs.begin(), m_vecMs.end(), 0.0);
}

CTargets::CTargets(int nWindows, const char* pszPrefix, int nHosts)
{
    for (int h = 0; h < nHosts; ++h) {
        std::vector<std::string> vecTitles;
        // Deals the windows out in turn: 10 windows over 4 hosts give host 0 the numbers 0, 4 and
        // 8, host 1 the numbers 1, 5 and 9. m_vecWindows is therefore grouped by host, not sorted
        // by number.
        for (int i = h; i < nWindows; i += nHosts)
            vecTitles.push_back(std::string(pszPrefix) + " " + std::to_string(i));
        // With fewer windows than hosts the later hosts would have none, and Settle asks for
        // window 0 of every host.
        if (vecTitles.empty())
            continue;
        m_vecHosts.emplace_back(new CWindowHost(vecTitles));
        for (std::size_t i = 0; i < vecTitles.size(); ++i)
            m_vecWindows.push_back(m_vecHosts.back()->Window(i));
    }
}

void CTargets::Settle() const
{
    for (const std::unique_ptr<CWindowHost>& pHost : m_vecHosts)
        Answers(pHost->Window(0), 10000);
    PumpMessages();
}

std::vector<HWND> InZOrder(const std::vector<HWND>& vecWindows)
{
    std::unordered_set<HWND> setWanted(vecWindows.begin(), vecWindows.end());
    std::vector<HWND> vecOrder;
    // Walks the top-level windows only, so a window destroyed meanwhile is missing and the result
    // can be shorter than vecWindows.
    for (HWND hWnd = ::GetTopWindow(nullptr); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (setWanted.count(hWnd))
            vecOrder.push_back(hWnd);
    }
    return vecOrder;
}

bool AllAre(const std::vector<HWND>& vecWindows, bool bVisible)
{
    for (HWND hWnd : vecWindows) {
        if ((::IsWindowVisible(hWnd) != FALSE) != bVisible)
            return false;
    }
    return true;
}

// Each look asks after one window only, the first not yet seen flipped, and
// all of them once at the end: asking after every window at every look would
// load the window server that the flips being timed need.
double TimeUntil(double dStart, const std::vector<HWND>& vecWindows, bool bVisible, double dDeadlineMs)
{
    std::size_t nSeen = 0;
    for (;;) {
        if (g_bAskEveryWindow)
            nSeen = 0;
        while (nSeen < vecWindows.size() && (::IsWindowVisible(vecWindows[nSeen]) != FALSE) == bVisible)
            ++nSeen;
        if (nSeen == vecWindows.size()) {
            if (AllAre(vecWindows, bVisible))
                break;
            nSeen = 0;   // one flipped back meanwhile
        }
        if (NowMs() - dStart > dDeadlineMs) {
            std::string strWrong;
            for (HWND hWnd : vecWindows) {
                if ((::IsWindowVisible(hWnd) != FALSE) != bVisible)
                    strWrong += " \"" + WindowText(hWnd) + "\"";
            }
            throw std::runtime_error(std::string("windows not ") + (bVisible ? "shown" : "hidden") + " after " +
                                     std::to_string(static_cast<int>(dDeadlineMs / 1000)) + " s:" + strWrong);
        }
        PumpMessages();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return NowMs() - dStart;
}

void PutInFront(HWND hWnd)
{
    if (!MakeForeground(hWnd))
        throw std::runtime_error("\"" + WindowText(hWnd) + "\" did not come to the front");
}

namespace {

// How long the stacking and the front must hold before a pair starts, and the
// most a start may take.
const DWORD kStartQuietMs = 300;
const DWORD kStartDeadlineMs = 10000;

}   // namespace

std::vector<HWND> SettledStart(const std::vector<HWND>& vecWindows)
{
    DWORD dwStart = ::GetTickCount();
    for (;;) {
        std::vector<HWND> vecOrder = InZOrder(vecWindows);
        if (vecOrder.empty())
            return vecOrder;
        PutInFront(vecOrder.front());
        vecOrder = InZOrder(vecWindows);
        bool bMoved =
            WaitFor([&] { return InZOrder(vecWindows) != vecOrder || ::GetForegroundWindow() != vecOrder.front(); }, kStartQuietMs);
        if (!bMoved)
            return vecOrder;
        if (::GetTickCount() - dwStart > kStartDeadlineMs)
            throw std::runtime_error("the windows did not hold still before a press pair");
    }
}

namespace {

// Lists at most four titles from nFrom on, which keeps a failure message short with hundreds of
// windows.
std::string Describe(const std::vector<HWND>& vecOrder, std::size_t nFrom)
{
    std::string str;
    for (std::size_t i = nFrom; i < vecOrder.size() && i < nFrom + 4; ++i)
        str += " \"" + WindowText(vecOrder[i]) + "\"";
    return str;
}

}   // namespace

std::string WaitUntilRestored(const std::vector<HWND>& vecBefore, HWND hFront)
{
    if (WaitFor([&] { return InZOrder(vecBefore) == vecBefore && (!hFront || ::GetForegroundWindow() == hFront); }, kRestoreDeadlineMs))
        return std::string();
    std::vector<HWND> vecAfter = InZOrder(vecBefore);
    std::string strWrong;
    std::size_t nFirst = 0;
    while (nFirst < vecAfter.size() && vecAfter[nFirst] == vecBefore[nFirst])
        ++nFirst;
    if (nFirst < vecAfter.size())
        strWrong += " stacking differs from place " + std::to_string(nFirst) + ": was" + Describe(vecBefore, nFirst) + ", is" +
            Describe(vecAfter, nFirst) + ";";
    HWND hNow = ::GetForegroundWindow();
    if (hFront && hNow != hFront)
        strWrong += " in front was \"" + WindowText(hFront) + "\", is " +
            (hNow ? "\"" + WindowText(hNow) + "\" (" + ClassName(hNow) + ")" : std::string("none"));
    return strWrong;
}
