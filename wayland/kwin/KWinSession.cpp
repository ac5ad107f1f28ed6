#include "KWinSession.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "KWinTexts.h"

namespace {

const char kPath[] = "/io/github/velmora/KWin";
const char kPlugin[] = "velmora";
const char kIntrospection[] = "<node>"
                              "  <interface name='io.github.velmora.KWin'>"
                              "    <method name='Hello'><arg type='s' direction='in'/><arg type='s' direction='out'/></method>"
                              "    <method name='Windows'><arg type='s' direction='in'/></method>"
                              "    <method name='Press'><arg type='s' direction='in'/><arg type='s' direction='out'/></method>"
                              "    <method name='Orders'><arg type='s' direction='in'/><arg type='s' direction='out'/></method>"
                              "  </interface>"
                              "</node>";

// The script's shortcut velmora rings to have its orders asked for.
const char kOrdersShortcut[] = "velmora-orders";
// How long the end waits for the script to ask for its orders once rung
// (KWin passes the ring on within milliseconds; a busy machine takes more),
// and then to go; a script from a copy killed before sees that as the
// copy's windows go, and goes.
const gint64 kOrdersAskedUs = 2000 * 1000;
const guint kOrdersLookMs = 10;
const unsigned kScriptGoneMs = 2000;
const int kCallTimeoutMs = 1000;
// KWin runs a script it starts within milliseconds; on a busy machine,
// within a few seconds.
const gint64 kHelloMs = 10000;
const guint kHelloLookMs = 50;

}   // namespace

CKWinSession::CKWinSession()
    : m_pEvents(nullptr)
    , m_nObject(0)
    , m_bScriptLoaded(false)
    , m_bHello(false)
    , m_nExitCode(0)
    , m_pPress(nullptr)
    , m_bEndTaken(false)
{}

CKWinSession::~CKWinSession()
{
    Close();
}

CDesktop& CKWinSession::Open(GtkWindow* pDialog, CSessionEvents& events)
{
    SetDialog(pDialog);
    m_pEvents = &events;
    m_pDesktop.reset(new CKWinDesktop(static_cast<long>(getpid()), [this](const char* pszText) {
        // The script waits for no box: the press in hand is answered first.
        AnswerPress();
        ShowMessage(pszText);
    }));
    GDBusConnection* pBus = SessionBus();
    if (!pBus) {
        Fail(KWinUnreachableText(), "no session bus to find KWin on (DBUS_SESSION_BUS_ADDRESS)");
        return *m_pDesktop;
    }
    GDBusNodeInfo* pInfo = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable kVTable = {OnMethodCall, nullptr, nullptr, {nullptr}};
    m_nObject = g_dbus_connection_register_object(pBus, kPath, pInfo->interfaces[0], &kVTable, this, nullptr, nullptr);
    g_dbus_node_info_unref(pInfo);
    std::string strError;
    m_strKWin = NameOwner("org.kde.KWin", strError);
    if (m_strKWin.empty())
        Fail(KWinUnreachableText(), strError);
    else if (NameOwner(kDBusName, strError) == g_dbus_connection_get_unique_name(pBus))
        m_bScriptLoaded = LoadScript();
    // A copy that does not own the name leaves the key to the one that does.
    m_pDesktop->SetKeyHeld(m_bScriptLoaded);
    return *m_pDesktop;
}

// Said on the terminal too, with what D-Bus or KWin said, where a user who
// started it there looks. The dialog is not made: velmora ends.
void CKWinSession::Fail(const std::string& strText, const std::string& strDetail)
{
    std::fprintf(stderr, "%s: %s\n%s: %s\n", g_get_prgname(), strText.c_str(), g_get_prgname(), strDetail.c_str());
    ShowMessage(strText.c_str());
    m_nExitCode = 1;
}

