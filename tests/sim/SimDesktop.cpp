#include "SimDesktop.h"

#include <algorithm>
#include <stdexcept>

namespace {
const WindowHandle kDesktopHandle = 0x10010;
const WindowHandle kOtherProgramsWindow = 0xFFFF0;
}   // namespace

CSimDesktop::CSimDesktop(SimPlatform platform)
    : m_platform(platform)
    , m_hNext(0x20000)
    , m_hActive(0)
    , m_nNowMs(0)
    , m_nBlockedCalls(0)
    , m_nNextProcessId(1000)
    , m_nStarts(0)
{
    StartVelmora();
}

WindowHandle CSimDesktop::Create(const SimWindowSpec& spec)
{
    WindowHandle hWnd = spec.hReuse;
    if (hWnd) {
        // Only a closed window's handle can be reused: one never created, or still alive, is an
        // error in the test itself and throws.
        std::map<WindowHandle, SimWindow>::const_iterator it = m_mapWindows.find(hWnd);
        if (it == m_mapWindows.end() || it->second.bAlive)
            throw std::logic_error("Create: the handle to reuse is not that of a closed window");
        // What was left with the closed window's thread is for that window,
        // and is dropped with it.
        for (std::pair<const ThreadId, std::deque<SimCommand>>& queued : m_mapQueued) {
            std::deque<SimCommand>& queue = queued.second;
            queue.erase(std::remove_if(queue.begin(), queue.end(), [hWnd](const SimCommand& command) { return command.hWnd == hWnd; }),
                        queue.end());
        }
        m_vecLateRaises.erase(std::remove(m_vecLateRaises.begin(), m_vecLateRaises.end(), hWnd), m_vecLateRaises.end());
        // A fresh record, so that nothing of the closed window, such as bWithdrawnByPress, passes
        // to the new one.
        m_mapWindows[hWnd] = SimWindow();
    } else {
        hWnd = m_hNext;
        m_hNext += 4;
    }
    m_mapWindows[hWnd].spec = spec;
    m_mapWindows[hWnd].spec.hReuse = 0;
    // An owned window stays above its owner, so that of a topmost owner is
    // topmost too, on both platforms.
    if (const SimWindow* pOwner = Find(spec.hOwner))
        m_mapWindows[hWnd].spec.bTopmost = m_mapWindows[hWnd].spec.bTopmost || pOwner->spec.bTopmost;
    m_vecOrder.push_back(hWnd);
    Raise(hWnd);
    // Made active without Activate, so a window with bRaisesLate gets no late raise merely for
    // being created.
    if (spec.bVisible)
        m_hActive = hWnd;
    return hWnd;
}

WindowHandle CSimDesktop::Create(const std::string& strTitle, ThreadId thread, bool bVisible)
{
    SimWindowSpec spec;
    spec.strTitle = strTitle;
    spec.thread = thread;
    spec.bVisible = bVisible;
    return Create(spec);
}

// The windows it owns go with it, as on Windows.
void CSimDesktop::Destroy(WindowHandle hWnd)
{
    SimWindow* pWnd = Find(hWnd);
    if (!pWnd)
        return;
    for (std::pair<const WindowHandle, SimWindow>& owned : m_mapWindows) {
        if (owned.second.bAlive && owned.second.spec.hOwner == hWnd)
            Destroy(owned.first);
    }
    bool bWasActive = hWnd == m_hActive;
    pWnd->bAlive = false;
    // A hotkey goes with the window it was registered for.
    for (std::map<std::pair<unsigned, unsigned>, WindowHandle>::iterator it = m_mapHotKeys.begin(); it != m_mapHotKeys.end();)
        it = it->second == hWnd ? m_mapHotKeys.erase(it) : std::next(it);
    Unlink(hWnd);
    if (bWasActive) {
        m_hActive = 0;
        ActivateNextAfter(0);
    }
}

void CSimDesktop::SetTitle(WindowHandle hWnd, const std::string& strTitle)
{
    if (SimWindow* pWnd = Find(hWnd))
        pWnd->spec.strTitle = strTitle;
}

void CSimDesktop::SetVisible(WindowHandle hWnd, bool bVisible)
{
    // Changes the flag alone: no restacking, no activation, and no bWithdrawnByPress, so on X11 a
    // window hidden this way drops out of the walk, unlike one hidden by Hide.
    if (SimWindow* pWnd = Find(hWnd))
        pWnd->spec.bVisible = bVisible;
}

