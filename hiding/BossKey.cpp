#include "BossKey.h"

#include <algorithm>
#include <set>

#include "LeftHidden.h"
#include "Texts.h"
#include "WindowWalk.h"

namespace {

// Between two looks at the programs carrying out a press's flips. Under Wine
// each look is a round trip to the server, which the programs' flips need as
// well, and so is each wait; Windows sleeps to its timer's tick (15.6 ms)
// whatever is asked. At 4 programs each is looked at every 16 ms or so, well
// within the answering time limit.
const unsigned kLookIntervalMs = 4;

}   // namespace

// One press: decides each window's flip from what is there, leaves every
// flip with its program at once, then waits until each program has carried
// its flips out or has stopped answering, and puts the windows it showed back
// in the order and with the window in front that the press which hid them
// found.
class CBossKey::CPress
{
public:
    // bShowOnly: a press that only gives back what the presses hid (the
    // program's end, windows a Velmora that is gone left hidden).
    CPress(CPressMemory& memory, CDesktop& desktop, WindowHandle hDialog, bool bShowOnly = false)
        : m_memory(memory)
        , m_desktop(desktop)
        , m_own(desktop, hDialog)
        , m_hDialog(hDialog)
        , m_hFront(desktop.GetForegroundWindow())
        , m_frontThread(desktop.GetWindowThreadId(m_hFront))
        , m_bShowOnly(bShowOnly)
    {}

    const COwnWindows& Own() const { return m_own; }

    // The program ends while this press is under way: on Windows each of
    // its waits (for the flips, for an answer) handles the messages sent to
    // Velmora, and WM_ENDSESSION is one, after whose handling the system
    // may end the process. What the press left with the programs so far is
    // seen through as the press would (within the answering time limit) and
    // recorded, the windows it showed put back in their order, so that the
    // end gives back the rest; the press then stops where it is and touches
    // nothing more.
    void End()
    {
        if (m_bEnding)
            return;
        m_bEnding = true;
        if (!m_bWaited)
            WaitForFlips();
        if (!m_bRestackBegun)
            Restack();
        m_bEnded = true;
    }
    bool IsEnded() const { return m_bEnded; }

    // The dialog's own flip, on its visibility alone: a press while it is
    // hidden shows it, whoever hid it. It alone is shown restored and
    // active; the front is given back after the others are shown.
    void FlipDialog()
    {
        int nCmdShow = m_desktop.IsWindowVisible(m_hDialog) ? kSwHide : kSwShowNormal;
        m_desktop.ShowWindow(m_hDialog, nCmdShow);
        m_bDialogShown = nCmdShow != kSwHide;
    }

    // A window of the walk, not Velmora's own: what a press leaves alone
    // whatever its title, the one rule for every desktop and for every way
    // of giving windows back. A window of a program Velmora may not touch
    // is neither flipped, waited on, recorded nor unmarked (its program is
    // asked once a press); a ghost and the window of the program that
    // stopped answering that it stands for are one, by that window's title:
    // the ghost is flipped, and the same command is left with that window,
    // so that a program that recovers while hidden stays hidden until the
    // press that shows the ghost, and shows then. pWhitelist: none when
    // everything hidden is given back, whatever became of its title.
    void Visit(WindowHandle hWnd, const std::string& strTitle, ThreadId thread, std::size_t nRank, CWhitelist* pWhitelist)
    {
        if (m_bEnded || IsPassedOver(hWnd, thread) || m_setGhosted.count(hWnd))
            return;
        WindowHandle hGhosted = m_desktop.GetGhostedWindow(hWnd);
        if (pWhitelist) {
            std::string strGhosted;
            if (hGhosted)
                m_desktop.GetTitle(hGhosted, strGhosted);
            if (pWhitelist->FindTitle(hGhosted ? strGhosted.c_str() : strTitle.c_str()) != -1)
                return;
        }
        int nCmdShow = Flip(hWnd, thread, nRank);
        ThreadId ghostedThread = hGhosted ? m_desktop.GetWindowThreadId(hGhosted) : 0;
        if (nCmdShow == kNoFlip || !ghostedThread)
            return;
        m_setGhosted.insert(hGhosted);   // flipped with its ghost, not again in its own turn
        // The system found its program hung: nothing of it is waited on, and
        // a window it stands for that came in its own turn (the walk goes by
        // places, and the ghost may stand above it) has its command already.
        m_mapAnswers[ghostedThread] = false;
        std::map<ThreadId, CProgram>::iterator itProgram = m_mapPrograms.find(ghostedThread);
        if (itProgram != m_mapPrograms.end()) {
            itProgram->second.bGaveUp = true;
            for (const CFlip& flip : itProgram->second.vecFlips)
                if (flip.hWnd == hGhosted)
                    return;
        }
        CFlip flip = {hGhosted, ghostedThread, nCmdShow, nRank, nRank};
        if (nCmdShow == kSwHide && !MarkHidden(flip, false))
            return;
        m_desktop.ShowWindowAsync(hGhosted, nCmdShow);
        if (nCmdShow != kSwHide)
            m_desktop.ClearHiddenMark(hGhosted);
        m_memory.NoteFlip(hGhosted, ghostedThread, nCmdShow, false, nRank);
    }