// The texts' name request went out on the same connection before these
// questions: the bus has answered it by the time it answers them.
std::string CKWinSession::NameOwner(const char* pszName, std::string& strError)
{
    std::string strOwner;
    GError* pError = nullptr;
    GVariant* pReply = g_dbus_connection_call_sync(SessionBus(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                   "GetNameOwner", g_variant_new("(s)", pszName), G_VARIANT_TYPE("(s)"),
                                                   G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &pError);
    if (pReply) {
        const gchar* pszOwner = nullptr;
        g_variant_get(pReply, "(&s)", &pszOwner);
        strOwner = pszOwner;
        g_variant_unref(pReply);
    } else {
        strError = pError->message;
        g_error_free(pError);
    }
    return strOwner;
}

// A script of the same name is one a copy of velmora left when it was
// killed: it goes by itself once it sees that, and is made to go otherwise.
// KWin runs a script a moment after its start; one it cannot run (a file
// it cannot read or parse, an error as it starts) it unloads. The script
// runs once it has said Hello.
bool CKWinSession::LoadScript()
{
    std::string strScript;
    if (!FindKWinScript(strScript)) {
        Fail(KWinScriptMissingText(strScript), "the script KWin runs for velmora, velmora-kwin.js, is not installed");
        return false;
    }
    CKWinScripting scripting(SessionBus());
    if (scripting.IsLoaded(kPlugin) && !scripting.WaitUntilUnloaded(kPlugin, kScriptGoneMs))
        scripting.Unload(kPlugin);
    std::string strError;
    if (!scripting.Load(strScript, kPlugin, strError)) {
        Fail(KWinScriptFailedText(strScript), strError);
        return false;
    }
    gint64 nDeadline = g_get_monotonic_time() + kHelloMs * 1000;
    while (!m_bHello) {
        if (!scripting.IsLoaded(kPlugin)) {
            Fail(KWinScriptFailedText(strScript), "KWin ended the script as it started it (its log says why)");
            return false;
        }
        if (g_get_monotonic_time() >= nDeadline) {
            scripting.Unload(kPlugin);
            Fail(KWinScriptFailedText(strScript), "the script did not call velmora within " + std::to_string(kHelloMs) + " ms");
            return false;
        }
        Iterate(kHelloLookMs);
    }
    return true;
}

// One round of the main loop, at most nMs long.
void CKWinSession::Iterate(guint nMs)
{
    bool bFired = false;
    guint nTimer = g_timeout_add(
        nMs,
        [](gpointer pFired) {
            *static_cast<bool*>(pFired) = true;
            return G_SOURCE_REMOVE;
        },
        &bFired);
    g_main_context_iteration(nullptr, TRUE);
    if (!bFired)
        g_source_remove(nTimer);
}

void CKWinSession::OnMethodCall(GDBusConnection*, const gchar* pszSender, const gchar*, const gchar*, const gchar* pszMethod,
                                GVariant* pParameters, GDBusMethodInvocation* pInvocation, gpointer pData)
{
    CKWinSession* pSession = static_cast<CKWinSession*>(pData);
    if (pSession->m_strKWin.empty() || pSession->m_strKWin != pszSender) {
        g_dbus_method_invocation_return_dbus_error(pInvocation, "org.freedesktop.DBus.Error.AccessDenied", "only KWin calls velmora");
        return;
    }
    const gchar* pszArgument = nullptr;
    g_variant_get(pParameters, "(&s)", &pszArgument);
    pSession->OnCall(pszMethod, pszArgument, pInvocation);
}

void CKWinSession::OnCall(const char* pszMethod, const char* pszArgument, GDBusMethodInvocation* pInvocation)
{
    if (std::strcmp(pszMethod, "Hello") == 0) {
        m_bHello = true;
        Answer(pInvocation, HelloJson(static_cast<long>(getpid()), g_dbus_connection_get_unique_name(SessionBus())));
    } else if (std::strcmp(pszMethod, "Windows") == 0) {
        SetState(pszArgument);
        g_dbus_method_invocation_return_value(pInvocation, nullptr);
    } else if (std::strcmp(pszMethod, "Orders") == 0) {
        // Rung by velmora as it ends; by anyone else, there are none.
        m_bEndTaken = !m_strEndOrders.empty();
        Answer(pInvocation, m_bEndTaken ? m_strEndOrders : std::string());
    } else if (std::strcmp(pszMethod, "Press") == 0) {
        if (m_pPress)   // the script sends one press at a time: this one is from a box's loop
            Answer(m_pPress, std::string());
        m_pPress = pInvocation;
        SetState(pszArgument);
        if (m_pEvents)
            m_pEvents->OnBossKey();
        AnswerPress();
    }
}

void CKWinSession::SetState(const char* pszJson)
{
    CKWinState state;
    if (ParseKWinState(pszJson, state))
        m_pDesktop->SetState(state);
}

void CKWinSession::AnswerPress()
{
    if (m_pPress)
        Answer(m_pPress, m_pDesktop->TakeOrders().ToJson());
}

void CKWinSession::Answer(GDBusMethodInvocation*& pInvocation, const std::string& strText)
{
    g_dbus_method_invocation_return_value(pInvocation, g_variant_new("(s)", strText.c_str()));
    pInvocation = nullptr;
}

// What the script hid comes back: it gives every window back and unloads
// itself on the end order, which it asks for once rung, or once it sees
// velmora gone. A script with nothing hidden has nothing to give back, and
// is unloaded.
void CKWinSession::Close()
{
    m_pEvents = nullptr;
    GDBusConnection* pBus = SessionBus();
    if (m_bScriptLoaded) {
        m_bScriptLoaded = false;
        if (m_pPress)
            Answer(m_pPress, std::string());
        // Windows to show are windows the script hides, or is about to (its
        // word on the windows may predate the last press's hides).
        bool bHiding = m_pDesktop->IsScriptHiding();
        CKWinOrders orders = m_pDesktop->TakeOrders();
        bHiding = bHiding || !orders.vecShows.empty();
        orders.bEnd = true;
        CKWinScripting scripting(pBus);
        if (!bHiding) {
            scripting.Unload(kPlugin);
        } else {
            m_strEndOrders = orders.ToJson();
            gint64 nDeadline = g_get_monotonic_time() + kOrdersAskedUs;
            if (scripting.InvokeShortcut(kOrdersShortcut))
                while (!m_bEndTaken && g_get_monotonic_time() < nDeadline)
                    Iterate(kOrdersLookMs);
            if (m_bEndTaken) {
                g_dbus_connection_flush_sync(pBus, nullptr, nullptr);
                if (!scripting.WaitUntilUnloaded(kPlugin, kScriptGoneMs))
                    scripting.Unload(kPlugin);
            }
            // Otherwise the script, left loaded, gives back what it hid as
            // velmora's windows and connection go.
        }
    }
    if (m_nObject)
        g_dbus_connection_unregister_object(pBus, m_nObject);
    m_nObject = 0;
}

std::unique_ptr<CSession> NewKWinSession()
{
    return std::unique_ptr<CSession>(new CKWinSession());
}
