#include "KWinProbe.h"

#include <json-glib/json-glib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace {

const char kPath[] = "/io/github/velmora/TestProbe";
const char kIntrospection[] = "<node><interface name='io.github.velmora.TestProbe'>"
                              "<method name='Answer'><arg type='s' direction='in'/></method>"
                              "</interface></node>";
const int kCallTimeoutMs = 5000;
const std::chrono::milliseconds kAnswerDeadline(10000);

// KWin 5.27's names; the windows top first; a caption without the suffix
// KWin adds to tell windows of one caption apart (" <2>").
const char kPrelude[] = R"JS(
function velmoraListed(w) {
    return w && !w.deleted && (w.normalWindow || w.dialog || w.utility) && !w.specialWindow && !w.popupWindow;
}
function velmoraTopFirst() {
    return workspace.clientList().filter(velmoraListed).sort(function (a, b) { return b.stackingOrder - a.stackingOrder; });
}
function velmoraById(id) {
    var list = velmoraTopFirst();
    for (var i = 0; i < list.length; i++)
        if (list[i].internalId.toString() === id)
            return list[i];
    return null;
}
function velmoraByCaption(caption) {
    var list = velmoraTopFirst();
    for (var i = 0; i < list.length; i++)
        if (list[i].caption.replace(/ <[0-9]+>\u200e?$/, "") === caption)
            return list[i];
    return null;
}
)JS";

const char kWindowsScript[] = R"JS(
JSON.stringify(velmoraTopFirst().map(function (w) {
    var g = w.frameGeometry;
    return {id: w.internalId.toString(), caption: w.caption.replace(/ <[0-9]+>\u200e?$/, ""), pid: w.pid, minimized: w.minimized,
            skipTaskbar: w.skipTaskbar, skipSwitcher: w.skipSwitcher, skipPager: w.skipPager,
            keepAbove: w.keepAbove, xwayland: !!w.windowId, fullScreen: w.fullScreen, desktop: w.onAllDesktops ? -1 : w.desktop,
            x: g.x, y: g.y, width: g.width, height: g.height, active: workspace.activeClient === w};
}))
)JS";

bool Bool(JsonObject* pObject, const char* pszName)
{
    return json_object_get_boolean_member_with_default(pObject, pszName, FALSE);
}

int Int(JsonObject* pObject, const char* pszName)
{
    JsonNode* pNode = json_object_get_member(pObject, pszName);
    return pNode && JSON_NODE_TYPE(pNode) == JSON_NODE_VALUE ? static_cast<int>(json_node_get_double(pNode)) : 0;
}

GVariant* Call(GDBusConnection* pBus, const char* pszMethod, GVariant* pArguments, const char* pszReply)
{
    return g_dbus_connection_call_sync(pBus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", pszMethod, pArguments,
                                       G_VARIANT_TYPE(pszReply), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
}

}   // namespace

CKWinProbe::CKWinProbe() : m_pBus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)), m_nObject(0), m_nRuns(0), m_bAnswered(false)
{
    if (!m_pBus)
        return;
    GDBusNodeInfo* pInfo = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable kVTable = {OnMethodCall, nullptr, nullptr, {nullptr}};
    m_nObject = g_dbus_connection_register_object(m_pBus, kPath, pInfo->interfaces[0], &kVTable, this, nullptr, nullptr);
    g_dbus_node_info_unref(pInfo);
}

CKWinProbe::~CKWinProbe()
{
    if (m_nObject)
        g_dbus_connection_unregister_object(m_pBus, m_nObject);
    if (m_pBus)
        g_object_unref(m_pBus);
}

void CKWinProbe::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* pParameters,
                              GDBusMethodInvocation* pInvocation, gpointer pData)
{
    CKWinProbe* pProbe = static_cast<CKWinProbe*>(pData);
    const gchar* pszAnswer = nullptr;
    g_variant_get(pParameters, "(&s)", &pszAnswer);
    pProbe->m_strAnswer = pszAnswer;
    pProbe->m_bAnswered = true;
    g_dbus_method_invocation_return_value(pInvocation, nullptr);
}

bool CKWinProbe::Run(const std::string& strJavaScript, std::string& strAnswer)
{
    return RunScript("velmoraAnswer((function () { return String(" + strJavaScript + "); })());\n", strAnswer);
}