void CSimDesktop::Minimise(WindowHandle hWnd)
{
    if (SimWindow* pWnd = Find(hWnd))
        pWnd->spec.size = SimSize::Minimised;
}

void CSimDesktop::BringToTop(WindowHandle hWnd)
{
    if (Find(hWnd))
        Raise(hWnd);
}

void CSimDesktop::SetCloaked(WindowHandle hWnd, bool bCloaked)
{
    if (SimWindow* pWnd = Find(hWnd))
        pWnd->spec.bCloaked = bCloaked;
}

void CSimDesktop::SetElevated(WindowHandle hWnd, bool bElevated)
{
    if (SimWindow* pWnd = Find(hWnd))
        pWnd->spec.bElevated = bElevated;
}

void CSimDesktop::SetDisabled(WindowHandle hWnd, bool bDisabled)
{
    if (SimWindow* pWnd = Find(hWnd))
        pWnd->spec.bDisabled = bDisabled;
}

void CSimDesktop::RunLateRaises()
{
    // Swapped out first, so that a window put back because its thread is frozen waits for the next
    // call instead of being met again in this loop. Closed windows are dropped.
    std::vector<WindowHandle> vecPending;
    vecPending.swap(m_vecLateRaises);
    for (WindowHandle hWnd : vecPending) {
        const SimWindow* pWnd = Find(hWnd);
        if (!pWnd)
            continue;
        if (m_setFrozen.count(pWnd->spec.thread))
            m_vecLateRaises.push_back(hWnd);   // once it answers again
        else
            Raise(hWnd);
    }
}

void CSimDesktop::Freeze(ThreadId thread)
{
    if (m_platform == SimPlatform::X11)
        throw std::logic_error("Freeze: an X11 press never waits on a program");
    m_setFrozen.insert(thread);
}

void CSimDesktop::Thaw(ThreadId thread)
{
    // The whole backlog runs here in the order it was sent, without the one command per
    // millisecond of Wait.
    m_setFrozen.erase(thread);
    std::deque<SimCommand> queue;
    queue.swap(m_mapQueued[thread]);
    for (const SimCommand& command : queue)
        RunCommand(command);
}

void CSimDesktop::RunCommand(const SimCommand& command)
{
    // nFlip is an index into m_vecFlips, which stays right as the log grows. A command whose
    // window has closed meanwhile is marked too, though Apply then does nothing.
    m_vecFlips[command.nFlip].bCarriedOut = true;
    Apply(command.hWnd, command.nCmdShow);
}

bool CSimDesktop::IsVisible(WindowHandle hWnd) const
{
    const SimWindow* pWnd = Find(hWnd);
    return pWnd && pWnd->spec.bVisible;
}

bool CSimDesktop::IsVisibleOnceCaughtUp(WindowHandle hWnd) const
{
    const SimWindow* pWnd = Find(hWnd);
    if (!pWnd)
        return false;
    // Starts from the present state and lets the last queued command for the window win: visible
    // now, with a hide and then a show waiting, gives true. Nothing is run.
    bool bVisible = pWnd->spec.bVisible;
    std::map<ThreadId, std::deque<SimCommand>>::const_iterator it = m_mapQueued.find(pWnd->spec.thread);
    if (it != m_mapQueued.end()) {
        for (const SimCommand& command : it->second) {
            if (command.hWnd == hWnd)
                bVisible = command.nCmdShow != kSwHide;
        }
    }
    return bVisible;
}

bool CSimDesktop::IsAlive(WindowHandle hWnd) const
{
    return Find(hWnd) != nullptr;
}

SimSize CSimDesktop::GetSize(WindowHandle hWnd) const
{
    const SimWindow* pWnd = Find(hWnd);
    return pWnd ? pWnd->spec.size : SimSize::Normal;
}

WindowHandle CSimDesktop::GetOwner(WindowHandle hWnd) const
{
    const SimWindow* pWnd = Find(hWnd);
    return pWnd ? pWnd->spec.hOwner : 0;
}

int CSimDesktop::AnswerQuestions(ThreadId thread) const
{
    std::map<ThreadId, int>::const_iterator it = m_mapQuestions.find(thread);
    return it == m_mapQuestions.end() ? 0 : it->second;
}

bool CSimDesktop::IsHotKeyHeldBy(WindowHandle hWnd, unsigned fsModifiers, unsigned nVirtKey) const
{
    std::map<std::pair<unsigned, unsigned>, WindowHandle>::const_iterator it = m_mapHotKeys.find(std::make_pair(fsModifiers, nVirtKey));
    return it != m_mapHotKeys.end() && it->second == hWnd;
}

