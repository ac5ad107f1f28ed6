#pragma once
// Keeping the dialog above the other windows where no window manager does
// it (none, or one that ignores _NET_WM_STATE_ABOVE): X11 itself knows no
// topmost windows. The stacking of the root's children is followed from the
// root's structure events, which tell where each window went (a map on top,
// a restack directly above a sibling), so that an event costs no request:
// only a window that goes above the dialog is looked at, once while it
// stays mapped. Under a reparenting window manager the root's children are
// frames, the dialog's among them. A window passed over because it asks to
// be kept above is looked at again when its _NET_WM_STATE changes: a manager
// that keeps nothing above takes the request off the window after it has
// mapped its frame (evilwm), so that the first look may come before or after.

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <unordered_map>
#include <vector>

#include "x11/Atoms.h"
#include "x11/XcbRequests.h"

class CKeepAbove
{
public:
    // pDisplay: GDK's connection, with the root's SubstructureNotify and
    // PropertyChange selected; wndDialog: the dialog's X window.
    CKeepAbove(Display* pDisplay, Window wndDialog);

    // The window manager lists _NET_WM_STATE_ABOVE in _NET_SUPPORTED: it
    // keeps the dialog above; or it stacks every window itself (i3: floating
    // windows over the tiles, restacked at each change of its layout) and
    // takes a program's raise of its window (a configure request's stack
    // mode Above) as a request for the focus, so that a raise of the
    // dialog's own would keep it above nothing and take the focus from the
    // window the user is at. Read again when another manager comes or the
    // manager goes. Meanwhile the stacking is not followed (a manager's
    // restacks can be thousands of events a press); once it is again, the
    // root's children are read again, in one round trip.
    bool IsStackedByManager() const { return !m_bFollowing; }
    // The window manager is herbstluftwm, read with the rest of it.
    bool IsHerbstluftwm() const { return m_bHerbstluftwm; }

    // Any event of the connection; true when it put a window above the
    // dialog, moved or sized one that is (or the dialog below one, or
    // elsewhere), so that a look is due.
    bool OnEvent(const XEvent& event);
    // The top-most window above the dialog that the dialog must be above:
    // over part of it, mapped, not a pop-up, drawn (InputOutput) and not
    // kept above itself; None when there is none (tiles, side by side,
    // cover nothing). Windows kept above stay in their
    // order among themselves, as topmost windows do on Windows (two copies
    // would otherwise raise themselves over each other without end).
    Window CoveringWindow();
    // The root's child that holds the dialog: the dialog, or its frame.
    Window TopLevel() const { return m_wndTop; }

private:
    struct CChild
    {
        bool bMapped = false;
        // override-redirect and holding no client: a menu, a tooltip;
        // evilwm's frames are override-redirect too
        bool bOverrideRedirect = false;
        int nCounts = -1;   // whether it counts, -1 not looked at since it was mapped
    };

    void ReadManager();
    void ReadChildren();
    void FindTopLevel();
    Window Client(Window wnd);
    bool IsPopup(Window wnd, bool bOverrideRedirect);
    CReply<xcb_get_geometry_reply_t> Geometry(Window wnd);
    bool Counts(Window wnd, CChild& child);
    bool AsksToBeKeptAbove(Window wndClient);   // _NET_WM_STATE_ABOVE in its _NET_WM_STATE
    std::size_t Index(Window wnd) const;   // npos when not a child
    bool IsAboveDialog(Window wnd) const;
    void Place(Window wnd, Window wndBelow);   // directly above wndBelow; None: at the bottom
    void Remove(Window wnd);
    // From now on a change of the client's _NET_WM_STATE has the root's
    // child that holds it looked at again.
    void WatchState(Window wndClient, Window wnd);

    xcb_connection_t* m_pConnection;   // GDK's, on its XCB side
    Window m_wndRoot;
    Window m_wndDialog;
    Window m_wndTop;
    CAtoms m_atoms;
    Window m_wndCheck;   // the window manager's _NET_SUPPORTING_WM_CHECK window, None without one
    bool m_bFollowing;
    bool m_bHerbstluftwm;
    std::vector<Window> m_vecStack;   // the root's children, bottom first
    std::unordered_map<Window, CChild> m_mapChildren;
    std::unordered_map<Window, Window> m_mapWatched;   // a client kept above by its request, and the root's child holding it
};
