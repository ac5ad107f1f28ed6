#include "SwaySession.h"

#include <json-glib/json-glib.h>

#include <unistd.h>

#include <cstring>

CSwaySession::CSwaySession() : m_pDialog(nullptr), m_pEventsSink(nullptr), m_bKeepAbove(false), m_bDialogTakenOn(false)
{}

CSwaySession::~CSwaySession()
{
    Close();
}

std::unique_ptr<CSession> NewSwaySession()
{
    return std::unique_ptr<CSession>(new CSwaySession());
}

CDesktop& CSwaySession::Open(GtkWindow* pDialog, CSessionEvents& events)
{
    SetDialog(pDialog);
    m_pDialog = pDialog;
    m_pEventsSink = &events;
    const char* pszSocket = g_getenv("SWAYSOCK");
    m_commands.Connect(pszSocket ? pszSocket : "");
    m_pDesktop.reset(new CSwayDesktop(m_commands, *this, gtk_window_get_title(pDialog)));
    // Floating from its first frame, in the size it asks for (one floated
    // once mapped keeps the size of the tile it was given). The rule names
    // this process alone and stays with sway's configuration until it ends.
    m_commands.Run("for_window [pid=" + std::to_string(::getpid()) + " title=\"^" + gtk_window_get_title(pDialog) +
                   "$\"] floating enable, sticky enable");
    if (m_events.Connect(pszSocket ? pszSocket : ""))
        m_events.Subscribe("[\"binding\", \"window\"]",
                           [this](std::uint32_t nType, const std::string& strPayload) { OnEvent(nType, strPayload); });
    return *m_pDesktop;
}

WindowHandle CSwaySession::DialogHandle()
{
    return m_pDesktop ? static_cast<WindowHandle>(m_pDesktop->Dialog()) : 0;
}

void CSwaySession::KeepAbove()
{
    m_bKeepAbove = true;
    TakeDialogOn();
}

// Once the dialog is mapped (a window event of sway's tells when): a
// floating window on every workspace, the key holder's mark on it.
void CSwaySession::TakeDialogOn()
{
    if (!m_bKeepAbove || m_bDialogTakenOn || !m_pDesktop)
        return;
    m_pDesktop->Refresh();
    SwayId nDialog = m_pDesktop->Dialog();
    if (!nDialog)
        return;
    std::string strCommands = "[con_id=" + std::to_string(nDialog) + "] floating enable, sticky enable";
    if (m_pDesktop->IsBound())
        strCommands += std::string(", mark --add ") + CSwayDesktop::kKeyHolderMark;
    m_commands.Run(strCommands);
    m_bDialogTakenOn = true;
}

void CSwaySession::OnEvent(std::uint32_t nType, const std::string& strPayload)
{
    if (nType == kSwayEventWindow) {
        if (!m_bDialogTakenOn && strPayload.find("\"new\"") != std::string::npos)
            TakeDialogOn();
        return;
    }
    if (nType != kSwayEventBinding || !m_pDesktop || !m_pDesktop->IsBound() || !m_pEventsSink)
        return;
    // {"change": "run", "binding": {"command": "nop velmora-toggle", ...}}
    JsonParser* pParser = json_parser_new();
    bool bOurs = false;
    if (json_parser_load_from_data(pParser, strPayload.c_str(), static_cast<gssize>(strPayload.size()), nullptr)) {
        JsonNode* pRoot = json_parser_get_root(pParser);
        JsonObject* pEvent = pRoot && JSON_NODE_HOLDS_OBJECT(pRoot) ? json_node_get_object(pRoot) : nullptr;
        JsonNode* pBinding = pEvent ? json_object_get_member(pEvent, "binding") : nullptr;
        if (pBinding && JSON_NODE_HOLDS_OBJECT(pBinding))
            bOurs = std::strcmp(json_object_get_string_member_with_default(json_node_get_object(pBinding), "command", ""),
                                CSwayDesktop::kBindingCommand) == 0;
    }
    g_object_unref(pParser);
    if (!bOurs)
        return;
    m_pDesktop->Refresh();
    m_pEventsSink->OnBossKey();
}

// Its binding goes (what it hid the dialog gave back before).
void CSwaySession::Close()
{
    m_pEventsSink = nullptr;
    if (!m_pDesktop)
        return;
    m_pDesktop->Unbind();
    m_pDesktop.reset();
}
