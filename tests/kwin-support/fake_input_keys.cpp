// Types keys into KWin as a user does, through KWin's fake input
// (org_kde_kwin_fake_input), which KWin gives only to a program whose
// .desktop file names the interface in X-KDE-Wayland-Interfaces (the
// wayland-run.sh kwin mode writes one for each program in
// VELMORA_KWIN_TRUSTED).
//
//   velmora_kwin_keys alt+q | space | ...   types each and exits
//   velmora_kwin_keys                      one a line from stdin, as the
//                                          Wayland tests' virtual keyboard
//
// Each combination's keys are pressed in order and released in the reverse
// order. Given on the command line, it exits 0 once KWin has taken every key
// in, 1 when it gives no fake input; reading stdin, it answers "ready" once
// it has KWin's fake input, and "ok" (or "unknown LINE") after each line.

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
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

bool ParseCombo(const std::string& strCombo, std::vector<unsigned>& vecKeys)
{
    std::stringstream stream(strCombo);
    std::string strKey;
    while (std::getline(stream, strKey, '+')) {
        std::string strLower;
        for (char ch : strKey)
            strLower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        std::map<std::string, unsigned>::const_iterator it = kKeys.find(strLower);
        if (it == kKeys.end())
            return false;
        vecKeys.push_back(it->second);
    }
    return !vecKeys.empty();
}

void Type(const std::vector<unsigned>& vecKeys)
{
    for (unsigned nKey : vecKeys)
        org_kde_kwin_fake_input_keyboard_key(g_pFakeInput, nKey, WL_KEYBOARD_KEY_STATE_PRESSED);
    for (std::size_t i = vecKeys.size(); i-- > 0;)
        org_kde_kwin_fake_input_keyboard_key(g_pFakeInput, vecKeys[i], WL_KEYBOARD_KEY_STATE_RELEASED);
}

}   // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<unsigned>> vecCombos;
    for (int i = 1; i < argc; ++i) {
        std::vector<unsigned> vecKeys;
        if (!ParseCombo(argv[i], vecKeys)) {
            std::fprintf(stderr, "velmora_kwin_keys: unknown keys \"%s\"\n", argv[i]);
            return 2;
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
    int nResult = 0;
    if (argc > 1) {
        for (const std::vector<unsigned>& vecKeys : vecCombos)
            Type(vecKeys);
        nResult = wl_display_roundtrip(pDisplay) < 0 ? 1 : 0;
    } else {
        std::cout << "ready" << std::endl;
        std::string strLine;
        while (nResult == 0 && std::getline(std::cin, strLine)) {
            std::vector<unsigned> vecKeys;
            if (!ParseCombo(strLine, vecKeys)) {
                std::cout << "unknown " << strLine << std::endl;
                continue;
            }
            Type(vecKeys);
            if (wl_display_roundtrip(pDisplay) < 0) {
                std::fprintf(stderr, "velmora_kwin_keys: KWin went away\n");
                nResult = 1;
            } else {
                std::cout << "ok" << std::endl;
            }
        }
    }
    org_kde_kwin_fake_input_destroy(g_pFakeInput);
    wl_registry_destroy(pRegistry);
    wl_display_disconnect(pDisplay);
    return nResult;
}