void CSimDesktop::HoldHotKey(unsigned fsModifiers, unsigned nVirtKey)
{
    // Replaces any earlier holder, so IsHotKeyHeldBy turns false for a window that had the key,
    // and RegisterHotKey refuses it from now on.
    m_mapHotKeys[std::make_pair(fsModifiers, nVirtKey)] = kOtherProgramsWindow;
}

WindowHandle CSimDesktop::GetDesktopWindow()
{
    return kDesktopHandle;
}

WindowHandle CSimDesktop::GetTopWindow(WindowHandle hParent)
{
    if (hParent != kDesktopHandle)
        throw std::logic_error("GetTopWindow: only the desktop's children are simulated");
    std::vector<WindowHandle>::const_iterator it =
        std::find_if(m_vecOrder.begin(), m_vecOrder.end(), [this](WindowHandle h) { return IsWalked(h); });
    return it == m_vecOrder.end() ? 0 : *it;
}

WindowHandle CSimDesktop::GetWindowBelow(WindowHandle hWnd)
{
    // Runs before the lookup, so a test can change the desktop in the middle of a walk. If it
    // closes hWnd, the window is no longer in the order and the walk ends with 0.
    if (m_fnOnZOrderStep)
        m_fnOnZOrderStep();
    std::vector<WindowHandle>::iterator it = std::find(m_vecOrder.begin(), m_vecOrder.end(), hWnd);
    if (it == m_vecOrder.end())
        return 0;
    it = std::find_if(it + 1, m_vecOrder.end(), [this](WindowHandle h) { return IsWalked(h); });
    return it == m_vecOrder.end() ? 0 : *it;
}

void CSimDesktop::GetTitle(WindowHandle hWnd, std::string& strTitle)
{
    const SimWindow* pWnd = Find(hWnd);
    strTitle = pWnd ? pWnd->spec.strTitle : std::string();
}

bool CSimDesktop::IsWindowVisible(WindowHandle hWnd)
{
    return IsVisible(hWnd);
}

bool CSimDesktop::IsWalked(WindowHandle hWnd) const
{
    const SimWindow* pWnd = Find(hWnd);
    // Elsewhere hidden windows are walked as well. On X11 a hidden one is walked only if Hide
    // withdrew it, so that a later walk can still find it to show again.
    return m_platform != SimPlatform::X11 || (pWnd && (pWnd->spec.bVisible || pWnd->bWithdrawnByPress));
}

void CSimDesktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
    SimWindow* pWnd = Find(hWnd);
    if (!pWnd)
        return;
    m_vecFlips.push_back(SimFlip{hWnd, nCmdShow, false, true});
    if (nCmdShow == kSwHide)
        m_bRestackPending = false;
    // A real call would wait for the thread to answer again: count the hang,
    // then carry the command out as the thread eventually would.
    if (m_setFrozen.count(pWnd->spec.thread))
        ++m_nBlockedCalls;
    Apply(hWnd, nCmdShow);
}

void CSimDesktop::ShowWindowAsync(WindowHandle hWnd, int nCmdShow)
{
    SimWindow* pWnd = Find(hWnd);
    if (!pWnd)
        return;
    m_vecFlips.push_back(SimFlip{hWnd, nCmdShow, true, false});
    if (nCmdShow == kSwHide)
        m_bRestackPending = false;
    if (IsBeyondPrivilege(*pWnd))
        return;   // dropped on its way
    SimCommand command = {hWnd, nCmdShow, m_vecFlips.size() - 1};
    if (m_platform == SimPlatform::X11)
        RunCommand(command);
    else
        m_mapQueued[pWnd->spec.thread].push_back(command);
}

ThreadId CSimDesktop::GetWindowThreadId(WindowHandle hWnd)
{
    const SimWindow* pWnd = Find(hWnd);
    return pWnd ? pWnd->spec.thread : 0;
}

bool CSimDesktop::IsCloaked(WindowHandle hWnd)
{
    const SimWindow* pWnd = Find(hWnd);
    return m_platform == SimPlatform::Windows && pWnd && pWnd->spec.bCloaked;
}

bool CSimDesktop::IsOutOfReach(WindowHandle hWnd)
{
    ++m_nReachQuestions;
    const SimWindow* pWnd = Find(hWnd);
    return pWnd && IsBeyondPrivilege(*pWnd);
}

