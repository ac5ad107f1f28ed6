#include "GnomeSession.h"

#include <stdexcept>

namespace {

const char kRemoteDesktop[] = "org.gnome.Mutter.RemoteDesktop";

GDBusConnection* SessionBus()
{
    GDBusConnection* pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!pBus)
        throw std::runtime_error("no session bus");
    return pBus;
}

GVariant* Call(GDBusConnection* pBus, const char* pszName, const char* pszPath, const char* pszInterface, const char* pszMethod,
               GVariant* pParameters, const char* pszReply = nullptr)
{
    return g_dbus_connection_call_sync(pBus, pszName, pszPath, pszInterface, pszMethod, pParameters,
                                       pszReply ? G_VARIANT_TYPE(pszReply) : nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
}

}   // namespace

CRemoteKeyboard::CRemoteKeyboard(GDBusConnection* pBus) : m_pBus(pBus)
{
    GVariant* pReply = Call(m_pBus, kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop, "CreateSession", nullptr, "(o)");
    if (!pReply)
        throw std::runtime_error("mutter made no remote desktop session");
    const gchar* pszPath = nullptr;
    g_variant_get(pReply, "(&o)", &pszPath);
    m_strSession = pszPath;
    g_variant_unref(pReply);
    pReply = Call(m_pBus, kRemoteDesktop, m_strSession.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "Start", nullptr);
    if (!pReply)
        throw std::runtime_error("mutter's remote desktop session did not start");
    g_variant_unref(pReply);
    // The session's keyboard comes into being with its first key, which
    // the window with the focus then takes as the keyboard's arrival, not
    // as a key: a Shift goes first.
    if (!Type({kKeyShiftL}))
        throw std::runtime_error("mutter's remote desktop session typed no key");
}

CRemoteKeyboard::~CRemoteKeyboard()
{
    GVariant* pReply = Call(m_pBus, kRemoteDesktop, m_strSession.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "Stop", nullptr);
    if (pReply)
        g_variant_unref(pReply);
}

// Each call returns once mutter has fed the key to its input.
bool CRemoteKeyboard::Key(unsigned nKeysym, bool bDown)
{
    GVariant* pReply = Call(m_pBus, kRemoteDesktop, m_strSession.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeysym",
                            g_variant_new("(ub)", nKeysym, bDown));
    if (!pReply)
        return false;
    g_variant_unref(pReply);
    return true;
}

bool CRemoteKeyboard::Type(const std::vector<unsigned>& vecKeysyms)
{
    bool bTyped = true;
    for (unsigned nKeysym : vecKeysyms)
        bTyped = Key(nKeysym, true) && bTyped;
    for (auto it = vecKeysyms.rbegin(); it != vecKeysyms.rend(); ++it)
        bTyped = Key(*it, false) && bTyped;
    return bTyped;
}

CGnomeSession::CGnomeSession() : m_pBus(SessionBus()), m_shell(m_pBus)
{}

CGnomeSession::~CGnomeSession()
{
    g_object_unref(m_pBus);
}

std::vector<CShellWindow> CGnomeSession::Windows()
{
    std::vector<CShellWindow> vecWindows;
    m_shell.List(vecWindows);
    return vecWindows;
}

bool CGnomeSession::Find(pid_t pid, const std::string& strTitle, CShellWindow& window)
{
    for (const CShellWindow& w : Windows()) {
        if (w.nPid == static_cast<unsigned>(pid) && (strTitle.empty() || w.strTitle == strTitle)) {
            window = w;
            return true;
        }
    }
    return false;
}

bool CGnomeSession::Get(std::uint64_t nId, CShellWindow& window)
{
    for (const CShellWindow& w : Windows()) {
        if (w.nId == nId) {
            window = w;
            return true;
        }
    }
    return false;
}

bool CGnomeSession::LeaveOverview()
{
    auto isActive = [&] {
        GVariant* pReply = Call(m_pBus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                                g_variant_new("(ss)", "org.gnome.Shell", "OverviewActive"), "(v)");
        if (!pReply)
            return true;
        GVariant* pValue = nullptr;
        g_variant_get(pReply, "(v)", &pValue);
        bool bActive = g_variant_get_boolean(pValue);
        g_variant_unref(pValue);
        g_variant_unref(pReply);
        return bActive;
    };
    return WaitFor([&] {
        if (!isActive())
            return true;
        GVariant* pReply = Call(m_pBus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
                                g_variant_new("(ssv)", "org.gnome.Shell", "OverviewActive", g_variant_new_boolean(FALSE)));
        if (pReply)
            g_variant_unref(pReply);
        return false;
    });
}
