#include "KWinDesktop.h"

#include <glib.h>

CKWinDesktop::CKWinDesktop(long nOwnPid, std::function<void(const char*)> fnShowMessage)
    : m_nOwnPid(nOwnPid)
    , m_fnShowMessage(std::move(fnShowMessage))
    , m_bKeyHeld(false)
    , m_bScriptHiding(false)
    , m_hNext(0x100)
{}

void CKWinDesktop::SetState(const CKWinState& state)
{
    m_state = state;
    m_bScriptHiding = false;
    for (const CKWinWindow& window : m_state.vecTopFirst)
        m_bScriptHiding = m_bScriptHiding || window.bHidden;
    m_vecTopFirst.clear();
    m_mapIndex.clear();
    for (const CKWinWindow& window : m_state.vecTopFirst) {
        WindowHandle hWnd = Handle(window.strId);
        if (m_mapIndex.count(hWnd))
            continue;
        m_mapIndex[hWnd] = m_vecTopFirst.size();
        m_vecTopFirst.push_back(hWnd);
    }
}

CKWinOrders CKWinDesktop::TakeOrders()
{
    CKWinOrders orders = m_orders;
    m_orders = CKWinOrders();
    return orders;
}

WindowHandle CKWinDesktop::Handle(const std::string& strId)
{
    std::map<std::string, WindowHandle>::iterator it = m_mapHandles.find(strId);
    if (it != m_mapHandles.end())
        return it->second;
    WindowHandle hWnd = m_hNext++;
    m_mapHandles[strId] = hWnd;
    m_mapIds[hWnd] = strId;
    return hWnd;
}

const CKWinWindow* CKWinDesktop::Find(WindowHandle hWnd) const
{
    std::map<WindowHandle, std::size_t>::const_iterator it = m_mapIndex.find(hWnd);
    return it == m_mapIndex.end() ? nullptr : &m_state.vecTopFirst[it->second];
}

CKWinWindow* CKWinDesktop::Find(WindowHandle hWnd)
{
    std::map<WindowHandle, std::size_t>::const_iterator it = m_mapIndex.find(hWnd);
    return it == m_mapIndex.end() ? nullptr : &m_state.vecTopFirst[it->second];
}

WindowHandle CKWinDesktop::DialogHandle() const
{
    for (std::size_t i = 0; i < m_vecTopFirst.size(); ++i) {
        const CKWinWindow& window = m_state.vecTopFirst[i];
        if (window.nPid == m_nOwnPid && !window.bTransient)
            return m_vecTopFirst[i];
    }
    return 0;
}

WindowHandle CKWinDesktop::GetTopWindow(WindowHandle hParent)
{
    if (hParent != kDesktopHandle || m_vecTopFirst.empty())
        return 0;
    return m_vecTopFirst.front();
}

WindowHandle CKWinDesktop::GetWindowBelow(WindowHandle hWnd)
{
    std::map<WindowHandle, std::size_t>::const_iterator it = m_mapIndex.find(hWnd);
    if (it == m_mapIndex.end() || it->second + 1 >= m_vecTopFirst.size())
        return 0;
    return m_vecTopFirst[it->second + 1];
}

void CKWinDesktop::GetTitle(WindowHandle hWnd, std::string& strTitle)
{
    const CKWinWindow* pWindow = Find(hWnd);
    strTitle = pWindow ? pWindow->strCaption : std::string();
}

bool CKWinDesktop::IsWindowVisible(WindowHandle hWnd)
{
    const CKWinWindow* pWindow = Find(hWnd);
    return pWindow && !pWindow->bMinimized;
}

// A window gone meanwhile is passed over by the script.
void CKWinDesktop::ShowWindowAsync(WindowHandle hWnd, int nCmdShow)
{
    CKWinWindow* pWindow = Find(hWnd);
    if (!pWindow)
        return;
    bool bShow = nCmdShow != kSwHide;
    m_orders.vecShows.push_back(std::make_pair(bShow, pWindow->strId));
    m_bScriptHiding = m_bScriptHiding || !bShow;
    pWindow->bMinimized = !bShow;
    pWindow->bHidden = !bShow;
}

ThreadId CKWinDesktop::GetWindowThreadId(WindowHandle hWnd)
{
    const CKWinWindow* pWindow = Find(hWnd);
    if (!pWindow)
        return 0;
    return pWindow->nPid > 0 ? static_cast<ThreadId>(pWindow->nPid) : 1;
}

void CKWinDesktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    m_orders.vecStackTopFirst.clear();
    for (WindowHandle hWnd : vecTopFirst)
        if (const CKWinWindow* pWindow = Find(hWnd))
            m_orders.vecStackTopFirst.push_back(pWindow->strId);
}

void CKWinDesktop::BringToFront(WindowHandle hWnd)
{
    if (const CKWinWindow* pWindow = Find(hWnd)) {
        m_orders.strFront = pWindow->strId;
        m_state.strActive = pWindow->strId;
    }
}

WindowHandle CKWinDesktop::GetForegroundWindow()
{
    if (m_state.strActive.empty())
        return 0;
    std::map<std::string, WindowHandle>::const_iterator it = m_mapHandles.find(m_state.strActive);
    return it == m_mapHandles.end() ? 0 : it->second;
}

unsigned CKWinDesktop::Now()
{
    return static_cast<unsigned>(g_get_monotonic_time() / 1000);
}

void CKWinDesktop::Wait(unsigned nMs)
{
    g_usleep(static_cast<gulong>(nMs) * 1000);
}

bool CKWinDesktop::RegisterHotKey(WindowHandle, int, unsigned, unsigned)
{
    return m_bKeyHeld;
}
