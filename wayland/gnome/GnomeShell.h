#pragma once
// velmora's side of its GNOME Shell extension (extension/service.js): the
// extension's D-Bus interface, exported by the Shell on the session bus, and
// the names a user is told to enable. Every call is bounded: a Shell that
// does not answer within kShellCallTimeoutMs counts as having done nothing.

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

extern const char kGnomeShellName[];       // org.gnome.Shell
extern const char kGnomeExtensionPath[];   // the extension's object
extern const char kGnomeExtensionInterface[];
// The extension's two forms: GNOME Shell 45 and later load ES modules, 43
// and 44 the legacy imports; each is a folder of its own, for its Shells only.
extern const char kGnomeExtensionUuid[];
extern const char kGnomeExtensionUuid43[];

const int kShellCallTimeoutMs = 1000;

// One window as the extension lists it.
struct CShellWindow
{
    std::uint64_t nId = 0;   // Meta.Window's id, never reused in a session
    std::string strTitle;
    int nWorkspace = 0;                 // -1 on every workspace
    int x = 0, y = 0, cx = 0, cy = 0;   // the frame
    unsigned nMaximized = 0;            // Meta.MaximizeFlags
    bool bFullscreen = false;
    bool bMinimized = false;
    bool bFocus = false;
    unsigned nPid = 0;   // 0 where the Shell does not know it
    bool bHiddenByVelmora = false;
    bool bTransient = false;   // a dialog of another window of its program
};

class CGnomeShell
{
public:
    // pConnection: the session bus, not owned.
    explicit CGnomeShell(GDBusConnection* pConnection) : m_pConnection(pConnection), m_bClaimed(false) {}

    // Whether the extension's object answers; false with the Shell alone.
    bool IsExtensionRunning();
    // The Shell's version ("43.9"), empty when no Shell answers.
    std::string ShellVersion();
    // The form of the extension this Shell loads.
    static const char* ExtensionUuidFor(const std::string& strShellVersion);

    // Takes the boss key for this process; false when another copy holds it.
    bool Claim();
    void Release();
    // Whether this process took the key and has not let it go: the
    // extension forgets who held it when the Shell disables it.
    bool HasClaimed() const { return m_bClaimed; }
    // In stacking order, the top first; false when the Shell did not answer.
    bool List(std::vector<CShellWindow>& vecWindows);
    // Minimise and unminimise, in the order given; each window's minimised
    // state after, in the same order (empty when the Shell did not answer).
    std::vector<bool> Hide(const std::vector<std::uint64_t>& vecIds);
    std::vector<bool> Show(const std::vector<std::uint64_t>& vecIds);
    void Restack(const std::vector<std::uint64_t>& vecBottomFirst);
    void Focus(std::uint64_t nId);

    // fnOnBossKey runs on each press of the boss key, fnOnEnabled each time
    // the Shell enables the extension again, from the main loop; each
    // returns the subscription, for g_dbus_connection_signal_unsubscribe.
    guint SubscribeBossKey(GDBusSignalCallback fnOnBossKey, gpointer pData);
    guint SubscribeEnabled(GDBusSignalCallback fnOnEnabled, gpointer pData);

private:
    GVariant* Call(const char* pszMethod, GVariant* pParameters, const char* pszReplyType);
    std::vector<bool> CallOnIds(const char* pszMethod, const std::vector<std::uint64_t>& vecIds);
    guint Subscribe(const char* pszSignal, GDBusSignalCallback fnCallback, gpointer pData);

    GDBusConnection* m_pConnection;
    bool m_bClaimed;
};
