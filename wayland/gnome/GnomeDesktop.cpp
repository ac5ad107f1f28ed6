#include "GnomeDesktop.h"

#include <unistd.h>

#include <algorithm>

#include "wayland/WaylandSession.h"

CGnomeDesktop::CGnomeDesktop(CGnomeShell& shell, CWaylandSession& session)
    : m_shell(shell)
    , m_session(session)
    , m_nPid(static_cast<unsigned>(getpid()))
    , m_hDialog(0)
    , m_nStaleIdle(0)
{}

CGnomeDesktop::~CGnomeDesktop()
{
    if (m_nStaleIdle)
        g_source_remove(m_nStaleIdle);
}

gboolean CGnomeDesktop::OnStale(gpointer pData)
{
    static_cast<CGnomeDesktop*>(pData)->m_nStaleIdle = 0;
    return G_SOURCE_REMOVE;
}

void CGnomeDesktop::Look()
{
    if (m_nStaleIdle)
        return;
    Flush();
    m_shell.List(m_vecWindows);   // a Shell that did not answer shows no window
    m_mapIndex.clear();
    m_hDialog = 0;
    for (std::size_t i = 0; i < m_vecWindows.size(); ++i) {
        const CShellWindow& window = m_vecWindows[i];
        m_mapIndex[static_cast<WindowHandle>(window.nId)] = i;
        // The dialog is this process's window that is no dialog of another.
        if (!m_hDialog && window.nPid == m_nPid && !window.bTransient)
            m_hDialog = static_cast<WindowHandle>(window.nId);
    }
    m_nStaleIdle = g_idle_add_full(G_PRIORITY_HIGH, OnStale, this, nullptr);
}

// Each run of hides or of shows is one call; the Shell answers with each
// window's state after it.
void CGnomeDesktop::Flush()
{
    std::size_t nStart = 0;
    while (nStart < m_vecCommands.size()) {
        int nCmdShow = m_vecCommands[nStart].second;
        std::size_t nEnd = nStart;
        std::vector<std::uint64_t> vecIds;
        while (nEnd < m_vecCommands.size() && m_vecCommands[nEnd].second == nCmdShow)
            vecIds.push_back(m_vecCommands[nEnd++].first);
        std::vector<bool> vecMinimized = nCmdShow == kSwHide ? m_shell.Hide(vecIds) : m_shell.Show(vecIds);
        for (std::size_t i = 0; i < vecMinimized.size() && i < vecIds.size(); ++i) {
            if (CShellWindow* pWindow = Find(static_cast<WindowHandle>(vecIds[i])))
                pWindow->bMinimized = vecMinimized[i];
        }
        nStart = nEnd;
    }
    m_vecCommands.clear();
}

CShellWindow* CGnomeDesktop::Find(WindowHandle hWnd)
{
    std::unordered_map<WindowHandle, std::size_t>::const_iterator it = m_mapIndex.find(hWnd);
    if (it == m_mapIndex.end())
        return nullptr;
    return &m_vecWindows[it->second];
}

WindowHandle CGnomeDesktop::Dialog()
{
    Look();
    return m_hDialog;
}

// The Shell gives the whole stacking in one answer.
bool CGnomeDesktop::GetZOrder(std::vector<WindowHandle>& vecTopFirst)
{
    Look();
    vecTopFirst.clear();
    for (const CShellWindow& window : m_vecWindows)
        vecTopFirst.push_back(static_cast<WindowHandle>(window.nId));
    return true;
}

WindowHandle CGnomeDesktop::GetTopWindow(WindowHandle hParent)
{
    if (hParent != kRoot)
        return 0;
    Look();
    return m_vecWindows.empty() ? 0 : static_cast<WindowHandle>(m_vecWindows.front().nId);
}

WindowHandle CGnomeDesktop::GetWindowBelow(WindowHandle hWnd)
{
    std::unordered_map<WindowHandle, std::size_t>::const_iterator it = m_mapIndex.find(hWnd);
    if (it == m_mapIndex.end() || it->second + 1 >= m_vecWindows.size())
        return 0;
    return static_cast<WindowHandle>(m_vecWindows[it->second + 1].nId);
}

void CGnomeDesktop::GetTitle(WindowHandle hWnd, std::string& strTitle)
{
    const CShellWindow* pWindow = Find(hWnd);
    strTitle = pWindow ? pWindow->strTitle : std::string();
}

bool CGnomeDesktop::IsWindowVisible(WindowHandle hWnd)
{
    if (std::any_of(m_vecCommands.begin(), m_vecCommands.end(),
                    [&](const std::pair<std::uint64_t, int>& command) { return command.first == hWnd; }))
        Flush();
    const CShellWindow* pWindow = Find(hWnd);
    return pWindow && !pWindow->bMinimized;
}

void CGnomeDesktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
    ShowWindowAsync(hWnd, nCmdShow);
    Flush();
}

void CGnomeDesktop::ShowWindowAsync(WindowHandle hWnd, int nCmdShow)
{
    if (Find(hWnd))
        m_vecCommands.push_back(std::make_pair(static_cast<std::uint64_t>(hWnd), nCmdShow == kSwHide ? kSwHide : kSwShowNormal));
}

// A window's program, by its process; one the Shell knows no process of is
// a program of its own. The Shell answers for every program.
ThreadId CGnomeDesktop::GetWindowThreadId(WindowHandle hWnd)
{
    const CShellWindow* pWindow = Find(hWnd);
    if (!pWindow)
        return 0;
    return pWindow->nPid ? pWindow->nPid : static_cast<ThreadId>(hWnd);
}

void CGnomeDesktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    Flush();
    std::vector<std::uint64_t> vecBottomFirst;
    for (std::vector<WindowHandle>::const_reverse_iterator it = vecTopFirst.rbegin(); it != vecTopFirst.rend(); ++it) {
        if (Find(*it))
            vecBottomFirst.push_back(static_cast<std::uint64_t>(*it));
    }
    if (!vecBottomFirst.empty())
        m_shell.Restack(vecBottomFirst);
}

void CGnomeDesktop::BringToFront(WindowHandle hWnd)
{
    Flush();
    if (!Find(hWnd))
        return;
    m_shell.Focus(static_cast<std::uint64_t>(hWnd));
    for (CShellWindow& window : m_vecWindows)
        window.bFocus = static_cast<WindowHandle>(window.nId) == hWnd;
}

// A minimised window keeps the focus in mutter until another takes it: it
// is no foreground window.
WindowHandle CGnomeDesktop::GetForegroundWindow()
{
    Look();
    for (const CShellWindow& window : m_vecWindows) {
        if (window.bFocus && !window.bMinimized)
            return static_cast<WindowHandle>(window.nId);
    }
    return 0;
}

unsigned CGnomeDesktop::Now()
{
    return static_cast<unsigned>(g_get_monotonic_time() / 1000);
}

void CGnomeDesktop::Wait(unsigned nMs)
{
    g_usleep(static_cast<gulong>(nMs) * 1000);
}

// The extension binds the key for one copy of velmora at a time.
bool CGnomeDesktop::RegisterHotKey(WindowHandle, int, unsigned, unsigned)
{
    return m_shell.Claim();
}

void CGnomeDesktop::ShowMessage(const char* pszText)
{
    m_session.ShowMessage(pszText);
}
