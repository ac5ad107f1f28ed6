// Types keys into GNOME Shell on the tests' probe extension's keyboard
// (probe/extension.js; mutter offers no Wayland virtual keyboard), with the
// Wayland tests' virtual keyboard's protocol: it answers "ready", then reads
// a combination a line ("alt+q", "space") and answers "ok" once the Shell
// has taken its keys in, or "unknown LINE". Each combination's keys are
// pressed in order and released the other way round.

#include <gio/gio.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GnomeSession.h"

namespace {

const std::map<std::string, const char*> kModifiers = {{"alt", "Alt_L"}, {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"super", "Super_L"}};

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

int main()
{
    GDBusConnection* pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!pBus) {
        std::fprintf(stderr, "probe_keys: no session bus\n");
        return 1;
    }
    CProbeKeyboard keyboard(pBus);
    std::cout << "ready" << std::endl;
    std::string strLine;
    while (std::getline(std::cin, strLine)) {
        std::vector<unsigned> vecKeysyms;
        if (!Keysyms(strLine, vecKeysyms)) {
            std::cout << "unknown " << strLine << std::endl;
            continue;
        }
        if (!keyboard.Type(vecKeysyms)) {
            std::fprintf(stderr, "probe_keys: the Shell did not take \"%s\"\n", strLine.c_str());
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    g_object_unref(pBus);
    return 0;
}
