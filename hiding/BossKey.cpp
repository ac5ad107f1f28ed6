#include "BossKey.h"

#include <algorithm>

#include "Texts.h"
#include "WindowWalk.h"

// One press: flips windows, asking each other program at most once whether it
// still answers before waiting on it, then puts the windows it showed back in
// the order the press found them.
class CBossKey::CPress
{
public:
    CPress(CPressMemory& memory, CDesktop& desktop, WindowHandle hDialog)
        : m_memory(memory), m_desktop(desktop), m_ownThread(desktop.GetWindowThreadId(hDialog))
    {
    }

    // The dialog's own flip, on its visibility alone: a press while it is
    // hidden shows it, whoever hid it.
    void FlipDialog(WindowHandle hDialog)
    {
        int nCmdShow = m_desktop.IsWindowVisible(hDialog) ? kSwHide : kSwShowNormal;
        m_desktop.ShowWindow(hDialog, nCmdShow);
        m_memory.NoteFlip(hDialog, m_ownThread, nCmdShow, true);
    }

    // Hides the window when it is visible, shows it when a press hid it, and
    // leaves any other hidden window alone. True when the window was shown
    // and its program carried that out.
    bool Flip(WindowHandle hWnd)
    {
        ThreadId thread = m_desktop.GetWindowThreadId(hWnd);
        bool bPendingVisible = false;
        bool bPending = m_memory.GetPendingVisibility(hWnd, thread, bPendingVisible);
        // Hidden by its own program: nothing to do, and nothing to ask it.
        if (!bPending && !m_memory.IsHiddenByUs(hWnd, thread) && !m_desktop.IsWindowVisible(hWnd))
            return false;

        bool bAnswers = Answers(hWnd, thread);
        bool bVisible;
        if (bAnswers) {
            m_memory.NoteAnswering(hWnd, thread);
            bVisible = m_desktop.IsWindowVisible(hWnd);
        } else {
            // It still shows what it was before the last press.
            bVisible = bPending ? bPendingVisible : m_desktop.IsWindowVisible(hWnd);
        }
        if (!bVisible && !m_memory.IsHiddenByUs(hWnd, thread))
            return false;
        int nCmdShow = bVisible ? kSwHide : kSwShowNormal;
        if (bAnswers)
            m_desktop.ShowWindow(hWnd, nCmdShow);
        else
            m_desktop.ShowWindowAsync(hWnd, nCmdShow);
        m_memory.NoteFlip(hWnd, thread, nCmdShow, bAnswers);
        return bAnswers && nCmdShow == kSwShowNormal;
    }

    // Each show raised its window, and a program may raise its window again
    // well after its show returned (winefile does under Wine). So once every
    // window is shown, they go back in the order the press found them, the
    // desktop holding that order while the programs settle, and the top one
    // to the front. Each program is asked once more first: one that stopped
    // answering meanwhile is left out, as moving its window would wait on it.
    void Restack(const std::vector<WindowHandle>& vecTopFirst)
    {
        std::vector<WindowHandle> vecAnswering;
        std::map<ThreadId, bool> mapSettled;
        for (WindowHandle hWnd : vecTopFirst) {
            ThreadId thread = m_desktop.GetWindowThreadId(hWnd);
            if (thread == 0)
                continue;
            std::map<ThreadId, bool>::iterator it = mapSettled.find(thread);
            if (it == mapSettled.end())
                it = mapSettled.insert(std::make_pair(thread, thread == m_ownThread || m_desktop.IsThreadAnswering(hWnd))).first;
            if (it->second)
                vecAnswering.push_back(hWnd);
        }
        if (vecAnswering.empty())
            return;
        m_desktop.StackWindows(vecAnswering);
        m_desktop.BringToFront(vecAnswering.front());
    }

private:
    bool Answers(WindowHandle hWnd, ThreadId thread)
    {
        if (thread == m_ownThread || thread == 0)   // our own, or gone: nothing to wait for
            return true;
        std::map<ThreadId, bool>::iterator it = m_mapAnswers.find(thread);
        if (it == m_mapAnswers.end())
            it = m_mapAnswers.insert(std::make_pair(thread, m_desktop.IsThreadAnswering(hWnd))).first;
        return it->second;
    }

    CPressMemory& m_memory;
    CDesktop& m_desktop;
    ThreadId m_ownThread;
    std::map<ThreadId, bool> m_mapAnswers;
};

CBossKey::CBossKey()
    : m_bNotScannedBoxOpen(false)
{
}

int CBossKey::OnCreate(CDesktop& desktop, WindowHandle hDialog, int nDefault)
{
    if (nDefault == -1)
        return -1;
    if (!desktop.RegisterHotKey(hDialog, kBossKeyId, kBossKeyModifiers, kBossKeyVirtKey))
        desktop.ShowMessage(kTextHotkeyConflict);
    return 0;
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

    m_memory.ForgetClosedWindows(desktop);
    CPress press(m_memory, desktop, hDialog);
    press.FlipDialog(hDialog);

    // Bottom up: the window shown last comes out on top, as it stood, on
    // every platform. Hidden bottom up, each window Wine raises as it hides
    // it lands above those hidden before, which keeps their order; and only
    // the last hide can take activation from a window still to be hidden,
    // rather than each hide handing it to the next in line.
    std::vector<WindowHandle> vecWindows = ListWindowsBelowTop(desktop);
    std::reverse(vecWindows.begin(), vecWindows.end());
    std::vector<WindowHandle> vecShown;
    WalkTitledWindows(desktop, vecWindows, [&](WindowHandle hWnd, const std::string& strTitle) {
        if (whitelist.FindTitle(strTitle.c_str()) == -1 && press.Flip(hWnd))
            vecShown.push_back(hWnd);
    });
    std::reverse(vecShown.begin(), vecShown.end());
    press.Restack(vecShown);
}
