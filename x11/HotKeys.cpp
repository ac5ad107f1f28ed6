#include "HotKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "hiding/Desktop.h"
#include "x11/KeyboardMap.h"
#include "x11/XcbRequests.h"

namespace {

const unsigned kKeyboardModifiers = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

unsigned LockBits(const CKeyboardMap& keyboard)
{
    return LockMask | keyboard.ModifierMask(XK_Num_Lock) | keyboard.ModifierMask(XK_Scroll_Lock);
}

}   // namespace

CHotKeys::CHotKeys(Display* pDisplay, xcb_window_t wndRoot)
    : m_pDisplay(pDisplay)
    , m_pConnection(::XGetXCBConnection(pDisplay))
    , m_wndRoot(wndRoot)
    , m_nXkbEventBase(-1)
    , m_nLockMask(LockMask)
{
    int nOpcode = 0, nEventBase = 0, nErrorBase = 0, nMajor = XkbMajorVersion, nMinor = XkbMinorVersion;
    // Under XKB the server sends the core MappingNotify only to clients that
    // Xlib has not set up for XKB, which depends on what else the connection
    // did: the XKB notifies come whatever it did. GDK asks for them too.
    const unsigned kMapEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    if (::XkbQueryExtension(pDisplay, &nOpcode, &nEventBase, &nErrorBase, &nMajor, &nMinor) &&
        ::XkbSelectEvents(pDisplay, XkbUseCoreKbd, kMapEvents, kMapEvents))
        m_nXkbEventBase = nEventBase;
}

// The key's keycode, and the modifier bits that Alt sets, each on its own:
// Alt_L and Alt_R may sit on different modifiers. A keyboard with Alt on no
// modifier at all is given Mod1, where every X server puts it by default.
CHotKeys::CGrab CHotKeys::PlanGrab(const CKeyboardMap& keyboard, unsigned fsModifiers, unsigned nVirtKey)
{
    CGrab grab;
    KeySym keySym = NoSymbol;
    if (nVirtKey >= 'A' && nVirtKey <= 'Z')
        keySym = XK_a + (nVirtKey - 'A');
    else if (nVirtKey >= '0' && nVirtKey <= '9')
        keySym = XK_0 + (nVirtKey - '0');
    grab.keyCode = keySym == NoSymbol ? 0 : keyboard.KeyCode(static_cast<std::uint32_t>(keySym));
    if (!(fsModifiers & kModAlt)) {
        grab.vecModifiers.push_back(0);
        return grab;
    }
    unsigned nAlt = (keyboard.ModifierMask(XK_Alt_L) | keyboard.ModifierMask(XK_Alt_R)) & ~LockBits(keyboard);
    for (unsigned nBit = ShiftMask; nBit <= Mod5Mask; nBit <<= 1) {
        if (nAlt & nBit)
            grab.vecModifiers.push_back(nBit);
    }
    if (grab.vecModifiers.empty())
        grab.vecModifiers.push_back(Mod1Mask);
    return grab;
}

// Every modifier set with every subset of the lock bits.
std::vector<std::uint16_t> CHotKeys::Combinations(const CGrab& grab) const
{
    std::vector<std::uint16_t> vecCombinations;
    for (unsigned nModifiers : grab.vecModifiers) {
        unsigned nLocks = m_nLockMask & ~nModifiers;
        for (unsigned nSubset = nLocks;; nSubset = (nSubset - 1) & nLocks) {
            vecCombinations.push_back(static_cast<std::uint16_t>(nModifiers | nSubset));
            if (!nSubset)
                break;
        }
    }
    return vecCombinations;
}

bool CHotKeys::Grab(const CGrab& grab)
{
    if (!grab.keyCode)
        return false;
    std::vector<xcb_void_cookie_t> vecGrabs;
    for (std::uint16_t nModifiers : Combinations(grab))
        vecGrabs.push_back(
            xcb_grab_key_checked(m_pConnection, 0, m_wndRoot, nModifiers, grab.keyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool bGranted = true;
    for (xcb_void_cookie_t cookie : vecGrabs) {
        xcb_generic_error_t* pError = xcb_request_check(m_pConnection, cookie);
        bGranted &= pError == nullptr;
        std::free(pError);
    }
    if (!bGranted)
        Ungrab(grab);
    return bGranted;
}

// A key can be ungrabbed only by the client that grabbed it: this gives back
// ours and leaves another program's alone.
void CHotKeys::Ungrab(const CGrab& grab)
{
    if (!grab.keyCode)
        return;
    CRequestBatch batch(m_pConnection);
    for (std::uint16_t nModifiers : Combinations(grab))
        batch.Add(xcb_ungrab_key_checked(m_pConnection, grab.keyCode, m_wndRoot, nModifiers));
    batch.Finish(true);
}

bool CHotKeys::Register(int nId, unsigned fsModifiers, unsigned nVirtKey)
{
    if (fsModifiers & ~static_cast<unsigned>(kModAlt))
        return false;
    CKeyboardMap keyboard(m_pConnection);
    m_nLockMask = LockBits(keyboard);
    CGrab grab = PlanGrab(keyboard, fsModifiers, nVirtKey);
    if (!Grab(grab))
        return false;
    m_vecHotKeys.push_back(CHotKey{nId, fsModifiers, nVirtKey, grab});
    return true;
}

bool CHotKeys::OnMappingEvent(const XEvent& event)
{
    bool bMapping = event.type == MappingNotify && event.xmapping.request != MappingPointer;
    if (m_nXkbEventBase != -1 && event.type == m_nXkbEventBase) {
        int nXkbType = reinterpret_cast<const XkbAnyEvent&>(event).xkb_type;
        bMapping = nXkbType == XkbMapNotify || nXkbType == XkbNewKeyboardNotify;
    }
    if (!bMapping)
        return false;
    // One change comes as several events: the grabs move only when where
    // the keys are has changed. The old grabs go with the old lock bits.
    CKeyboardMap keyboard(m_pConnection);
    unsigned nLockMask = LockBits(keyboard);
    std::vector<bool> vecMoved;
    std::vector<CGrab> vecGrabs;
    for (CHotKey& hotKey : m_vecHotKeys) {
        vecGrabs.push_back(PlanGrab(keyboard, hotKey.fsModifiers, hotKey.nVirtKey));
        vecMoved.push_back(nLockMask != m_nLockMask || !(vecGrabs.back() == hotKey.grab));
        if (vecMoved.back())
            Ungrab(hotKey.grab);
    }
    m_nLockMask = nLockMask;
    for (std::size_t i = 0; i < m_vecHotKeys.size(); ++i) {
        if (vecMoved[i])
            m_vecHotKeys[i].grab = Grab(vecGrabs[i]) ? vecGrabs[i] : CGrab();
    }
    return true;
}

int CHotKeys::GetHotKeyId(const XEvent& event) const
{
    if (event.type != KeyPress || event.xkey.root != m_wndRoot)
        return -1;
    unsigned nModifiers = event.xkey.state & kKeyboardModifiers & ~m_nLockMask;
    for (const CHotKey& hotKey : m_vecHotKeys) {
        if (!hotKey.grab.keyCode || hotKey.grab.keyCode != event.xkey.keycode)
            continue;
        for (unsigned nGrabbed : hotKey.grab.vecModifiers) {
            if (nGrabbed == nModifiers)
                return hotKey.nId;
        }
    }
    return -1;
}
