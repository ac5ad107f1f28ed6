#include "DBusTexts.h"

#include <algorithm>
#include <cstring>

const char kDBusName[] = "io.github.velmora.Velmora";
const char kDBusPath[] = "/io/github/velmora/Velmora";
const char kDBusInterface[] = "io.github.velmora.Velmora";

namespace {

const char kIntrospection[] = "<node>"
                              "  <interface name='io.github.velmora.Velmora'>"
                              "    <property name='Count' type='s' access='read'/>"
                              "    <property name='Whitelist' type='as' access='read'/>"
                              "    <property name='Messages' type='as' access='read'/>"
                              "  </interface>"
                              "</node>";

GVariant* Strings(const std::vector<std::string>& vecTexts)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const std::string& strText : vecTexts)
        g_variant_builder_add(&builder, "s", strText.c_str());
    return g_variant_builder_end(&builder);
}

}   // namespace

CDBusTexts::CDBusTexts() : m_pConnection(nullptr), m_nObject(0), m_nName(0), m_strCount("0")
{
    m_pConnection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!m_pConnection)
        return;
    GDBusNodeInfo* pInfo = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable kVTable = {nullptr, OnGetProperty, nullptr, {nullptr}};
    m_nObject = g_dbus_connection_register_object(m_pConnection, kDBusPath, pInfo->interfaces[0], &kVTable, this, nullptr, nullptr);
    g_dbus_node_info_unref(pInfo);
    m_nName =
        g_bus_own_name_on_connection(m_pConnection, kDBusName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr, nullptr, nullptr, nullptr);
}

CDBusTexts::~CDBusTexts()
{
    if (m_nName)
        g_bus_unown_name(m_nName);
    if (m_nObject)
        g_dbus_connection_unregister_object(m_pConnection, m_nObject);
    if (m_pConnection) {
        g_dbus_connection_flush_sync(m_pConnection, nullptr, nullptr);
        g_object_unref(m_pConnection);
    }
}

void CDBusTexts::Set(const char* pszProperty, const std::vector<std::string>& vecTexts)
{
    if (std::strcmp(pszProperty, "Count") == 0)
        m_strCount = vecTexts.empty() ? std::string() : vecTexts.front();
    else if (std::strcmp(pszProperty, "Whitelist") == 0)
        m_vecWhitelist = vecTexts;
    else
        m_vecMessages = vecTexts;
    Changed(pszProperty);
}

void CDBusTexts::AddMessage(const std::string& strText)
{
    m_vecMessages.push_back(strText);
    Changed("Messages");
}

void CDBusTexts::RemoveMessage(const std::string& strText)
{
    auto it = std::find(m_vecMessages.begin(), m_vecMessages.end(), strText);
    if (it != m_vecMessages.end())
        m_vecMessages.erase(it);
    Changed("Messages");
}

GVariant* CDBusTexts::Value(const char* pszProperty) const
{
    if (std::strcmp(pszProperty, "Count") == 0)
        return g_variant_new_string(m_strCount.c_str());
    if (std::strcmp(pszProperty, "Whitelist") == 0)
        return Strings(m_vecWhitelist);
    if (std::strcmp(pszProperty, "Messages") == 0)
        return Strings(m_vecMessages);
    return nullptr;
}

GVariant* CDBusTexts::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* pszProperty, GError**,
                                    gpointer pData)
{
    return static_cast<CDBusTexts*>(pData)->Value(pszProperty);
}

void CDBusTexts::Changed(const char* pszProperty)
{
    if (!m_pConnection)
        return;
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", pszProperty, Value(pszProperty));
    g_dbus_connection_emit_signal(m_pConnection, nullptr, kDBusPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                  g_variant_new("(sa{sv}as)", kDBusInterface, &changed, nullptr), nullptr);
}
