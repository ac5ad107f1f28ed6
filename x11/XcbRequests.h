#pragma once
// What the X11 side asks of the server, on XCB, so that the errors of a
// request (a window closed meanwhile) come back to us and never to the
// caller's Xlib error handler (GDK's, which ends the program): replies freed
// with their owner, property reads, client messages to the root, the
// window manager check and batches of checked requests.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "x11/Atoms.h"

struct CFreeReply
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using CReply = std::unique_ptr<T, CFreeReply>;

const std::uint32_t kMaxPropertyLength = 1 << 16;   // 32-bit units

// A reply, or none where the request failed (a window gone): the error is
// dropped here, not left for the connection's event queue.
template <typename T, typename C>
CReply<T> ReadReply(T* (*fnReply)(xcb_connection_t*, C, xcb_generic_error_t**), xcb_connection_t* pConnection, C cookie)
{
    xcb_generic_error_t* pError = nullptr;
    T* pReply = fnReply(pConnection, cookie, &pError);
    std::free(pError);
    return CReply<T>(pReply);
}

inline CReply<xcb_get_geometry_reply_t> ReadGeometry(xcb_connection_t* pConnection, xcb_get_geometry_cookie_t cookie)
{
    return ReadReply(xcb_get_geometry_reply, pConnection, cookie);
}

inline CReply<xcb_query_tree_reply_t> ReadTree(xcb_connection_t* pConnection, xcb_query_tree_cookie_t cookie)
{
    return ReadReply(xcb_query_tree_reply, pConnection, cookie);
}

inline CReply<xcb_get_window_attributes_reply_t> ReadAttributes(xcb_connection_t* pConnection, xcb_get_window_attributes_cookie_t cookie)
{
    return ReadReply(xcb_get_window_attributes_reply, pConnection, cookie);
}

inline CReply<xcb_translate_coordinates_reply_t> ReadTranslation(xcb_connection_t* pConnection, xcb_translate_coordinates_cookie_t cookie)
{
    return ReadReply(xcb_translate_coordinates_reply, pConnection, cookie);
}

// The source of Velmora's messages to the root (_NET_ACTIVE_WINDOW,
// _NET_RESTACK_WINDOW, _NET_WM_STATE): it acts for the user, as a pager
// does, so the window manager's focus-stealing rules do not apply.
const std::uint32_t kSourcePager = 2;

xcb_get_property_cookie_t AskProperty(xcb_connection_t* pConnection, xcb_window_t wnd, xcb_atom_t property, xcb_atom_t type,
                                      std::uint32_t nLength = kMaxPropertyLength);
// The property's 32-bit values; false when the window is gone. A property of
// another type or format reads as unset (empty); *pSet says whether it was set.
bool ReadValues(xcb_connection_t* pConnection, xcb_get_property_cookie_t cookie, std::vector<std::uint32_t>& vecValues,
                bool* pSet = nullptr);
// The property's 8-bit text and its type; false when the window is gone.
bool ReadBytes(xcb_connection_t* pConnection, xcb_get_property_cookie_t cookie, std::string& strBytes, xcb_atom_t* pType);
// The one window a WINDOW property names, or XCB_WINDOW_NONE.
xcb_window_t ReadWindowProperty(xcb_connection_t* pConnection, xcb_window_t wnd, xcb_atom_t property);

// EWMH: the root names a window that names itself.
bool HasWindowManager(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms);
// Those of the windows that still exist, in their order: one round trip.
std::vector<xcb_window_t> LiveWindows(xcb_connection_t* pConnection, const std::vector<xcb_window_t>& vecWindows);

// The requests of one action, sent together. Waiting is one round trip: the
// first check syncs, the others are answered by then. Without waiting, the
// errors are dropped as they come.
class CRequestBatch
{
public:
    explicit CRequestBatch(xcb_connection_t* pConnection) : m_pConnection(pConnection) {}

    void Add(xcb_void_cookie_t cookie) { m_vecCookies.push_back(cookie); }
    xcb_connection_t* Connection() const { return m_pConnection; }

    void ChangeProperty(xcb_window_t wnd, xcb_atom_t property, xcb_atom_t type, const std::vector<std::uint32_t>& vecValues);
    void DeleteProperty(xcb_window_t wnd, xcb_atom_t property);
    // A client message of format 32 to the root, about the window, as the
    // EWMH asks of a pager.
    void SendToRoot(xcb_window_t wndRoot, xcb_window_t wnd, xcb_atom_t message, const std::uint32_t (&data)[5]);
    // The synthetic UnmapNotify that ICCCM asks for on a withdrawal. With
    // bToWindowToo it goes to the window's own StructureNotify listeners as
    // well: herbstluftwm hears a client's unmaps there, never on the root.
    void SendUnmapNotify(xcb_window_t wndRoot, xcb_window_t wnd, bool bToWindowToo);
    // The synthetic ConfigureRequest that ICCCM 4.1.5 asks for to stack a
    // reparented client directly above or below another (XReconfigureWMWindow's).
    void SendStack(xcb_window_t wndRoot, xcb_window_t wnd, xcb_window_t wndSibling, std::uint8_t nStackMode);

    void Finish(bool bWait);

private:
    void SendEvent(xcb_window_t wndTo, std::uint32_t nMask, const void* pEvent, std::size_t nSize);
    void SendEventToRoot(xcb_window_t wndRoot, const void* pEvent, std::size_t nSize);

    xcb_connection_t* m_pConnection;
    std::vector<xcb_void_cookie_t> m_vecCookies;
};
