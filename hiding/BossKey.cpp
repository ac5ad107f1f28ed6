#include "BossKey.h"

#include <algorithm>

#include "Texts.h"
#include "WindowWalk.h"

// One press: flips windows, asking each other program at most once whether it
// still answers before waiting on it.
class CBossKey::CPress
{
public:
    CPress(std::map<WindowHandle, bool>& mapAsked, CDesktop& desktop, WindowHandle hDialog)
        : m_mapAsked(mapAsked), m_desktop(desktop), m_ownThread(desktop.GetWindowThreadId(hDialog))
    {
    }

    void Flip(WindowHandle hWnd)
    {
        bool bVisible = IsVisible(hWnd);
        int nCmdShow = bVisible ? kSwHide : kSwShowNormal;
        if (Answers(hWnd)) {
            m_desktop.ShowWindow(hWnd, nCmdShow);
            m_mapAsked.erase(hWnd);
        } else {
            m_desktop.ShowWindowAsync(hWnd, nCmdShow);
            m_mapAsked[hWnd] = !bVisible;
        }
    }

private:
    // A window left with a command it has not carried out yet counts as what
    // it was asked to be.
    bool IsVisible(WindowHandle hWnd)
    {
        bool bVisible = m_desktop.IsWindowVisible(hWnd);
        std::map<WindowHandle, bool>::iterator it = m_mapAsked.find(hWnd);
        if (it == m_mapAsked.end())
            return bVisible;
        if (it->second == bVisible) {
            m_mapAsked.erase(it);
            return bVisible;
        }
        return it->second;
    }

    bool Answers(WindowHandle hWnd)
    {
        ThreadId thread = m_desktop.GetWindowThreadId(hWnd);
        if (thread == m_ownThread || thread == 0)   // our own, or gone: nothing to wait for
            return true;
        std::map<ThreadId, bool>::iterator it = m_mapAnswers.find(thread);
        if (it == m_mapAnswers.end())
            it = m_mapAnswers.insert(std::make_pair(thread, m_desktop.IsThreadAnswering(hWnd))).first;
        return it->second;
    }

    std::map<WindowHandle, bool>& m_mapAsked;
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

    CPress press(m_mapAsked, desktop, hDialog);
    press.Flip(hDialog);

    std::vector<WindowHandle> vecWindows = ListWindowsBelowTop(desktop);
    ForgetClosedWindows(vecWindows);
    WalkTitledWindows(desktop, vecWindows, [&](WindowHandle hWnd, const std::string& strTitle) {
        if (whitelist.FindTitle(strTitle.c_str()) == -1)
            press.Flip(hWnd);
    });
}

// A handle no longer on the desktop may come back as someone else's window.
void CBossKey::ForgetClosedWindows(const std::vector<WindowHandle>& vecLive)
{
    for (std::map<WindowHandle, bool>::iterator it = m_mapAsked.begin(); it != m_mapAsked.end();) {
        if (std::find(vecLive.begin(), vecLive.end(), it->first) == vecLive.end())
            it = m_mapAsked.erase(it);
        else
            ++it;
    }
}