WindowHandle CSimDesktop::GetGhostedWindow(WindowHandle hWnd)
{
    std::map<WindowHandle, WindowHandle>::const_iterator it = m_mapGhosts.find(hWnd);
    return it != m_mapGhosts.end() && Find(hWnd) && Find(it->second) ? it->second : 0;
}

WindowHandle CSimDesktop::Ghost(WindowHandle hHung)
{
    SimWindow* pWnd = Find(hHung);
    if (m_platform != SimPlatform::Windows || !pWnd || !m_setFrozen.count(pWnd->spec.thread) || !pWnd->spec.bVisible)
        throw std::logic_error("Ghost: only a visible window of a frozen program on Windows");
    SimWindowSpec spec;
    spec.strTitle = pWnd->spec.strTitle + " (Not Responding)";
    spec.thread = kGhostThread;
    spec.bTopmost = pWnd->spec.bTopmost;
    pWnd->spec.bVisible = false;
    std::size_t nPlace = static_cast<std::size_t>(std::find(m_vecOrder.begin(), m_vecOrder.end(), hHung) - m_vecOrder.begin());
    WindowHandle hGhost = Create(spec);
    Unlink(hGhost);
    m_vecOrder.insert(m_vecOrder.begin() + static_cast<std::ptrdiff_t>(nPlace), hGhost);
    m_mapGhosts[hGhost] = hHung;
    return hGhost;
}

void CSimDesktop::Recover(ThreadId thread)
{
    std::vector<WindowHandle> vecGhosts;
    for (const std::pair<const WindowHandle, WindowHandle>& ghost : m_mapGhosts) {
        const SimWindow* pHung = Find(ghost.second);
        if (pHung && pHung->spec.thread == thread && Find(ghost.first))
            vecGhosts.push_back(ghost.first);
    }
    for (WindowHandle hGhost : vecGhosts) {
        WindowHandle hHung = m_mapGhosts[hGhost];
        if (IsVisible(hGhost))
            Find(hHung)->spec.bVisible = true;
        Destroy(hGhost);
        m_mapGhosts.erase(hGhost);
    }
    Thaw(thread);
}

bool CSimDesktop::IsThreadAnswering(WindowHandle hWnd)
{
    const SimWindow* pWnd = Find(hWnd);
    if (!pWnd)
        return false;
    // Counted even when the thread is frozen, for AnswerQuestions; a closed window returns above
    // and counts nothing.
    ++m_mapQuestions[pWnd->spec.thread];
    return !m_setFrozen.count(pWnd->spec.thread);
}

void CSimDesktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    if (m_bDefersRestacks) {
        m_vecPendingRestack = vecTopFirst;
        m_bRestackPending = true;
        return;
    }
    std::vector<WindowHandle> vecLive;
    for (WindowHandle hWnd : vecTopFirst) {
        if (Find(hWnd))
            vecLive.push_back(hWnd);
    }
    // From the bottom up, each to the top of its band, taking the windows it
    // owns along: an owned window of the list comes later and gets its place.
    for (int nPass = 0; nPass < 2; ++nPass) {
        for (std::size_t i = vecLive.size(); i-- > 0;)
            Raise(vecLive[i]);
        if (nPass == 0)
            RunLateRaises();
    }
}

void CSimDesktop::FinishRestack()
{
    if (!m_bRestackPending)
        return;
    m_bRestackPending = false;
    m_bDefersRestacks = false;
    StackWindows(m_vecPendingRestack);
    m_bDefersRestacks = true;
}

void CSimDesktop::BringToFront(WindowHandle hWnd)
{
    if (Find(hWnd))
        Activate(hWnd);
}

WindowHandle CSimDesktop::GetForegroundWindow()
{
    return m_hActive;
}

unsigned CSimDesktop::Now()
{
    return m_nNowMs;
}

void CSimDesktop::Wait(unsigned nMs)
{
    for (unsigned n = 0; n < nMs; ++n) {
        if (m_fnOnWait) {
            std::function<void()> fnOnWait;
            fnOnWait.swap(m_fnOnWait);
            fnOnWait();
        }
        ++m_nNowMs;
        for (std::pair<const ThreadId, std::deque<SimCommand>>& queued : m_mapQueued) {
            if (queued.second.empty() || m_setFrozen.count(queued.first))
                continue;
            SimCommand command = queued.second.front();
            queued.second.pop_front();
            RunCommand(command);
        }
    }
}

