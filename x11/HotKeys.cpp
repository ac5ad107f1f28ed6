#include "HotKeys.h"

#include <X11/Xlib-xcb.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "hiding/Desktop.h"
#include "x11/XcbRequests.h"

CHotKeys::CHotKeys(Display* pDisplay, xcb_window_t wndRoot)
    : m_pDisplay(pDisplay)
    , m_pConnection(::XGetXCBConnection(pDisplay))
    , m_wndRoot(wndRoot)
    , m_nNumLockMask(0)
{}

bool CHotKeys::Register(int nId, unsigned fsModifiers, unsigned nVirtKey)
{
    if (fsModifiers & ~static_cast<unsigned>(kModAlt))
        return false;
    KeySym keySym = NoSymbol;
    if (nVirtKey >= 'A' && nVirtKey <= 'Z')
        keySym = XK_a + (nVirtKey - 'A');
    else if (nVirtKey >= '0' && nVirtKey <= '9')
        keySym = XK_0 + (nVirtKey - '0');
    KeyCode keyCode = keySym == NoSymbol ? 0 : ::XKeysymToKeycode(m_pDisplay, keySym);
    if (!keyCode)
        return false;
    unsigned nModifiers = (fsModifiers & kModAlt) ? XCB_MOD_MASK_1 : 0;
    m_nNumLockMask = ReadNumLockMask(m_pDisplay);

    std::vector<unsigned> vecLocks = {0, XCB_MOD_MASK_LOCK};
    if (m_nNumLockMask)
        vecLocks.insert(vecLocks.end(), {m_nNumLockMask, XCB_MOD_MASK_LOCK | m_nNumLockMask});
    std::vector<xcb_void_cookie_t> vecGrabs;
    for (unsigned nLocks : vecLocks)
        vecGrabs.push_back(xcb_grab_key_checked(m_pConnection, 0, m_wndRoot, static_cast<std::uint16_t>(nModifiers | nLocks), keyCode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool bGranted = true;
    for (xcb_void_cookie_t cookie : vecGrabs) {
        xcb_generic_error_t* pError = xcb_request_check(m_pConnection, cookie);
        bGranted &= pError == nullptr;
        std::free(pError);
    }
    if (!bGranted) {
        // A key can be ungrabbed only by the client that grabbed it: this
        // gives back ours and leaves the other program's alone.
        CRequestBatch batch(m_pConnection);
        for (unsigned nLocks : vecLocks)
            batch.Add(xcb_ungrab_key_checked(m_pConnection, keyCode, m_wndRoot, static_cast<std::uint16_t>(nModifiers | nLocks)));
        batch.Finish(true);
        return false;
    }
    m_vecHotKeys.push_back(CHotKey{nId, keyCode, nModifiers});
    return true;
}

int CHotKeys::GetHotKeyId(const XEvent& event) const
{
    if (event.type != KeyPress || event.xkey.root != m_wndRoot)
        return -1;
    const unsigned kKeyboardModifiers = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    unsigned nModifiers = event.xkey.state & kKeyboardModifiers & ~(LockMask | m_nNumLockMask);
    for (const CHotKey& hotKey : m_vecHotKeys) {
        if (hotKey.keyCode == event.xkey.keycode && hotKey.nModifiers == nModifiers)
            return hotKey.nId;
    }
    return -1;
}

unsigned ReadNumLockMask(Display* pDisplay)
{
    KeyCode numLock = ::XKeysymToKeycode(pDisplay, XK_Num_Lock);
    if (!numLock)
        return 0;
    xcb_connection_t* pConnection = ::XGetXCBConnection(pDisplay);
    CReply<xcb_get_modifier_mapping_reply_t> pMap(
        xcb_get_modifier_mapping_reply(pConnection, xcb_get_modifier_mapping(pConnection), nullptr));
    if (!pMap)
        return 0;
    const xcb_keycode_t* pKeys = xcb_get_modifier_mapping_keycodes(pMap.get());
    unsigned nMask = 0;
    for (int nModifier = 0; nModifier < 8; ++nModifier) {
        for (int k = 0; k < pMap->keycodes_per_modifier; ++k) {
            if (pKeys[nModifier * pMap->keycodes_per_modifier + k] == numLock)
                nMask |= 1u << nModifier;
        }
    }
    return nMask;
}
