#pragma once
// The window manager's name (_NET_WM_NAME of the check window the root's
// _NET_SUPPORTING_WM_CHECK names), read once and again only when the root
// names another check window, or the one it names no longer names itself
// (EWMH: a manager that has gone). Ask goes out with a pass's first
// requests, so a pass under the same manager costs no round trip of its own.

#include <xcb/xcb.h>

#include <string>

#include "x11/Atoms.h"

// The name now, read once, for one who asks once: empty without a window
// manager.
std::string WindowManagerName(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms);

class CWindowManagerName
{
public:
    CWindowManagerName(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms)
        : m_pConnection(pConnection)
        , m_wndRoot(wndRoot)
        , m_atoms(atoms)
    {}

    // The root's check window, and the one the name was read of.
    void Ask();
    // Whether an EWMH window manager is there, the name read again (one
    // round trip) when the check window is not the one it was read of.
    bool Read();
    // As the last Read found it; empty without a window manager.
    const std::string& Name() const { return m_strName; }
    // The root's check window was written again: a manager that replaced
    // another may have been given a window id the other's had.
    void Forget() { m_wndCheck = XCB_WINDOW_NONE; }

private:
    xcb_connection_t* m_pConnection;
    xcb_window_t m_wndRoot;
    const CAtoms& m_atoms;
    xcb_window_t m_wndCheck = XCB_WINDOW_NONE;   // the name's, while it names itself
    std::string m_strName;
    xcb_get_property_cookie_t m_rootCheck = {}, m_knownCheck = {};
    bool m_bAskedKnown = false;
};