    // A window of a program Velmora may not touch: of a higher integrity
    // level, on Windows, whether it was then or only now (a Velmora run as
    // administrator hid it). Its mark stays for a Velmora that may show it.
    bool IsPassedOver(WindowHandle hWnd, ThreadId thread) { return IsOutOfReach(hWnd, thread); }

    static const int kNoFlip = -1;

    // Hides the window when it is visible and on screen, shows it when a
    // press hid it, and leaves any other hidden window alone; gives the
    // command, or kNoFlip. nRank is its place in the Z-order as the press
    // found it, from the top.
    int Flip(WindowHandle hWnd, ThreadId thread, std::size_t nRank)
    {
        bool bPendingVisible = false;
        bool bPending = m_memory.GetPendingVisibility(hWnd, thread, bPendingVisible);
        bool bVisible = m_desktop.IsWindowVisible(hWnd);
        // Hidden by its own program: nothing to do, and nothing to ask it.
        if (!bPending && !bVisible && !m_memory.IsHiddenByUs(hWnd, thread))
            return kNoFlip;
        // A program that has yet to carry out what a press asked still shows
        // what it was before. Only a window that shows otherwise than asked
        // says nothing of which it is: its program is asked, once a press,
        // and once it has said it does not answer, none of its windows is
        // waited on.
        bool bAsk = bPending && bVisible != bPendingVisible;
        bool bAnswers = (bAsk || m_mapAnswers.count(thread)) ? Answers(hWnd, thread) : true;
        if (m_bEnded)
            return kNoFlip;   // while it was asked
        if (bAsk) {
            if (bAnswers)
                m_memory.NoteAnswering(hWnd, thread);
            else
                bVisible = bPendingVisible;
        }
        if (!bVisible && !m_memory.IsHiddenByUs(hWnd, thread))
            return kNoFlip;
        if (m_bShowOnly && bVisible) {
            // Shown by its own program since: the mark would have a later
            // Velmora show it once that program hides it itself.
            if (m_memory.IsHiddenByUs(hWnd, thread))
                m_desktop.ClearHiddenMark(hWnd);
            return kNoFlip;
        }
        // Not on the user's screen: hiding and showing it again could pull
        // it onto this virtual desktop, or show what the shell keeps away.
        if (bVisible && m_desktop.IsCloaked(hWnd))
            return kNoFlip;
        int nCmdShow = bVisible ? kSwHide : kSwShowNa;
        CFlip flip = {hWnd, thread, nCmdShow, nCmdShow == kSwHide ? nRank : m_memory.GetHiddenRank(hWnd, thread), nRank};
        // Marked before it is hidden, unmarked once its show is left with
        // its program, which carries it out whether we are there or not.
        bool bFront = hWnd == m_hFront && thread == m_frontThread;
        if (thread != 0 && nCmdShow == kSwHide && !MarkHidden(flip, bFront))
            return kNoFlip;
        if (nCmdShow == kSwHide && bFront)
            m_bFrontHidden = true;
        if (thread == 0) {
            // Gone since: nothing to wait for.
            m_desktop.ShowWindow(hWnd, nCmdShow);
            Done(flip, true);
        } else if (!bAnswers) {
            m_desktop.ShowWindowAsync(hWnd, nCmdShow);
            Done(flip, false);
        } else {
            m_desktop.ShowWindowAsync(hWnd, nCmdShow);
            m_mapPrograms[thread].vecFlips.push_back(flip);
        }
        if (thread != 0 && nCmdShow != kSwHide)
            m_desktop.ClearHiddenMark(hWnd);
        return nCmdShow;
    }

