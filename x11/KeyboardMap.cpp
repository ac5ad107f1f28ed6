/*
 * Copies the server's two mappings into flat tables and answers keysym lookups from them without
 * further requests. KeyCode searches the keysym table itself, while ModifierMask goes through the
 * modifier table and asks Types about each keycode in it. A table whose reply failed stays empty,
 * and the lookups that need it give 0.
 */
#include "KeyboardMap.h"

#include "x11/XcbRequests.h"

CKeyboardMap::CKeyboardMap(xcb_connection_t* pConnection) : m_nMinKeyCode(0), m_nKeySymsPerCode(0), m_nKeysPerModifier(0)
{
    const xcb_setup_t* pSetup = xcb_get_setup(pConnection);
    xcb_keycode_t nMin = pSetup->min_keycode;
    // The count includes both ends: keycodes 8 to 255 make 248. Both requests go out before either
    // reply is awaited, which saves a round trip.
    xcb_get_keyboard_mapping_cookie_t keys =
        xcb_get_keyboard_mapping(pConnection, nMin, static_cast<std::uint8_t>(pSetup->max_keycode - nMin + 1));
    xcb_get_modifier_mapping_cookie_t modifiers = xcb_get_modifier_mapping(pConnection);
    CReply<xcb_get_keyboard_mapping_reply_t> pKeys(xcb_get_keyboard_mapping_reply(pConnection, keys, nullptr));
    CReply<xcb_get_modifier_mapping_reply_t> pModifiers(xcb_get_modifier_mapping_reply(pConnection, modifiers, nullptr));
    if (pKeys) {
        const xcb_keysym_t* pKeySyms = xcb_get_keyboard_mapping_keysyms(pKeys.get());
        m_vecKeySyms.assign(pKeySyms, pKeySyms + xcb_get_keyboard_mapping_keysyms_length(pKeys.get()));
        m_nMinKeyCode = nMin;
        m_nKeySymsPerCode = pKeys->keysyms_per_keycode;
    }
    if (pModifiers) {
        const xcb_keycode_t* pCodes = xcb_get_modifier_mapping_keycodes(pModifiers.get());
        m_vecModifierKeys.assign(pCodes, pCodes + xcb_get_modifier_mapping_keycodes_length(pModifiers.get()));
        m_nKeysPerModifier = pModifiers->keycodes_per_modifier;
    }
}

bool CKeyboardMap::Types(xcb_keycode_t keyCode, std::uint32_t nKeySym) const
{
    if (keyCode < m_nMinKeyCode)
        return false;
    // With 7 keysyms a keycode and a minimum of 8, keycode 10 starts at 14. The size check in the
    // loop covers keycodes past the table.
    std::size_t nFirst = static_cast<std::size_t>(keyCode - m_nMinKeyCode) * m_nKeySymsPerCode;
    for (std::size_t i = nFirst; i < nFirst + m_nKeySymsPerCode && i < m_vecKeySyms.size(); ++i) {
        if (m_vecKeySyms[i] == nKeySym)
            return true;
    }
    return false;
}

// Column by column, as Xlib looks: a key that types the keysym unshifted
// comes before one that types it in another column.
xcb_keycode_t CKeyboardMap::KeyCode(std::uint32_t nKeySym) const
{
    // With an empty mapping the column count is 0, so the inner loop never runs with a step of 0.
    for (unsigned nColumn = 0; nColumn < m_nKeySymsPerCode; ++nColumn) {
        for (std::size_t i = nColumn; i < m_vecKeySyms.size(); i += m_nKeySymsPerCode) {
            if (m_vecKeySyms[i] == nKeySym)
                return static_cast<xcb_keycode_t>(m_nMinKeyCode + i / m_nKeySymsPerCode);
        }
    }
    return 0;
}

unsigned CKeyboardMap::ModifierMask(std::uint32_t nKeySym) const
{
    unsigned nMask = 0;
    // The test of m_nKeysPerModifier guards the division below. With 4 keys a modifier, index 13
    // falls in row 3, which gives bit 8, Mod1Mask.
    for (std::size_t i = 0; m_nKeysPerModifier && i < m_vecModifierKeys.size(); ++i) {
        // Keycode 0 marks an unused slot.
        if (m_vecModifierKeys[i] && Types(m_vecModifierKeys[i], nKeySym))
            nMask |= 1u << (i / m_nKeysPerModifier);
    }
    return nMask;
}
