#include "GnomeShell.h"

#include <unistd.h>

#include <cstdlib>

const char kGnomeShellName[] = "org.gnome.Shell";
const char kGnomeExtensionPath[] = "/io/github/velmora/Shell";
const char kGnomeExtensionInterface[] = "io.github.velmora.Shell1";
const char kGnomeExtensionUuid[] = VELMORA_GNOME_UUID;
const char kGnomeExtensionUuid43[] = VELMORA_GNOME_UUID_43;

namespace {

// The first Shell that loads extensions as ES modules.
const int kFirstModuleShell = 45;

GVariant* IdArray(const std::vector<std::uint64_t>& vecIds)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("at"));
    for (std::uint64_t nId : vecIds)
        g_variant_builder_add(&builder, "t", static_cast<guint64>(nId));
    return g_variant_new("(at)", &builder);
}

}   // namespace

GVariant* CGnomeShell::Call(const char* pszMethod, GVariant* pParameters, const char* pszReplyType)
{
    if (!m_pConnection) {
        if (pParameters)
            g_variant_unref(g_variant_ref_sink(pParameters));
        return nullptr;
    }
    return g_dbus_connection_call_sync(m_pConnection, kGnomeShellName, kGnomeExtensionPath, kGnomeExtensionInterface, pszMethod,
                                       pParameters, pszReplyType ? G_VARIANT_TYPE(pszReplyType) : nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                       kShellCallTimeoutMs, nullptr, nullptr);
}

bool CGnomeShell::IsExtensionRunning()
{
    if (!m_pConnection)
        return false;
    GVariant* pReply = g_dbus_connection_call_sync(m_pConnection, kGnomeShellName, kGnomeExtensionPath, "org.freedesktop.DBus.Properties",
                                                   "Get", g_variant_new("(ss)", kGnomeExtensionInterface, "Version"), G_VARIANT_TYPE("(v)"),
                                                   G_DBUS_CALL_FLAGS_NO_AUTO_START, kShellCallTimeoutMs, nullptr, nullptr);
    if (!pReply)
        return false;
    g_variant_unref(pReply);
    return true;
}

std::string CGnomeShell::ShellVersion()
{
    if (!m_pConnection)
        return std::string();
    GVariant* pReply = g_dbus_connection_call_sync(m_pConnection, kGnomeShellName, "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                                                   "Get", g_variant_new("(ss)", "org.gnome.Shell", "ShellVersion"), G_VARIANT_TYPE("(v)"),
                                                   G_DBUS_CALL_FLAGS_NO_AUTO_START, kShellCallTimeoutMs, nullptr, nullptr);
    if (!pReply)
        return std::string();
    GVariant* pValue = nullptr;
    g_variant_get(pReply, "(v)", &pValue);
    std::string strVersion = g_variant_is_of_type(pValue, G_VARIANT_TYPE_STRING) ? g_variant_get_string(pValue, nullptr) : "";
    g_variant_unref(pValue);
    g_variant_unref(pReply);
    return strVersion;
}

// A Shell that does not say which it is gets the form of today's Shells.
const char* CGnomeShell::ExtensionUuidFor(const std::string& strShellVersion)
{
    if (strShellVersion.empty())
        return kGnomeExtensionUuid;
    return std::atoi(strShellVersion.c_str()) >= kFirstModuleShell ? kGnomeExtensionUuid : kGnomeExtensionUuid43;
}

bool CGnomeShell::Claim()
{
    GVariant* pReply = Call("Claim", g_variant_new("(u)", static_cast<guint32>(getpid())), "(b)");
    if (!pReply)
        return false;
    gboolean bClaimed = FALSE;
    g_variant_get(pReply, "(b)", &bClaimed);
    g_variant_unref(pReply);
    m_bClaimed = bClaimed;
    return bClaimed;
}

void CGnomeShell::Release()
{
    m_bClaimed = false;
    GVariant* pReply = Call("Release", nullptr, nullptr);
    if (pReply)
        g_variant_unref(pReply);
}