    // Until every program has carried out the flips left with it, or has
    // carried out none of its next for the answering time limit. Each
    // program carries its commands out in the order given, so of a program
    // only the first window not yet flipped is looked at, and one program a
    // look, in turn, every kLookIntervalMs: each question is a round trip
    // that the window system answers between the programs' own calls for
    // the flips, and more would only slow them down.
    void WaitForFlips()
    {
        if (m_bEnded)
            return;
        unsigned nNow = m_desktop.Now();
        for (std::pair<const ThreadId, CProgram>& program : m_mapPrograms)
            program.second.nSince = nNow;
        std::map<ThreadId, CProgram>::iterator itNext = m_mapPrograms.begin();
        for (std::size_t nPassed = 0; nPassed < m_mapPrograms.size(); ++itNext) {
            if (itNext == m_mapPrograms.end())
                itNext = m_mapPrograms.begin();
            CProgram& p = itNext->second;
            if (p.bGaveUp || p.nDone == p.vecFlips.size()) {
                ++nPassed;   // through with it: once every program is, the wait is over
                continue;
            }
            nPassed = 0;
            std::size_t nBefore = p.nDone;
            while (p.nDone < p.vecFlips.size() && IsCarriedOut(p.vecFlips[p.nDone]))
                ++p.nDone;
            if (p.nDone == p.vecFlips.size())
                continue;
            if (p.nDone != nBefore)
                p.nSince = nNow;
            else if (nNow - p.nSince >= kAnswerTimeoutMs) {
                // A window closed meanwhile has nothing left to carry out;
                // asked only here, as closing is rare.
                if (m_desktop.GetWindowThreadId(p.vecFlips[p.nDone].hWnd) == itNext->first) {
                    p.bGaveUp = true;
                    continue;
                }
                ++p.nDone;
                p.nSince = nNow;
            }
            m_desktop.Wait(kLookIntervalMs);
            if (m_bEnded)
                return;   // an end came meanwhile, and saw the flips through itself
            nNow = m_desktop.Now();
        }
        m_bWaited = true;
        for (const std::pair<const ThreadId, CProgram>& program : m_mapPrograms) {
            const CProgram& p = program.second;
            for (std::size_t i = 0; i < p.vecFlips.size(); ++i)
                Done(p.vecFlips[i], !p.bGaveUp || i < p.nDone);
        }
    }

