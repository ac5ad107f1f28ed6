// Types keys into GNOME Shell as a remote desktop client does, through
// mutter's org.gnome.Mutter.RemoteDesktop (mutter offers no Wayland virtual
// keyboard), with the Wayland tests' virtual keyboard's protocol: it answers
// "ready" once mutter has made it a session, then reads a combination a line
// ("alt+q", "space") and answers "ok" once mutter has taken every key in, or
// "unknown LINE". Each combination's keys are pressed in order and released
// the other way round.
//
// Each combination goes through a remote desktop session of its own: a
// window gets no key of a session's keyboard made before it had the focus,
// and the keyboard comes into being with its first key, which the window
// with the focus takes as the keyboard's arrival, not as a key (a Shift
// goes first). The session before is stopped only then: with no keyboard
// left on the seat, the programs let go of theirs, and the keys typed
// before they have taken the next one in reach none of them.

#include <gio/gio.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kRemoteDesktop[] = "org.gnome.Mutter.RemoteDesktop";
const char kSession[] = "org.gnome.Mutter.RemoteDesktop.Session";

const std::map<std::string, const char*> kModifiers = {{"alt", "Alt_L"}, {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"super", "Super_L"}};

bool Call(GDBusConnection* pBus, const std::string& strPath, const char* pszInterface, const char* pszMethod, GVariant* pParameters,
          GVariant** ppReply = nullptr)
{
    GError* pError = nullptr;
    GVariant* pReply = g_dbus_connection_call_sync(pBus, kRemoteDesktop, strPath.c_str(), pszInterface, pszMethod, pParameters, nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &pError);
    if (!pReply) {
        std::fprintf(stderr, "remote_desktop_keys: %s: %s\n", pszMethod, pError->message);
        g_error_free(pError);
        return false;
    }
    if (ppReply)
        *ppReply = pReply;
    else
        g_variant_unref(pReply);
    return true;
}

bool Keysyms(const std::string& strCombo, std::vector<unsigned>& vecKeysyms)
{
    std::stringstream stream(strCombo);
    std::string strPart;
    while (std::getline(stream, strPart, '+')) {
        std::map<std::string, const char*>::const_iterator it = kModifiers.find(strPart);
        xkb_keysym_t nSym = xkb_keysym_from_name(it != kModifiers.end() ? it->second : strPart.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
        if (nSym == XKB_KEY_NoSymbol)
            return false;
        vecKeysyms.push_back(nSym);
    }
    return !vecKeysyms.empty();
}

class CRemoteSession
{
public:
    explicit CRemoteSession(GDBusConnection* pBus) : m_pBus(pBus)
    {
        GVariant* pReply = nullptr;
        if (!Call(m_pBus, "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop, "CreateSession", nullptr, &pReply))
            return;
        const gchar* pszPath = nullptr;
        g_variant_get(pReply, "(&o)", &pszPath);
        m_strPath = pszPath;
        g_variant_unref(pReply);
        m_bStarted = Call(m_pBus, m_strPath, kSession, "Start", nullptr);
    }

    ~CRemoteSession()
    {
        if (m_bStarted)
            Call(m_pBus, m_strPath, kSession, "Stop", nullptr);
    }

    bool Key(unsigned nKeysym, bool bDown)
    {
        return m_bStarted && Call(m_pBus, m_strPath, kSession, "NotifyKeyboardKeysym", g_variant_new("(ub)", nKeysym, bDown));
    }

    bool Type(const std::vector<unsigned>& vecKeysyms)
    {
        bool bTyped = true;
        for (unsigned nKeysym : vecKeysyms)
            bTyped = Key(nKeysym, true) && bTyped;
        for (auto it = vecKeysyms.rbegin(); it != vecKeysyms.rend(); ++it)
            bTyped = Key(*it, false) && bTyped;
        return bTyped;
    }

    bool IsStarted() const { return m_bStarted; }

private:
    GDBusConnection* m_pBus;
    std::string m_strPath;
    bool m_bStarted = false;
};

}   // namespace

int main()
{
    GDBusConnection* pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!pBus) {
        std::fprintf(stderr, "remote_desktop_keys: no session bus\n");
        return 1;
    }
    if (!CRemoteSession(pBus).IsStarted()) {
        std::fprintf(stderr, "remote_desktop_keys: mutter made no remote desktop session\n");
        return 1;
    }
    std::cout << "ready" << std::endl;

    std::string strLine;
    std::unique_ptr<CRemoteSession> pLast;
    while (std::getline(std::cin, strLine)) {
        std::vector<unsigned> vecKeysyms;
        if (!Keysyms(strLine, vecKeysyms)) {
            std::cout << "unknown " << strLine << std::endl;
            continue;
        }
        std::unique_ptr<CRemoteSession> pSession(new CRemoteSession(pBus));
        if (!pSession->Type({XKB_KEY_Shift_L}) || !pSession->Type(vecKeysyms)) {
            std::fprintf(stderr, "remote_desktop_keys: mutter did not take \"%s\"\n", strLine.c_str());
            return 1;
        }
        pLast = std::move(pSession);
        std::cout << "ok" << std::endl;
    }
    g_object_unref(pBus);
    return 0;
}
