#include "Restack.h"

#include <algorithm>

#include "SentMessages.h"
#include "hiding/Desktop.h"

namespace {

// Only the place in the Z-order: the front is brought there apart. Each move
// is posted to the window's own thread, which carries it out when it gets
// round to it: SetWindowPos without it waits until that thread has handled
// the window's WM_WINDOWPOSCHANGING (Microsoft's documentation; Wine sends
// it to the program), so a program busy or hung right after its show held
// the press with it. Wine posts it as well (a notify message). The system
// keeps the windows an owner owns right above it as it moves; one of them
// that the move took out of its place is moved back at the next look.
const UINT kRestackFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS;

// The order is put back at most this many times after it had held
// (kRestackQuietMs in Restack.h).
const int kMaxRestackRepairs = 10;
// The quiet is the wall clock's, and a program that got no processor time
// meanwhile (a busy machine) raises its window later still. So once the
// order has held that long, each program is asked to answer twice in a row,
// and the watch ends only when all have, the order holding still: between
// the two answers a program has been through its message loop once, with
// the timers that were due by then. Asked without waiting
// (SendMessageCallback), within the same deadline.
const int kProbeAnswers = 2;
// Moves posted a moment ago may not have been carried out yet: the order is
// put back only once they have had this long.
const DWORD kMoveSettleMs = 15;

bool IsTopmost(HWND hWnd)
{
    return (::GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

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

// The windows out of place: all but the longest run, in the order they stand,
// of windows that are in order among themselves.
std::vector<bool> OutOfPlace(const std::vector<std::size_t>& vecPlaces)
{
    // Patience sorting: vecTails[k] is the index (into vecPlaces) ending the
    // best run of length k + 1 found so far.
    std::vector<std::size_t> vecTails, vecBefore(vecPlaces.size(), vecPlaces.size());
    for (std::size_t i = 0; i < vecPlaces.size(); ++i) {
        std::vector<std::size_t>::iterator it = std::lower_bound(vecTails.begin(), vecTails.end(), vecPlaces[i],
                                                                 [&](std::size_t n, std::size_t nPlace) { return vecPlaces[n] < nPlace; });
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

// Moves the windows out of place, each right below the window that is to be
// above it in its band, or to the top of its band: a normal window put below
// an always-on-top one would join the topmost band. Each program carries its
// moves out when it gets round to it, in any order across programs, so a
// move goes only below a window that stays where it is; the windows below a
// moved one follow at the next look. Programs that show their windows side
// by side leave them interleaved otherwise than before, each program's own
// in order: the windows in place are most of them.
void MoveOutOfPlace(const std::vector<HWND>& vecWindows, const std::vector<std::size_t>& vecPlaces)
{
    std::vector<bool> vecOut = OutOfPlace(vecPlaces);
    for (std::size_t i = 0; i < vecWindows.size(); ++i) {
        bool bAboveInBand = i > 0 && IsTopmost(vecWindows[i - 1]) == IsTopmost(vecWindows[i]);
        if (vecOut[i] && !(bAboveInBand && vecOut[i - 1]))
            ::SetWindowPos(vecWindows[i], bAboveInBand ? vecWindows[i - 1] : HWND_TOP, 0, 0, 0, 0, kRestackFlags);
    }
}

}   // namespace

void CRestack::Start(const std::vector<HWND>& vecTopFirst)
{
    Stop();
    m_vecWindows.clear();
    m_vecPrograms.clear();
    std::vector<DWORD> vecThreads;
    for (HWND hWnd : vecTopFirst) {
        if (!::IsWindow(hWnd))
            continue;
        m_vecWindows.push_back(hWnd);
        DWORD dwThread = ::GetWindowThreadProcessId(hWnd, nullptr);
        if (std::find(vecThreads.begin(), vecThreads.end(), dwThread) == vecThreads.end()) {
            vecThreads.push_back(dwThread);
            m_vecPrograms.push_back(CProgram{hWnd, 0});
        }
    }
    // The system stacks every always-on-top window above the others: a
    // window that became one while it was hidden goes with them.
    std::stable_partition(m_vecWindows.begin(), m_vecWindows.end(), IsTopmost);
    m_bWatching = m_vecWindows.size() >= 2;
    if (!m_bWatching)
        return;
    m_nRepairs = 0;
    m_bHeld = false;
    m_dwStart = ::GetTickCount();
    m_dwMovedAt = m_dwStart - kMoveSettleMs;
    Standing standing = LookAtOrder(true);
    // An end handled meanwhile stops the watch: nothing more to wait for.
    while (m_bWatching && standing == Standing::OutOfOrder && ::GetTickCount() - m_dwStart < kAnswerTimeoutMs) {
        WaitHandlingSentMessages(1);
        standing = LookAtOrder(false);
    }
}

void CRestack::Look()
{
    if (!m_bWatching)
        return;
    if (LookAtOrder(true) == Standing::Gone || ::GetTickCount() - m_dwStart >= kRestackDeadlineMs ||
        (m_bHeld && ::GetTickCount() - m_dwHeldSince >= kRestackQuietMs && ProgramsCaughtUp()))
        Stop();
}

void CRestack::Stop()
{
    m_bWatching = false;
    if (s_pProbing == this)
        s_pProbing = nullptr;
}

CRestack::~CRestack()
{
    Stop();
}

CRestack* CRestack::s_pProbing = nullptr;

// Asked once the order has held for the quiet time; asked afresh after it
// breaks and holds again.
bool CRestack::ProgramsCaughtUp()
{
    if (s_pProbing != this) {
        s_pProbing = this;
        ++m_nProbeRound;
        for (CProgram& program : m_vecPrograms) {
            program.nAnswers = 0;
            ::SendMessageCallbackA(program.hWnd, WM_NULL, 0, 0, OnProbeAnswered, m_nProbeRound);
        }
    }
    for (const CProgram& program : m_vecPrograms) {
        if (program.nAnswers < kProbeAnswers)
            return false;
    }
    return true;
}

// Called on this thread as it takes its messages; an answer to a round that
// is over (the order broke since, or the watch ended) is let go.
void CALLBACK CRestack::OnProbeAnswered(HWND hWnd, UINT, ULONG_PTR dwRound, LRESULT)
{
    CRestack* pRestack = s_pProbing;
    if (!pRestack || dwRound != pRestack->m_nProbeRound)
        return;
    for (CProgram& program : pRestack->m_vecPrograms) {
        if (program.hWnd == hWnd && ++program.nAnswers < kProbeAnswers)
            ::SendMessageCallbackA(hWnd, WM_NULL, 0, 0, OnProbeAnswered, dwRound);
    }
}

CRestack::Standing CRestack::LookAtOrder(bool bRepair)
{
    std::vector<std::size_t> vecPlaces = StandingOrder(m_vecWindows);
    if (vecPlaces.size() != m_vecWindows.size()) {
        // A window its program moves as the Z-order is read may be missed;
        // only one that is gone ends the watch.
        for (HWND hWnd : m_vecWindows) {
            if (!::IsWindow(hWnd)) {
                Stop();   // something else is closing windows: leave the order to it
                return Standing::Gone;
            }
        }
        m_bHeld = false;
        return Standing::OutOfOrder;
    }
    DWORD dwNow = ::GetTickCount();
    if (std::is_sorted(vecPlaces.begin(), vecPlaces.end())) {
        if (!m_bHeld)
            m_dwHeldSince = dwNow;
        m_bHeld = true;
        return Standing::InOrder;
    }
    // Only a break of an order that had held counts as a repair: the first
    // moves may take a few looks.
    bool bBroken = m_bHeld;
    m_bHeld = false;
    if (s_pProbing == this)
        s_pProbing = nullptr;
    if (bRepair && dwNow - m_dwMovedAt >= kMoveSettleMs) {
        if (bBroken && m_nRepairs++ == kMaxRestackRepairs) {
            Stop();
            return Standing::OutOfOrder;
        }
        MoveOutOfPlace(m_vecWindows, vecPlaces);
        m_dwMovedAt = dwNow;
    }
    return Standing::OutOfOrder;
}