    // Each show raised its window, and programs that carry their shows out
    // side by side leave them in any order. So the windows go back in the
    // order the press that hid them found them, the desktop holding that
    // order while the programs settle, and the front is given back. A
    // program that stopped answering in this press is left out: moving its
    // window would wait on it.
    void Restack()
    {
        if (m_bEnded)
            return;
        m_bRestackBegun = true;
        // A program makes its window visible partway through carrying out
        // a show, and activates it after: one question to each, sent after
        // its shows, returns once it is through with them (under Wine a show
        // left with a program and the question are both sent messages, taken
        // in turn; on Windows the show is posted, and the question only finds
        // the program done with the show it was in). One that no longer
        // answers is left out.
        std::map<ThreadId, bool> mapThrough;
        std::vector<CFlip> vecShown;
        for (const CFlip& flip : m_vecShown) {
            std::map<ThreadId, CProgram>::const_iterator it = m_mapPrograms.find(flip.thread);
            if (flip.thread == 0 || (it != m_mapPrograms.end() && it->second.bGaveUp))
                continue;
            if (AskOnce(mapThrough, &CDesktop::IsThreadAnswering, flip.hWnd, flip.thread))
                vecShown.push_back(flip);
        }
        if (m_bEnded)
            return;   // while a program was asked
        std::sort(vecShown.begin(), vecShown.end(),
                  [](const CFlip& a, const CFlip& b) { return a.nRank != b.nRank ? a.nRank < b.nRank : a.nPlace < b.nPlace; });
        std::vector<WindowHandle> vecTopFirst;
        WindowHandle hFront = 0;
        for (const CFlip& flip : vecShown) {
            vecTopFirst.push_back(flip.hWnd);
            if (!hFront && m_memory.WasHiddenInFront(flip.hWnd, flip.thread))
                hFront = OnScreen(flip.hWnd);
        }
        m_memory.NoteHiddenFront(m_bFrontHidden ? m_hFront : 0, m_frontThread);
        std::vector<std::pair<WindowHandle, ThreadId>> vecAsked;
        for (const CFlip& flip : vecShown)
            vecAsked.push_back(std::make_pair(flip.hWnd, flip.thread));
        m_memory.NoteAskedOrder(vecAsked);
        if (!hFront && (m_bDialogShown || !vecTopFirst.empty()))
            hFront = FrontKept();
        for (std::size_t i = 0; !hFront && i < vecTopFirst.size(); ++i)
            hFront = OnScreen(vecTopFirst[i]);
        // The front first: activating a window raises it, which the restack
        // then undoes where that window did not stand on top.
        if (hFront)
            m_desktop.BringToFront(hFront);
        if (!vecTopFirst.empty())
            m_desktop.StackWindows(vecTopFirst);
    }

private:
    struct CFlip
    {
        WindowHandle hWnd;
        ThreadId thread;   // as the press found it
        int nCmdShow;
        std::size_t nRank;    // of the press that hid it
        std::size_t nPlace;   // as this press found it
    };
    // The flips left with one program, in the order given.
    struct CProgram
    {
        std::vector<CFlip> vecFlips;
        std::size_t nDone = 0;   // the first flips, seen carried out
        unsigned nSince = 0;     // when it last carried one out
        bool bGaveUp = false;    // it stopped answering
    };

    // The window in front as this press came, when no press hid it: the
    // one the user kept working in while the others were hidden keeps the
    // focus, which the dialog's own show took. 0 when it is gone, hidden,
    // not on screen or Velmora's own.
    WindowHandle FrontKept()
    {
        if (!m_hFront || m_bFrontHidden || m_own.IsOwn(m_hFront, m_frontThread))
            return 0;
        if (m_desktop.GetWindowThreadId(m_hFront) != m_frontThread || !m_desktop.IsWindowVisible(m_hFront))
            return 0;
        return OnScreen(m_hFront);
    }

    // The window, or 0 when it is not on the user's screen though shown
    // (cloaked since it was hidden, on Windows): the keyboard does not go
    // where the user cannot see, and activating a window on another virtual
    // desktop would take the user there.
    WindowHandle OnScreen(WindowHandle hWnd) { return m_desktop.IsCloaked(hWnd) ? 0 : hWnd; }

    bool MarkHidden(const CFlip& flip, bool bFront)
    {
        CHiddenMark mark;
        mark.nRank = static_cast<std::uint32_t>(flip.nRank);
        mark.bFront = bFront;
        return m_desktop.SetHiddenMark(flip.hWnd, mark);
    }

    bool IsCarriedOut(const CFlip& flip) { return m_desktop.IsWindowVisible(flip.hWnd) == (flip.nCmdShow != kSwHide); }

