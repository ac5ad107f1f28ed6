// Types keys into KWin as a user does, through KWin's fake input
// (org_kde_kwin_fake_input), which KWin gives only to a program whose
// .desktop file names the interface in X-KDE-Wayland-Interfaces (the
// wayland-run.sh kwin mode writes one for each program in
// VELMORA_KWIN_TRUSTED).
//
//   velmora_kwin_keys alt+q | space | ...
//
// Each argument is a combination: its keys pressed in order, released in
// the reverse order. Exits 0 once KWin has taken every key in, 1 when it
// gives no fake input.

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fake-input-client-protocol.h"

namespace {

const std::map<std::string, unsigned> kKeys = {
    {"alt", KEY_LEFTALT}, {"ctrl", KEY_LEFTCTRL}, {"shift", KEY_LEFTSHIFT}, {"q", KEY_Q},
    {"space", KEY_SPACE}, {"return", KEY_ENTER},  {"escape", KEY_ESC},      {"tab", KEY_TAB},
};

org_kde_kwin_fake_input* g_pFakeInput = nullptr;

void OnGlobal(void*, wl_registry* pRegistry, uint32_t nName, const char* pszInterface, uint32_t nVersion)
{
    if (std::strcmp(pszInterface, org_kde_kwin_fake_input_interface.name) == 0 && nVersion >= 4)
        g_pFakeInput = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(pRegistry, nName, &org_kde_kwin_fake_input_interface, 4));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t)
{}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}   // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<unsigned>> vecCombos;
    for (int i = 1; i < argc; ++i) {
        std::vector<unsigned> vecKeys;
        std::stringstream stream(argv[i]);
        std::string strKey;
        while (std::getline(stream, strKey, '+')) {
            std::map<std::string, unsigned>::const_iterator it = kKeys.find(strKey);
            if (it == kKeys.end()) {
                std::fprintf(stderr, "velmora_kwin_keys: unknown key \"%s\"\n", strKey.c_str());
                return 2;
            }
            vecKeys.push_back(it->second);
        }
        vecCombos.push_back(vecKeys);
    }
    wl_display* pDisplay = wl_display_connect(nullptr);
    if (!pDisplay) {
        std::fprintf(stderr, "velmora_kwin_keys: no Wayland display\n");
        return 1;
    }
    wl_registry* pRegistry = wl_display_get_registry(pDisplay);
    wl_registry_add_listener(pRegistry, &kRegistryListener, nullptr);
    wl_display_roundtrip(pDisplay);
    if (!g_pFakeInput) {
        std::fprintf(stderr, "velmora_kwin_keys: KWin gives this program no org_kde_kwin_fake_input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(g_pFakeInput, "velmora tests", "typing keys as a user does");
    for (const std::vector<unsigned>& vecKeys : vecCombos) {
        for (unsigned nKey : vecKeys)
            org_kde_kwin_fake_input_keyboard_key(g_pFakeInput, nKey, WL_KEYBOARD_KEY_STATE_PRESSED);
        for (std::size_t i = vecKeys.size(); i-- > 0;)
            org_kde_kwin_fake_input_keyboard_key(g_pFakeInput, vecKeys[i], WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    int nResult = wl_display_roundtrip(pDisplay) < 0 ? 1 : 0;
    org_kde_kwin_fake_input_destroy(g_pFakeInput);
    wl_registry_destroy(pRegistry);
    wl_display_disconnect(pDisplay);
    return nResult;
}
