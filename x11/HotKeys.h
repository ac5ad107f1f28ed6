#pragma once
// The boss key on X11: a key grab on the root window for every state of
// CapsLock, NumLock and ScrollLock, on checked XCB requests, so that a grab
// another client holds comes back to us as BadAccess and never reaches the
// caller's Xlib error handler. A grab belongs to the connection, not to a
// window. Keys are grabbed by keycode and modifier bits, which the keyboard
// and modifier mappings give (Alt is Mod1 only by custom): when either
// changes (setxkbmap, xmodmap), the grabs move to where the keys are now.

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

class CKeyboardMap;

class CHotKeys
{
public:
    CHotKeys(Display* pDisplay, xcb_window_t wndRoot);

    // Grabs the key for the id; false when it is not a key Velmora can
    // grab, or another client holds it in one of the lock states at least:
    // then none of the grabs stays.
    bool Register(int nId, unsigned fsModifiers, unsigned nVirtKey);
    // The id whose grab this KeyPress matches, whatever the lock state; -1
    // for any other event.
    int GetHotKeyId(const XEvent& event) const;
    // Any event of the connection: a change of the keyboard or modifier
    // mapping (the core MappingNotify, or XKB's map and new-keyboard
    // notifies) renews the grabs; true when it was one. A key that another
    // client holds after the change stays ungrabbed until the next one.
    bool OnMappingEvent(const XEvent& event);

private:
    // What is grabbed for one key: the keycode with each of the modifier
    // sets, in every lock state.
    struct CGrab
    {
        xcb_keycode_t keyCode = 0;
        std::vector<unsigned> vecModifiers;   // without the lock bits
        bool operator==(const CGrab& other) const { return keyCode == other.keyCode && vecModifiers == other.vecModifiers; }
    };
    struct CHotKey
    {
        int nId;
        unsigned fsModifiers;
        unsigned nVirtKey;
        CGrab grab;
    };

    static CGrab PlanGrab(const CKeyboardMap& keyboard, unsigned fsModifiers, unsigned nVirtKey);
    std::vector<std::uint16_t> Combinations(const CGrab& grab) const;
    bool Grab(const CGrab& grab);
    void Ungrab(const CGrab& grab);

    Display* m_pDisplay;
    xcb_connection_t* m_pConnection;
    xcb_window_t m_wndRoot;
    int m_nXkbEventBase;    // -1 without XKB
    unsigned m_nLockMask;   // CapsLock's, NumLock's and ScrollLock's bits
    std::vector<CHotKey> m_vecHotKeys;
};