    void Done(const CFlip& flip, bool bCarriedOut)
    {
        m_memory.NoteFlip(flip.hWnd, flip.thread, flip.nCmdShow, bCarriedOut, flip.nRank);
        if (bCarriedOut && flip.nCmdShow != kSwHide)
            m_vecShown.push_back(flip);
    }

    typedef bool (CDesktop::*ThreadQuestion)(WindowHandle hWnd);

    // A question whose answer holds for a whole program, asked of its first
    // window and kept for the rest of the press.
    bool AskOnce(std::map<ThreadId, bool>& mapAnswers, ThreadQuestion question, WindowHandle hWnd, ThreadId thread)
    {
        std::map<ThreadId, bool>::iterator it = mapAnswers.find(thread);
        if (it == mapAnswers.end())
            it = mapAnswers.insert(std::make_pair(thread, (m_desktop.*question)(hWnd))).first;
        return it->second;
    }

    bool IsOutOfReach(WindowHandle hWnd, ThreadId thread) { return AskOnce(m_mapOutOfReach, &CDesktop::IsOutOfReach, hWnd, thread); }
    bool Answers(WindowHandle hWnd, ThreadId thread) { return AskOnce(m_mapAnswers, &CDesktop::IsThreadAnswering, hWnd, thread); }

    CPressMemory& m_memory;
    CDesktop& m_desktop;
    COwnWindows m_own;
    WindowHandle m_hDialog;
    WindowHandle m_hFront;   // as the press came
    ThreadId m_frontThread;
    bool m_bShowOnly;
    bool m_bFrontHidden = false;
    bool m_bDialogShown = false;
    bool m_bWaited = false;   // the flips were seen through, and recorded
    bool m_bRestackBegun = false;
    bool m_bEnding = false;
    bool m_bEnded = false;
    std::map<ThreadId, bool> m_mapAnswers;
    std::map<ThreadId, bool> m_mapOutOfReach;
    std::set<WindowHandle> m_setGhosted;
    std::map<ThreadId, CProgram> m_mapPrograms;   // answering ones, with their flips to wait on
    std::vector<CFlip> m_vecShown;                // carried out
};

// The press under way, for an end that comes inside it; none once it is
// over, however it ends.
class CBossKey::CCurrentPress
{
public:
    CCurrentPress(CPress*& pCurrent, CPress& press) : m_pCurrent(pCurrent) { m_pCurrent = &press; }
    ~CCurrentPress() { m_pCurrent = nullptr; }
    CCurrentPress(const CCurrentPress&) = delete;
    CCurrentPress& operator=(const CCurrentPress&) = delete;

private:
    CPress*& m_pCurrent;
};

CBossKey::CBossKey() : m_bNotScannedBoxOpen(false)
{}

int CBossKey::OnCreate(CDesktop& desktop, WindowHandle hDialog, int nDefault)
{
    if (nDefault == -1)
        return -1;
    // First, as no box may open while windows are hidden.
    RestoreLeftHidden(desktop, hDialog);
    if (!desktop.RegisterHotKey(hDialog, kBossKeyId, kBossKeyModifiers, kBossKeyVirtKey))
        desktop.ShowMessage(kTextHotkeyConflict);
    return 0;
}

std::size_t CBossKey::RestoreLeftHidden(CDesktop& desktop, WindowHandle hDialog)
{
    CPress press(m_memory, desktop, hDialog, true);
    std::vector<CHider> vecGone;
    auto fnPassedOver = [&](WindowHandle hWnd, ThreadId thread) { return press.IsPassedOver(hWnd, thread); };
    std::size_t nTaken = TakeLeftHidden(desktop, m_memory, fnPassedOver, vecGone).size();
    if (nTaken)
        ShowHidden(desktop, press);
    ReleaseUnmarkedHiders(desktop, vecGone);
    return nTaken;
}

