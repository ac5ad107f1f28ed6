#include "KWinScripting.h"

namespace {

const int kCallTimeoutMs = 2000;
const char kScriptFile[] = "velmora-kwin.js";

}   // namespace

GVariant* CKWinScripting::Call(const char* pszMethod, GVariant* pArguments, const char* pszReply, std::string* pstrError)
{
    GError* pError = nullptr;
    GVariant* pReply =
        g_dbus_connection_call_sync(m_pBus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", pszMethod, pArguments,
                                    G_VARIANT_TYPE(pszReply), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &pError);
    if (pError) {
        if (pstrError)
            *pstrError = std::string(pszMethod) + ": " + pError->message;
        g_error_free(pError);
    }
    return pReply;
}

bool CKWinScripting::InvokeShortcut(const char* pszAction)
{
    GVariant* pReply = g_dbus_connection_call_sync(m_pBus, "org.kde.kglobalaccel", "/component/kwin", "org.kde.kglobalaccel.Component",
                                                   "invokeShortcut", g_variant_new("(s)", pszAction), nullptr,
                                                   G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
    if (pReply)
        g_variant_unref(pReply);
    return pReply != nullptr;
}

bool CKWinScripting::IsLoaded(const char* pszPlugin)
{
    GVariant* pReply = Call("isScriptLoaded", g_variant_new("(s)", pszPlugin), "(b)");
    gboolean bLoaded = FALSE;
    if (pReply) {
        g_variant_get(pReply, "(b)", &bLoaded);
        g_variant_unref(pReply);
    }
    return bLoaded;
}

bool CKWinScripting::Load(const std::string& strFile, const char* pszPlugin, std::string& strError)
{
    GVariant* pReply = Call("loadScript", g_variant_new("(ss)", strFile.c_str(), pszPlugin), "(i)", &strError);
    if (!pReply)
        return false;
    gint32 nId = -1;
    g_variant_get(pReply, "(i)", &nId);
    g_variant_unref(pReply);
    if (nId < 0) {
        strError = "loadScript: KWin refused the script (a script of that name is loaded)";
        return false;
    }
    pReply = Call("start", nullptr, "()", &strError);
    if (!pReply)
        return false;
    g_variant_unref(pReply);
    return true;
}

bool CKWinScripting::Unload(const char* pszPlugin)
{
    GVariant* pReply = Call("unloadScript", g_variant_new("(s)", pszPlugin), "(b)");
    gboolean bUnloaded = FALSE;
    if (pReply) {
        g_variant_get(pReply, "(b)", &bUnloaded);
        g_variant_unref(pReply);
    }
    return bUnloaded;
}

bool CKWinScripting::WaitUntilUnloaded(const char* pszPlugin, unsigned nMs)
{
    gint64 nDeadline = g_get_monotonic_time() + static_cast<gint64>(nMs) * 1000;
    for (;;) {
        if (!IsLoaded(pszPlugin))
            return true;
        if (g_get_monotonic_time() >= nDeadline)
            return false;
        g_usleep(20 * 1000);
    }
}

bool FindKWinScript(std::string& strPath)
{
    gchar* pszExe = g_file_read_link("/proc/self/exe", nullptr);
    gchar* pszDir = pszExe ? g_path_get_dirname(pszExe) : g_strdup("/usr/bin");
    g_free(pszExe);
    bool bFound = false;
    const char* const apszCandidates[] = {kScriptFile, "../share/velmora/velmora-kwin.js"};
    for (const char* pszCandidate : apszCandidates) {
        gchar* pszPath = g_build_filename(pszDir, pszCandidate, nullptr);
        gchar* pszCanonical = g_canonicalize_filename(pszPath, nullptr);
        strPath = pszCanonical;
        bFound = g_file_test(pszCanonical, G_FILE_TEST_IS_REGULAR);
        g_free(pszCanonical);
        g_free(pszPath);
        if (bFound)
            break;
    }
    g_free(pszDir);
    return bFound;
}
