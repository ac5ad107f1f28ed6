#pragma once
// The GNOME Shell session: the desktop through velmora's Shell extension,
// Alt+Q from the extension's key binding (its BossKey signal, sent to the copy
// that holds the key), the dialog kept above by the extension. The Shell
// disables the extension at each screen lock, which gives back what this
// copy hid and forgets who held the key: the copy that held it claims it
// again as the extension says it is enabled again. When the
// extension does not answer (not enabled, or enabled and the Shell not yet
// started again), the dialog says how to enable it and ends.

#include <memory>

#include "GnomeDesktop.h"
#include "GnomeShell.h"
#include "wayland/WaylandSession.h"

class CGnomeSession : public CWaylandSession
{
public:
    CGnomeSession();
    ~CGnomeSession() override;

    CDesktop& Open(GtkWindow* pDialog, CSessionEvents& events) override;
    WindowHandle DialogHandle() override { return m_pDesktop->Dialog(); }
    // The extension makes every window of the copy that holds the key
    // kept above (make_above) as the Shell maps it.
    void KeepAbove() override {}
    // Nothing is left of a press: the Shell carried it out.
    void OnPressed() override {}
    void Close() override;
    int ExitCode() const override { return m_nExitCode; }

private:
    static void OnBossKeySignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer pData);
    static void OnEnabledSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer pData);

    std::unique_ptr<CGnomeShell> m_pShell;
    std::unique_ptr<CGnomeDesktop> m_pDesktop;
    CSessionEvents* m_pEvents;
    guint m_nBossKeySubscription;
    guint m_nEnabledSubscription;
    int m_nExitCode;
};

// What the dialog says without the extension: the command that enables the
// form of it that this Shell loads (uuid), and logging in again.
std::string ExtensionNotEnabledText(const char* pszUuid);

std::unique_ptr<CSession> NewGnomeSession();
