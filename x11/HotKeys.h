#pragma once
// The boss key on X11: a key grab on the root window for every state of
// CapsLock and NumLock, on checked XCB requests, so that a grab another
// client holds comes back to us as BadAccess and never reaches the caller's
// Xlib error handler. A grab belongs to the connection, not to a window.

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <vector>

class CHotKeys
{
public:
    CHotKeys(Display* pDisplay, xcb_window_t wndRoot);

    // Grabs the key for the id; false when it is not a key Velmora can
    // grab, or another client holds it in one of the lock states at least:
    // then none of the grabs stays.
    bool Register(int nId, unsigned fsModifiers, unsigned nVirtKey);
    // The id whose grab this KeyPress matches, whatever the CapsLock and
    // NumLock state; -1 for any other event.
    int GetHotKeyId(const XEvent& event) const;

private:
    struct CHotKey
    {
        int nId;
        KeyCode keyCode;
        unsigned nModifiers;   // without CapsLock and NumLock
    };

    Display* m_pDisplay;
    xcb_connection_t* m_pConnection;
    xcb_window_t m_wndRoot;
    unsigned m_nNumLockMask;
    std::vector<CHotKey> m_vecHotKeys;
};

// The modifier bit that NumLock sets on this server, from one read of its
// modifier map; 0 when no modifier has the key.
unsigned ReadNumLockMask(Display* pDisplay);
