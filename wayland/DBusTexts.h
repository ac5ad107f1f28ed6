#pragma once
// The dialog's texts under Wayland, for tools and tests outside the process:
// there no client can read another's windows, so each copy of velmora puts
// them on the session bus, on its own connection, as read-only properties
// of one object (PropertiesChanged sent on every change):
//
//   object     /io/github/velmora/Velmora
//   interface  io.github.velmora.Velmora
//   Count      s    the count label's text
//   Whitelist  as   the whitelist's titles, top first
//   Messages   as   the texts of the message boxes open, oldest first
//
// A test finds a copy's connection by its process id
// (org.freedesktop.DBus.GetConnectionUnixProcessID). The first copy also
// owns the name io.github.velmora.Velmora; a copy that finds it taken goes
// on without it. Without a session bus nothing is published.

#include <gio/gio.h>

#include <string>
#include <vector>

extern const char kDBusName[];
extern const char kDBusPath[];
extern const char kDBusInterface[];

class CDBusTexts
{
public:
    CDBusTexts();
    ~CDBusTexts();
    CDBusTexts(const CDBusTexts&) = delete;
    CDBusTexts& operator=(const CDBusTexts&) = delete;

    // The session bus, or null without one.
    GDBusConnection* Connection() const { return m_pConnection; }

    // pszProperty: "Count" (its one text), "Whitelist" or "Messages".
    void Set(const char* pszProperty, const std::vector<std::string>& vecTexts);
    void AddMessage(const std::string& strText);
    void RemoveMessage(const std::string& strText);

private:
    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* pszProperty, GError**,
                                   gpointer pData);
    GVariant* Value(const char* pszProperty) const;
    void Changed(const char* pszProperty);

    GDBusConnection* m_pConnection;
    guint m_nObject;
    guint m_nName;
    std::string m_strCount;
    std::vector<std::string> m_vecWhitelist;
    std::vector<std::string> m_vecMessages;
};