bool CSimDesktop::RegisterHotKey(WindowHandle hWnd, int, unsigned fsModifiers, unsigned nVirtKey)
{
    std::pair<unsigned, unsigned> key(fsModifiers, nVirtKey);
    // A taken combination is refused even if hWnd itself holds it.
    if (m_mapHotKeys.count(key))
        return false;
    m_mapHotKeys[key] = hWnd;
    return true;
}

void CSimDesktop::ShowMessage(const char* pszText)
{
    // Recorded before the hook, which stands for what happens while the box is open and so can
    // already see the text.
    m_vecBoxes.push_back(pszText);
    if (m_fnWhileMessageBox)
        m_fnWhileMessageBox();
}

CSimDesktop::SimWindow* CSimDesktop::Find(WindowHandle hWnd)
{
    std::map<WindowHandle, SimWindow>::iterator it = m_mapWindows.find(hWnd);
    return it == m_mapWindows.end() || !it->second.bAlive ? nullptr : &it->second;
}

const CSimDesktop::SimWindow* CSimDesktop::Find(WindowHandle hWnd) const
{
    std::map<WindowHandle, SimWindow>::const_iterator it = m_mapWindows.find(hWnd);
    return it == m_mapWindows.end() || !it->second.bAlive ? nullptr : &it->second;
}

void CSimDesktop::Apply(WindowHandle hWnd, int nCmdShow)
{
    if (!Find(hWnd))
        return;
    if (nCmdShow == kSwHide)
        Hide(hWnd);
    else if (nCmdShow == kSwShowNormal || nCmdShow == kSwShowNa)
        Show(hWnd, nCmdShow == kSwShowNormal);
    else
        throw std::logic_error("ShowWindow: show command not simulated");
}

void CSimDesktop::Hide(WindowHandle hWnd)
{
    SimWindow* pWnd = Find(hWnd);
    // Hiding a hidden window changes nothing, so on Wine it is not raised again and on X11 it is
    // not marked as withdrawn.
    if (!pWnd->spec.bVisible)
        return;
    pWnd->spec.bVisible = false;
    pWnd->bWithdrawnByPress = m_platform == SimPlatform::X11;
    // Show commands come from the press, on the dialog's thread.
    bool bOtherProgram = pWnd->spec.thread != kDialogThread;
    if (m_platform == SimPlatform::Wine)
        Raise(hWnd);
    // Except on Wine, hiding another program's active window leaves m_hActive on it, so
    // GetForegroundWindow goes on naming a hidden window.
    if (hWnd == m_hActive && (m_platform == SimPlatform::Wine || !bOtherProgram)) {
        m_hActive = 0;
        ActivateNextAfter(hWnd);
    }
}

// On X11 a window mapped again comes back in its state whatever the command,
// and the window manager focuses it.
void CSimDesktop::Show(WindowHandle hWnd, bool bActivate)
{
    SimWindow* pWnd = Find(hWnd);
    pWnd->spec.bVisible = true;
    pWnd->bWithdrawnByPress = false;
    if (m_platform == SimPlatform::X11 || bActivate) {
        if (m_platform != SimPlatform::X11)
            pWnd->spec.size = SimSize::Normal;
        Activate(hWnd);
    } else {
        Raise(hWnd);
        NoteShownOrActivated(hWnd);
    }
}

void CSimDesktop::Activate(WindowHandle hWnd)
{
    m_hActive = hWnd;
    Raise(hWnd);
    NoteShownOrActivated(hWnd);
}

void CSimDesktop::NoteShownOrActivated(WindowHandle hWnd)
{
    // Each window waits at most once, however often it is activated before RunLateRaises.
    if (Find(hWnd)->spec.bRaisesLate && std::find(m_vecLateRaises.begin(), m_vecLateRaises.end(), hWnd) == m_vecLateRaises.end())
        m_vecLateRaises.push_back(hWnd);
}

// The system hands activation to the highest visible window left that is
// not disabled.
void CSimDesktop::ActivateNextAfter(WindowHandle hHidden)
{
    for (WindowHandle hWnd : m_vecOrder) {
        if (hWnd != hHidden && IsVisible(hWnd) && !Find(hWnd)->spec.bDisabled) {
            // Activate reorders m_vecOrder, which this loop walks, so it must return at once. If
            // no window qualifies, m_hActive keeps the 0 its callers set.
            Activate(hWnd);
            return;
        }
    }
}

