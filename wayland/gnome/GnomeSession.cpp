#include "GnomeSession.h"

#include <cstdio>

CGnomeSession::CGnomeSession() : m_pEvents(nullptr), m_nBossKeySubscription(0), m_nEnabledSubscription(0), m_nExitCode(0)
{}

CGnomeSession::~CGnomeSession()
{
    Close();
}

std::string ExtensionNotEnabledText(const char* pszUuid)
{
    return std::string("GNOME Shell 中未启用 velmora 的扩展。请在终端运行：\n\n    gnome-extensions enable ") + pszUuid +
        "\n\n然后注销并重新登录。";
}

CDesktop& CGnomeSession::Open(GtkWindow* pDialog, CSessionEvents& events)
{
    SetDialog(pDialog);
    m_pEvents = &events;
    m_pShell.reset(new CGnomeShell(SessionBus()));
    m_pDesktop.reset(new CGnomeDesktop(*m_pShell, *this));
    if (!m_pShell->IsExtensionRunning()) {
        // Said on the terminal too, where a user who started it there looks.
        std::string strText = ExtensionNotEnabledText(CGnomeShell::ExtensionUuidFor(m_pShell->ShellVersion()));
        std::fprintf(stderr, "%s: %s\n", g_get_prgname(), strText.c_str());
        ShowMessage(strText.c_str());
        m_nExitCode = 1;
        gtk_window_close(pDialog);   // ends the dialog once its loop runs
    } else {
        m_nBossKeySubscription = m_pShell->SubscribeBossKey(OnBossKeySignal, this);
        m_nEnabledSubscription = m_pShell->SubscribeEnabled(OnEnabledSignal, this);
    }
    return *m_pDesktop;
}

void CGnomeSession::OnBossKeySignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer pData)
{
    CGnomeSession* pSession = static_cast<CGnomeSession*>(pData);
    if (pSession->m_pEvents)
        pSession->m_pEvents->OnBossKey();
}

// A copy that did not hold the key (another copy did) claims nothing; one
// that held it and finds it taken meanwhile says so where it was started.
void CGnomeSession::OnEnabledSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer pData)
{
    CGnomeSession* pSession = static_cast<CGnomeSession*>(pData);
    if (pSession->m_pShell->HasClaimed() && !pSession->m_pShell->Claim())
        std::fprintf(stderr, "%s: the extension was enabled again, and another copy holds Alt+Q now\n", g_get_prgname());
}

// The extension gives back every window this copy hid, as it does when the
// copy leaves the bus without a word.
void CGnomeSession::Close()
{
    if (!m_pEvents)
        return;
    m_pEvents = nullptr;
    for (guint* pSubscription : {&m_nBossKeySubscription, &m_nEnabledSubscription}) {
        if (*pSubscription)
            g_dbus_connection_signal_unsubscribe(SessionBus(), *pSubscription);
        *pSubscription = 0;
    }
    if (m_nExitCode == 0)
        m_pShell->Release();
}

std::unique_ptr<CSession> NewGnomeSession()
{
    return std::unique_ptr<CSession>(new CGnomeSession());
}
