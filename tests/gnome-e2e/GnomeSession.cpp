#include "GnomeSession.h"

#include <stdexcept>

#include "Probe.h"

namespace {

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

bool CProbeKeyboard::Type(const std::vector<unsigned>& vecKeysyms)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("au"));
    for (unsigned nKeysym : vecKeysyms)
        g_variant_builder_add(&builder, "u", static_cast<guint32>(nKeysym));
    GVariant* pReply = Call(m_pBus, "org.gnome.Shell", kProbePath, kProbeInterface, "Type", g_variant_new("(au)", &builder));
    if (!pReply)
        return false;
    g_variant_unref(pReply);
    return true;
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

bool CGnomeSession::SetExtensionEnabled(const char* pszUuid, bool bEnabled)
{
    GVariant* pReply = Call(m_pBus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                            bEnabled ? "EnableExtension" : "DisableExtension", g_variant_new("(s)", pszUuid), "(b)");
    if (!pReply)
        return false;
    gboolean bDone = FALSE;
    g_variant_get(pReply, "(b)", &bDone);
    g_variant_unref(pReply);
    return bDone;
}

unsigned CGnomeSession::KeyHolder()
{
    GVariant* pReply = Call(m_pBus, kGnomeShellName, kGnomeExtensionPath, "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", kGnomeExtensionInterface, "KeyHolder"), "(v)");
    if (!pReply)
        return 0;
    GVariant* pValue = nullptr;
    g_variant_get(pReply, "(v)", &pValue);
    unsigned nPid = g_variant_is_of_type(pValue, G_VARIANT_TYPE_UINT32) ? g_variant_get_uint32(pValue) : 0;
    g_variant_unref(pValue);
    g_variant_unref(pReply);
    return nPid;
}
