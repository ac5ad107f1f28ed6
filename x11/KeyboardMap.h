#pragma once
// The server's keyboard as it is now: which keycode types a keysym and which
// modifier bits a keysym's keys set, from one read of the keyboard mapping
// and one of the modifier map, on XCB. Xlib's own copy of the mapping goes
// stale until its owner refreshes it; this one is read when it is made.

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

class CKeyboardMap
{
public:
    explicit CKeyboardMap(xcb_connection_t* pConnection);

    // The lowest keycode with the keysym in one of its columns; 0 for none.
    xcb_keycode_t KeyCode(std::uint32_t nKeySym) const;
    // The modifier bits (ShiftMask ... Mod5Mask) that a key typing the
    // keysym sets; 0 when no modifier has such a key.
    unsigned ModifierMask(std::uint32_t nKeySym) const;

private:
    bool Types(xcb_keycode_t keyCode, std::uint32_t nKeySym) const;

    xcb_keycode_t m_nMinKeyCode;
    unsigned m_nKeySymsPerCode;
    std::vector<std::uint32_t> m_vecKeySyms;   // m_nKeySymsPerCode a keycode, from m_nMinKeyCode on
    unsigned m_nKeysPerModifier;
    std::vector<xcb_keycode_t> m_vecModifierKeys;   // m_nKeysPerModifier a modifier, Shift first
};