bool CGnomeShell::List(std::vector<CShellWindow>& vecWindows)
{
    vecWindows.clear();
    GVariant* pReply = Call("List", nullptr, "(a(tsiiiiiubbbubb))");
    if (!pReply)
        return false;
    GVariantIter* pIter = nullptr;
    g_variant_get(pReply, "(a(tsiiiiiubbbubb))", &pIter);
    guint64 nId = 0;
    const gchar* pszTitle = nullptr;
    gint32 nWorkspace = 0, x = 0, y = 0, cx = 0, cy = 0;
    guint32 nMaximized = 0, nPid = 0;
    gboolean bFullscreen = FALSE, bMinimized = FALSE, bFocus = FALSE, bHidden = FALSE, bTransient = FALSE;
    while (g_variant_iter_next(pIter, "(t&siiiiiubbbubb)", &nId, &pszTitle, &nWorkspace, &x, &y, &cx, &cy, &nMaximized, &bFullscreen,
                               &bMinimized, &bFocus, &nPid, &bHidden, &bTransient)) {
        CShellWindow window;
        window.nId = nId;
        window.strTitle = pszTitle;
        window.nWorkspace = nWorkspace;
        window.x = x;
        window.y = y;
        window.cx = cx;
        window.cy = cy;
        window.nMaximized = nMaximized;
        window.bFullscreen = bFullscreen;
        window.bMinimized = bMinimized;
        window.bFocus = bFocus;
        window.nPid = nPid;
        window.bHiddenByVelmora = bHidden;
        window.bTransient = bTransient;
        vecWindows.push_back(window);
    }
    g_variant_iter_free(pIter);
    g_variant_unref(pReply);
    return true;
}

std::vector<bool> CGnomeShell::CallOnIds(const char* pszMethod, const std::vector<std::uint64_t>& vecIds)
{
    std::vector<bool> vecMinimized;
    GVariant* pReply = Call(pszMethod, IdArray(vecIds), "(ab)");
    if (!pReply)
        return vecMinimized;
    GVariantIter* pIter = nullptr;
    g_variant_get(pReply, "(ab)", &pIter);
    gboolean bMinimized = FALSE;
    while (g_variant_iter_next(pIter, "b", &bMinimized))
        vecMinimized.push_back(bMinimized);
    g_variant_iter_free(pIter);
    g_variant_unref(pReply);
    return vecMinimized;
}

std::vector<bool> CGnomeShell::Hide(const std::vector<std::uint64_t>& vecIds)
{
    return CallOnIds("Hide", vecIds);
}

std::vector<bool> CGnomeShell::Show(const std::vector<std::uint64_t>& vecIds)
{
    return CallOnIds("Show", vecIds);
}

void CGnomeShell::Restack(const std::vector<std::uint64_t>& vecBottomFirst)
{
    GVariant* pReply = Call("Restack", IdArray(vecBottomFirst), nullptr);
    if (pReply)
        g_variant_unref(pReply);
}

void CGnomeShell::Focus(std::uint64_t nId)
{
    GVariant* pReply = Call("Focus", g_variant_new("(t)", static_cast<guint64>(nId)), nullptr);
    if (pReply)
        g_variant_unref(pReply);
}

guint CGnomeShell::Subscribe(const char* pszSignal, GDBusSignalCallback fnCallback, gpointer pData)
{
    if (!m_pConnection)
        return 0;
    return g_dbus_connection_signal_subscribe(m_pConnection, kGnomeShellName, kGnomeExtensionInterface, pszSignal, kGnomeExtensionPath,
                                              nullptr, G_DBUS_SIGNAL_FLAGS_NONE, fnCallback, pData, nullptr);
}

guint CGnomeShell::SubscribeBossKey(GDBusSignalCallback fnOnBossKey, gpointer pData)
{
    return Subscribe("BossKey", fnOnBossKey, pData);
}

guint CGnomeShell::SubscribeEnabled(GDBusSignalCallback fnOnEnabled, gpointer pData)
{
    return Subscribe("Enabled", fnOnEnabled, pData);
}
