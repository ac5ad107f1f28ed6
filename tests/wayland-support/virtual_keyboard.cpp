// One virtual keyboard for a whole test, on a wlroots compositor (sway):
// reads key combinations from stdin, one a line ("alt+q", "space", "Tab"),
// types each, and answers "ok" once the compositor has taken it in. A
// keyboard made anew for every key (as wtype does) leaves the seat without
// one in between, and GTK drops what it was given.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace {

wl_seat* g_pSeat = nullptr;
zwp_virtual_keyboard_manager_v1* g_pManager = nullptr;

void OnGlobal(void*, wl_registry* pRegistry, uint32_t nName, const char* pszInterface, uint32_t)
{
    if (std::strcmp(pszInterface, wl_seat_interface.name) == 0 && !g_pSeat)
        g_pSeat = static_cast<wl_seat*>(wl_registry_bind(pRegistry, nName, &wl_seat_interface, 1));
    else if (std::strcmp(pszInterface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g_pManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(pRegistry, nName, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t)
{}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

struct CKeyboard
{
    xkb_keymap* pKeymap;
    xkb_state* pState;
    zwp_virtual_keyboard_v1* pKeyboard;
    uint32_t nTime = 0;

    // The first keycode whose first level gives the keysym.
    xkb_keycode_t Keycode(xkb_keysym_t nSym)
    {
        for (xkb_keycode_t nCode = xkb_keymap_min_keycode(pKeymap); nCode <= xkb_keymap_max_keycode(pKeymap); ++nCode) {
            const xkb_keysym_t* pSyms = nullptr;
            int nSyms = xkb_keymap_key_get_syms_by_level(pKeymap, nCode, 0, 0, &pSyms);
            for (int i = 0; i < nSyms; ++i)
                if (pSyms[i] == nSym)
                    return nCode;
        }
        return 0;
    }

    void Key(xkb_keycode_t nCode, bool bDown)
    {
        zwp_virtual_keyboard_v1_key(pKeyboard, ++nTime, nCode - 8, bDown ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(pState, nCode, bDown ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(
            pKeyboard, xkb_state_serialize_mods(pState, XKB_STATE_MODS_DEPRESSED), xkb_state_serialize_mods(pState, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(pState, XKB_STATE_MODS_LOCKED), xkb_state_serialize_layout(pState, XKB_STATE_LAYOUT_EFFECTIVE));
    }
};

// "alt+q": Alt_L and q; "ctrl", "shift", "super" likewise.
bool Keycodes(CKeyboard& keyboard, const std::string& strCombo, std::vector<xkb_keycode_t>& vecCodes)
{
    std::stringstream parts(strCombo);
    std::string strPart;
    while (std::getline(parts, strPart, '+')) {
        const char* pszSym = strPart == "alt" ? "Alt_L"
            : strPart == "ctrl"               ? "Control_L"
            : strPart == "shift"              ? "Shift_L"
            : strPart == "super"              ? "Super_L"
                                              : strPart.c_str();
        xkb_keysym_t nSym = xkb_keysym_from_name(pszSym, XKB_KEYSYM_NO_FLAGS);
        xkb_keycode_t nCode = nSym == XKB_KEY_NoSymbol ? 0 : keyboard.Keycode(nSym);
        if (!nCode)
            return false;
        vecCodes.push_back(nCode);
    }
    return !vecCodes.empty();
}

}   // namespace

int main()
{
    wl_display* pDisplay = wl_display_connect(nullptr);
    if (!pDisplay) {
        std::fprintf(stderr, "virtual_keyboard: no Wayland display\n");
        return 1;
    }
    wl_registry* pRegistry = wl_display_get_registry(pDisplay);
    wl_registry_add_listener(pRegistry, &kRegistryListener, nullptr);
    wl_display_roundtrip(pDisplay);
    if (!g_pSeat || !g_pManager) {
        std::fprintf(stderr, "virtual_keyboard: the compositor offers no seat or no virtual keyboards\n");
        return 1;
    }

    xkb_context* pContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_rule_names names = {nullptr, nullptr, "us", nullptr, nullptr};
    CKeyboard keyboard;
    keyboard.pKeymap = xkb_keymap_new_from_names(pContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keyboard.pKeymap) {
        std::fprintf(stderr, "virtual_keyboard: no US keymap\n");
        return 1;
    }
    keyboard.pState = xkb_state_new(keyboard.pKeymap);
    char* pszKeymap = xkb_keymap_get_as_string(keyboard.pKeymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    std::size_t nSize = std::strlen(pszKeymap) + 1;
    int nFd = memfd_create("keymap", MFD_CLOEXEC);
    if (nFd == -1 || write(nFd, pszKeymap, nSize) != static_cast<ssize_t>(nSize)) {
        std::fprintf(stderr, "virtual_keyboard: cannot hand the keymap over\n");
        return 1;
    }
    keyboard.pKeyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g_pManager, g_pSeat);
    zwp_virtual_keyboard_v1_keymap(keyboard.pKeyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, nFd, static_cast<uint32_t>(nSize));
    wl_display_roundtrip(pDisplay);
    std::cout << "ready" << std::endl;

    std::string strLine;
    while (std::getline(std::cin, strLine)) {
        std::vector<xkb_keycode_t> vecCodes;
        if (!Keycodes(keyboard, strLine, vecCodes)) {
            std::cout << "unknown " << strLine << std::endl;
            continue;
        }
        for (xkb_keycode_t nCode : vecCodes)
            keyboard.Key(nCode, true);
        for (auto it = vecCodes.rbegin(); it != vecCodes.rend(); ++it)
            keyboard.Key(*it, false);
        if (wl_display_roundtrip(pDisplay) == -1) {
            std::fprintf(stderr, "virtual_keyboard: the compositor went away\n");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    return 0;
}