void CSimDesktop::Raise(WindowHandle hWnd)
{
    Unlink(hWnd);
    bool bTopmost = Find(hWnd)->spec.bTopmost;
    std::vector<WindowHandle>::iterator it = m_vecOrder.begin();
    if (!bTopmost)
        it = std::find_if(m_vecOrder.begin(), m_vecOrder.end(), [this](WindowHandle h) { return !Find(h)->spec.bTopmost; });
    m_vecOrder.insert(it, hWnd);
    KeepOwnedAbove(hWnd);
}

// Moving an owner takes the windows it owns along, directly above it in the
// order they had, on both platforms.
void CSimDesktop::KeepOwnedAbove(WindowHandle hOwner)
{
    bool bTopmost = Find(hOwner)->spec.bTopmost;
    std::vector<WindowHandle> vecOwned;
    for (WindowHandle hWnd : m_vecOrder) {
        const SimWindow* pWnd = Find(hWnd);
        // An owned window in the other band stays there: a topmost one is above its normal owner
        // anyway.
        if (pWnd->spec.hOwner == hOwner && pWnd->spec.bTopmost == bTopmost)
            vecOwned.push_back(hWnd);
    }
    for (WindowHandle hWnd : vecOwned)
        Unlink(hWnd);
    // Looked up after the unlinking, which shifts positions. With A and B owned by O, the order O,
    // A, X, B becomes A, B, O, X.
    m_vecOrder.insert(std::find(m_vecOrder.begin(), m_vecOrder.end(), hOwner), vecOwned.begin(), vecOwned.end());
    // Windows owned by the moved ones follow in turn; ownership must form no cycle, or this would
    // not end.
    for (WindowHandle hWnd : vecOwned)
        KeepOwnedAbove(hWnd);
}

void CSimDesktop::Unlink(WindowHandle hWnd)
{
    m_vecOrder.erase(std::remove(m_vecOrder.begin(), m_vecOrder.end(), hWnd), m_vecOrder.end());
}

bool CSimDesktop::SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark)
{
    SimWindow* pWnd = Find(hWnd);
    if (!pWnd || pWnd->spec.bUnmarkable || IsBeyondPrivilege(*pWnd))
        return false;
    pWnd->bMarked = true;
    pWnd->mark = mark;
    pWnd->mark.hider = m_currentHider;
    if (!IsHiderNamed(m_currentHider))
        m_vecNamedHiders.push_back(m_currentHider);
    return true;
}

bool CSimDesktop::GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark)
{
    const SimWindow* pWnd = Find(hWnd);
    if (!pWnd || !pWnd->bMarked)
        return false;
    mark = pWnd->mark;
    if (m_platform != SimPlatform::X11 && !IsHiderNamed(mark.hider))
        mark.hider = CHider();
    return true;
}

void CSimDesktop::ReleaseHider(const CHider& hider)
{
    m_vecNamedHiders.erase(std::remove(m_vecNamedHiders.begin(), m_vecNamedHiders.end(), hider), m_vecNamedHiders.end());
}

bool CSimDesktop::IsHiderNamed(const CHider& hider) const
{
    return std::find(m_vecNamedHiders.begin(), m_vecNamedHiders.end(), hider) != m_vecNamedHiders.end();
}

void CSimDesktop::ClearHiddenMark(WindowHandle hWnd)
{
    SimWindow* pWnd = Find(hWnd);
    if (pWnd && !IsBeyondPrivilege(*pWnd))
        pWnd->bMarked = false;
}

bool CSimDesktop::IsBeyondPrivilege(const SimWindow& window) const
{
    return m_platform == SimPlatform::Windows && window.spec.bElevated;
}

bool CSimDesktop::IsHiderAlive(const CHider& hider)
{
    return std::find(m_vecLiveHiders.begin(), m_vecLiveHiders.end(), hider) != m_vecLiveHiders.end();
}

bool CSimDesktop::HasHiddenMark(WindowHandle hWnd) const
{
    const SimWindow* pWnd = Find(hWnd);
    return pWnd && pWnd->bMarked;
}

CHider CSimDesktop::StartVelmora(std::uint32_t nProcessId)
{
    CHider hider;
    hider.nProcessId = nProcessId ? nProcessId : m_nNextProcessId++;
    hider.nStartTime = ++m_nStarts;
    m_vecLiveHiders.push_back(hider);
    m_currentHider = hider;
    return hider;
}

void CSimDesktop::EndVelmora(const CHider& hider)
{
    m_vecLiveHiders.erase(std::remove(m_vecLiveHiders.begin(), m_vecLiveHiders.end(), hider), m_vecLiveHiders.end());
}