bool CKWinProbe::RunScript(const std::string& strScript, std::string& strAnswer)
{
    if (!m_pBus)
        return false;
    std::string strPlugin = "velmora-test-probe-" + std::to_string(getpid()) + "-" + std::to_string(++m_nRuns);
    std::string strFile = std::string(g_get_tmp_dir()) + "/" + strPlugin + ".js";
    {
        std::ofstream file(strFile);
        file << kPrelude << "function velmoraAnswer(text) {\n    callDBus('" << g_dbus_connection_get_unique_name(m_pBus) << "', '" << kPath
             << "', 'io.github.velmora.TestProbe', 'Answer', text);\n}\n"
             << strScript;
    }
    m_bAnswered = false;
    bool bRan = false;
    if (GVariant* pReply = Call(m_pBus, "loadScript", g_variant_new("(ss)", strFile.c_str(), strPlugin.c_str()), "(i)")) {
        g_variant_unref(pReply);
        if ((pReply = Call(m_pBus, "start", nullptr, "()"))) {
            g_variant_unref(pReply);
            auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
            while (!m_bAnswered && std::chrono::steady_clock::now() < deadline)
                if (!g_main_context_iteration(nullptr, FALSE))
                    g_usleep(1000);
            bRan = m_bAnswered;
        }
    }
    if (GVariant* pReply = Call(m_pBus, "unloadScript", g_variant_new("(s)", strPlugin.c_str()), "(b)"))
        g_variant_unref(pReply);
    unlink(strFile.c_str());
    strAnswer = m_strAnswer;
    return bRan;
}

std::vector<CProbeWindow> CKWinProbe::Windows()
{
    std::vector<CProbeWindow> vecWindows;
    std::string strJson;
    if (!Run(kWindowsScript, strJson))
        return vecWindows;
    JsonParser* pParser = json_parser_new();
    if (json_parser_load_from_data(pParser, strJson.c_str(), -1, nullptr) && JSON_NODE_HOLDS_ARRAY(json_parser_get_root(pParser))) {
        JsonArray* pArray = json_node_get_array(json_parser_get_root(pParser));
        for (guint i = 0; i < json_array_get_length(pArray); ++i) {
            JsonObject* pObject = json_array_get_object_element(pArray, i);
            CProbeWindow window;
            window.strId = json_object_get_string_member_with_default(pObject, "id", "");
            window.strCaption = json_object_get_string_member_with_default(pObject, "caption", "");
            window.nPid = Int(pObject, "pid");
            window.bMinimized = Bool(pObject, "minimized");
            window.bSkipTaskbar = Bool(pObject, "skipTaskbar");
            window.bSkipSwitcher = Bool(pObject, "skipSwitcher");
            window.bSkipPager = Bool(pObject, "skipPager");
            window.bKeepAbove = Bool(pObject, "keepAbove");
            window.bXwayland = Bool(pObject, "xwayland");
            window.bFullScreen = Bool(pObject, "fullScreen");
            window.nDesktop = Int(pObject, "desktop");
            window.x = Int(pObject, "x");
            window.y = Int(pObject, "y");
            window.cx = Int(pObject, "width");
            window.cy = Int(pObject, "height");
            window.bActive = Bool(pObject, "active");
            vecWindows.push_back(window);
        }
    }
    g_object_unref(pParser);
    return vecWindows;
}

bool CKWinProbe::WithWindow(const std::string& strCaption, const std::string& strJavaScript)
{
    return With("velmoraByCaption", strCaption, strJavaScript);
}

bool CKWinProbe::WithWindowId(const std::string& strId, const std::string& strJavaScript)
{
    return With("velmoraById", strId, strJavaScript);
}

bool CKWinProbe::With(const char* pszFind, const std::string& strKey, const std::string& strJavaScript)
{
    gchar* pszQuoted = g_strescape(strKey.c_str(), nullptr);
    std::string strScript = std::string("(function () { var w = ") + pszFind + "(\"" + pszQuoted + "\"); if (!w) return 'none'; " +
        strJavaScript + "; return 'done'; })()";
    g_free(pszQuoted);
    std::string strAnswer;
    return Run(strScript, strAnswer) && strAnswer == "done";
}

bool CKWinProbe::IsVelmoraScriptLoaded()
{
    gboolean bLoaded = FALSE;
    if (GVariant* pReply = Call(m_pBus, "isScriptLoaded", g_variant_new("(s)", "velmora"), "(b)")) {
        g_variant_get(pReply, "(b)", &bLoaded);
        g_variant_unref(pReply);
    }
    return bLoaded;
}

std::vector<std::string> Captions(const std::vector<CProbeWindow>& vecWindows)
{
    std::vector<std::string> vecCaptions;
    for (const CProbeWindow& window : vecWindows)
        vecCaptions.push_back(window.strCaption);
    return vecCaptions;
}

const CProbeWindow* FindCaption(const std::vector<CProbeWindow>& vecWindows, const std::string& strCaption)
{
    for (const CProbeWindow& window : vecWindows)
        if (window.strCaption == strCaption)
            return &window;
    return nullptr;
}
