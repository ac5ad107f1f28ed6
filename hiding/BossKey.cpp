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
    CPress(AskedMap& mapAsked, CDesktop& desktop, WindowHandle hDialog)
        : m_mapAsked(mapAsked), m_desktop(desktop), m_ownThread(desktop.GetWindowThreadId(hDialog))
    {
    }

    // True when the window was shown and its program carried that out.
    bool Flip(WindowHandle hWnd)
    {
        ThreadId thread = m_desktop.GetWindowThreadId(hWnd);
        bool bAnswers = Answers(hWnd, thread);
        bool bVisible = IsVisible(hWnd, bAnswers);
        int nCmdShow = bVisible ? kSwHide : kSwShowNormal;
        if (bAnswers) {
            m_desktop.ShowWindow(hWnd, nCmdShow);
        } else {
            m_desktop.ShowWindowAsync(hWnd, nCmdShow);
            m_mapAsked[hWnd] = CAsked{!bVisible, thread};
        }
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
    // A program that does not answer yet still shows what it was before the
    // last press; one that answers again shows what it is.
    bool IsVisible(WindowHandle hWnd, bool bAnswers)
    {
        AskedMap::iterator it = m_mapAsked.find(hWnd);
        if (it == m_mapAsked.end())
            return m_desktop.IsWindowVisible(hWnd);
        bool bAsked = it->second.bVisible;
        if (!bAnswers)
            return bAsked;
        m_mapAsked.erase(it);
        return m_desktop.IsWindowVisible(hWnd);
    }

    bool Answers(WindowHandle hWnd, ThreadId thread)
    {
        if (thread == m_ownThread || thread == 0)   // our own, or gone: nothing to wait for
            return true;
        std::map<ThreadId, bool>::iterator it = m_mapAnswers.find(thread);
        if (it == m_mapAnswers.end())
            it = m_mapAnswers.insert(std::make_pair(thread, m_desktop.IsThreadAnswering(hWnd))).first;
        return it->second;
    }

    AskedMap& m_mapAsked;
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

    ForgetClosedWindows(desktop);
    CPress press(m_mapAsked, desktop, hDialog);
    press.Flip(hDialog);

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

// A window that is gone, or whose handle now belongs to another program's
// window, owes nothing to an earlier press.
void CBossKey::ForgetClosedWindows(CDesktop& desktop)
{
    for (AskedMap::iterator it = m_mapAsked.begin(); it != m_mapAsked.end();) {
        if (desktop.GetWindowThreadId(it->first) != it->second.thread)
            it = m_mapAsked.erase(it);
        else
            ++it;
    }
}