void CBossKey::OnEnd(CDesktop& desktop, WindowHandle hDialog)
{
    // An end inside an end (a second WM_ENDSESSION while the first waits)
    // leaves the giving back to the first.
    if (m_bEnding)
        return;
    m_bEnding = true;
    if (m_pPress)
        m_pPress->End();
    CPress press(m_memory, desktop, hDialog, true);
    ShowHidden(desktop, press);
    ReleaseUnmarkedHiders(desktop, {desktop.ThisHider()});
    m_bEnding = false;
}

// Every window but our own, titled or not, whitelisted or not: what a press
// hid comes back whatever became of its title since. Bottom up, as a press.
void CBossKey::ShowHidden(CDesktop& desktop, CPress& press)
{
    std::vector<WindowHandle> vecWindows = ListTopLevelWindows(desktop);
    const std::string strNoTitle;
    for (std::size_t i = vecWindows.size(); i-- > 0;) {
        ThreadId thread = desktop.GetWindowThreadId(vecWindows[i]);
        if (!press.Own().IsOwn(vecWindows[i], thread))
            press.Visit(vecWindows[i], strNoTitle, thread, i + 1, nullptr);
    }
    press.WaitForFlips();
    press.Restack();
    m_memory.ForgetClosedWindows(desktop);
}

void CBossKey::OnHotKey(CDesktop& desktop, CWhitelist& whitelist, WindowHandle hDialog)
{
    if (whitelist.GetCount() == 0) {
        // The box's own loop goes on delivering presses: without this, each
        // one would nest one more box until the stack ran out.
        if (m_bNotScannedBoxOpen)
            return;
        m_bNotScannedBoxOpen = true;
        desktop.ShowMessage(kTextNotScanned);
        m_bNotScannedBoxOpen = false;
        return;
    }

    CPress press(m_memory, desktop, hDialog);
    CCurrentPress current(m_pPress, press);
    // Bottom up: each program carries its own flips out in the order given,
    // so of its windows the one shown last comes out on top, as it stood, on
    // every platform; hidden bottom up, each window Wine raises as it hides
    // it lands above its program's windows hidden before, and only the last
    // hide can take activation from a window still to be hidden. Across
    // programs, which carry their flips out side by side, the restack puts
    // the order right. Each window's place is kept from the top, 1 first.
    // Each window's place is read before the dialog is flipped: under Wine
    // a window of another program rose into the order as the dialog hid. The
    // walk goes by the order after the flip: on X11 the dialog's hide
    // finishes what the last show left with the window manager, and a walk
    // before it missed those windows. A press that comes before the order
    // the last one asked is brought about (a flood of presses) finds the
    // windows of that show where the window system put them: they stand
    // where that press asked instead, as the user was to see them, or a
    // pair would give the order up.
    bool bRestackPending = desktop.IsRestackPending();
    std::vector<WindowHandle> vecFound = ListTopLevelWindows(desktop);
    if (bRestackPending)
        m_memory.TakeAskedOrder(desktop, vecFound);
    press.FlipDialog();
    std::vector<WindowHandle> vecWindows = ListTopLevelWindows(desktop);
    std::map<WindowHandle, std::size_t> mapRank;
    for (std::size_t i = 0; i < vecFound.size(); ++i)
        mapRank[vecFound[i]] = i + 1;
    for (WindowHandle hWnd : vecWindows) {
        std::size_t nRank = mapRank.size() + 1;   // made meanwhile: below the others
        mapRank.insert(std::make_pair(hWnd, nRank));
    }
    std::reverse(vecWindows.begin(), vecWindows.end());
    WalkTitledWindows(desktop, press.Own(), vecWindows, [&](WindowHandle hWnd, const std::string& strTitle, ThreadId thread) {
        press.Visit(hWnd, strTitle, thread, mapRank[hWnd], &whitelist);
    });
    press.WaitForFlips();
    if (press.IsEnded())
        return;   // what it hid is given back, and the windows are the end's
    press.Restack();
    // Once the windows are back: a window is known by handle and thread
    // throughout, so this only keeps the memory from growing.
    m_memory.ForgetClosedWindows(desktop);
}
