#include "KWinSession.h"

#include <unistd.h>

#include <cstring>

namespace {

const char kPath[] = "/io/github/velmora/KWin";
const char kPlugin[] = "velmora";
const char kIntrospection[] = "<node>"
                              "  <interface name='io.github.velmora.KWin'>"
                              "    <method name='Hello'><arg type='s' direction='in'/><arg type='s' direction='out'/></method>"
                              "    <method name='Windows'><arg type='s' direction='in'/></method>"
                              "    <method name='Press'><arg type='s' direction='in'/><arg type='s' direction='out'/></method>"
                              "    <method name='Next'><arg type='s' direction='in'/><arg type='s' direction='out'/></method>"
                              "  </interface>"
                              "</node>";

// The script's D-Bus calls time out after 25 s (Qt's default): its wait is
// answered, empty, well before, and asked again at once.
const guint kRenewNextMs = 10000;
// How long the end waits for the script to take its orders and go; a script
// from a copy killed before has a quarter of a second to see that and go.
const unsigned kScriptGoneMs = 2000;
const gint64 kNextArrivesUs = 500 * 1000;
const int kCallTimeoutMs = 1000;

}   // namespace

CKWinSession::CKWinSession()
    : m_pEvents(nullptr)
    , m_nObject(0)
    , m_bScriptLoaded(false)
    , m_pPress(nullptr)
    , m_pNext(nullptr)
    , m_nRenewNext(0)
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
    if (!pBus)
        return *m_pDesktop;
    GDBusNodeInfo* pInfo = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable kVTable = {OnMethodCall, nullptr, nullptr, {nullptr}};
    m_nObject = g_dbus_connection_register_object(pBus, kPath, pInfo->interfaces[0], &kVTable, this, nullptr, nullptr);
    g_dbus_node_info_unref(pInfo);
    m_bScriptLoaded = OwnsName() && LoadScript();
    m_pDesktop->SetKeyHeld(m_bScriptLoaded);
    return *m_pDesktop;
}

// The texts' name request went out on the same connection before this
// question: the bus has answered it by the time it answers this one.
bool CKWinSession::OwnsName()
{
    GDBusConnection* pBus = SessionBus();
    auto owner = [&](const char* pszName) {
        std::string strOwner;
        GVariant* pReply = g_dbus_connection_call_sync(pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                       "GetNameOwner", g_variant_new("(s)", pszName), G_VARIANT_TYPE("(s)"),
                                                       G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
        if (pReply) {
            const gchar* pszOwner = nullptr;
            g_variant_get(pReply, "(&s)", &pszOwner);
            strOwner = pszOwner;
            g_variant_unref(pReply);
        }
        return strOwner;
    };
    m_strKWin = owner("org.kde.KWin");
    return !m_strKWin.empty() && owner(kDBusName) == g_dbus_connection_get_unique_name(pBus);
}

// A script of the same name is one a copy of velmora left when it was
// killed: it goes by itself once it sees that, and is made to go otherwise.
bool CKWinSession::LoadScript()
{
    std::string strScript = FindKWinScript();
    if (strScript.empty()) {
        g_printerr("%s: velmora-kwin.js, the script KWin runs for it, is not installed\n", g_get_prgname());
        return false;
    }
    CKWinScripting scripting(SessionBus());
    if (scripting.IsLoaded(kPlugin) && !scripting.WaitUntilUnloaded(kPlugin, kScriptGoneMs))
        scripting.Unload(kPlugin);
    return scripting.Load(strScript, kPlugin);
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
        Answer(pInvocation, HelloJson(static_cast<long>(getpid()), g_dbus_connection_get_unique_name(SessionBus())));
    } else if (std::strcmp(pszMethod, "Windows") == 0) {
        SetState(pszArgument);
        g_dbus_method_invocation_return_value(pInvocation, nullptr);
    } else if (std::strcmp(pszMethod, "Next") == 0) {
        if (m_pNext)
            Answer(m_pNext, std::string());
        m_pNext = pInvocation;
        if (!m_nRenewNext)
            m_nRenewNext = g_timeout_add(kRenewNextMs, OnRenewNext, this);
        if (m_pDesktop->HasOrders())
            SendOrders();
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

void CKWinSession::SendOrders()
{
    if (!m_pDesktop->HasOrders())
        return;
    GDBusMethodInvocation*& pInvocation = m_pPress ? m_pPress : m_pNext;
    if (pInvocation)
        Answer(pInvocation, m_pDesktop->TakeOrders().ToJson());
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

gboolean CKWinSession::OnRenewNext(gpointer pData)
{
    CKWinSession* pSession = static_cast<CKWinSession*>(pData);
    if (pSession->m_pNext)
        pSession->Answer(pSession->m_pNext, std::string());
    return G_SOURCE_CONTINUE;
}

// What the script hid comes back: it gives every window back and unloads
// itself on the end order, or once it sees velmora's connection gone.
void CKWinSession::Close()
{
    m_pEvents = nullptr;
    if (m_nRenewNext)
        g_source_remove(m_nRenewNext);
    m_nRenewNext = 0;
    GDBusConnection* pBus = SessionBus();
    if (m_bScriptLoaded) {
        m_bScriptLoaded = false;
        if (m_pPress)
            Answer(m_pPress, std::string());
        // The script asks again the moment it has an answer: it is there
        // but for that moment.
        gint64 nDeadline = g_get_monotonic_time() + kNextArrivesUs;
        while (!m_pNext && g_get_monotonic_time() < nDeadline)
            g_main_context_iteration(nullptr, FALSE);
        CKWinScripting scripting(pBus);
        if (m_pNext) {
            CKWinOrders orders = m_pDesktop->TakeOrders();
            orders.bEnd = true;
            Answer(m_pNext, orders.ToJson());
            g_dbus_connection_flush_sync(pBus, nullptr, nullptr);
        }
        if (!scripting.WaitUntilUnloaded(kPlugin, kScriptGoneMs))
            scripting.Unload(kPlugin);
    }
    if (m_pNext)
        Answer(m_pNext, std::string());
    if (m_nObject)
        g_dbus_connection_unregister_object(pBus, m_nObject);
    m_nObject = 0;
}

std::unique_ptr<CSession> NewKWinSession()
{
    return std::unique_ptr<CSession>(new CKWinSession());
}
