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
#include <stdexcept>
#include <string>
#include <vector>

#include "GnomeSession.h"

namespace {

const std::map<std::string, const char*> kModifiers = {
    {"alt", "Alt_L"}, {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"super", "Super_L"}};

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

}   // namespace

// A session's keyboard types its arrival (the Shift) as it is made.
int main()
{
    GDBusConnection* pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!pBus) {
        std::fprintf(stderr, "remote_desktop_keys: no session bus\n");
        return 1;
    }
    try {
        std::unique_ptr<CRemoteKeyboard> pLast(new CRemoteKeyboard(pBus));
        std::cout << "ready" << std::endl;
        std::string strLine;
        while (std::getline(std::cin, strLine)) {
            std::vector<unsigned> vecKeysyms;
            if (!Keysyms(strLine, vecKeysyms)) {
                std::cout << "unknown " << strLine << std::endl;
                continue;
            }
            std::unique_ptr<CRemoteKeyboard> pKeyboard(new CRemoteKeyboard(pBus));
            if (!pKeyboard->Type(vecKeysyms)) {
                std::fprintf(stderr, "remote_desktop_keys: mutter did not take \"%s\"\n", strLine.c_str());
                return 1;
            }
            pLast = std::move(pKeyboard);
            std::cout << "ok" << std::endl;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "remote_desktop_keys: %s\n", e.what());
        return 1;
    }
    g_object_unref(pBus);
    return 0;
}
