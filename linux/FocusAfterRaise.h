#pragma once
// Where the window manager gives the focus to the window the pointer enters
// (evilwm), a window raised under a pointer that stays still is entered: the
// dialog, raising itself over a window that covers it, took the focus from
// the window the user had just brought up, if the pointer rested where the
// dialog is. A raise of the dialog's own takes no focus: once the manager
// names the dialog active after it, with the pointer where it was at the
// raise, the window the pointer is on below the dialog, which the manager
// would have given the focus without the raise, is activated, as a pager
// asks (else the window active before; the dialog's raise asked nothing of
// the focus). The pointer moved onto the dialog gives it the focus as ever.
// What this cannot tell from a raise's entry: the dialog activated otherwise
// (by a key) with the pointer still where it was at its last raise, which the
// raise did not make active; that activation is handed back too, once. So
// this is done only under a manager known to focus the window the pointer
// enters (evilwm): under the others (i3, awesome) the dialog brought to the
// front by the user after a raise of its own was handed back, and a key
// meant for it went elsewhere. twm names no active window (not EWMH).

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include "x11/Atoms.h"

class CFocusAfterRaise
{
public:
    // pDisplay: GDK's connection, with the root's PropertyChange selected.
    CFocusAfterRaise(Display* pDisplay, Window wndDialog);

    // The dialog is about to be raised by a request of its own.
    // wndTop: the root's child that holds the dialog (its frame, or itself).
    void OnRaise(Window wndTop);
    // Any event of the connection: the root's _NET_ACTIVE_WINDOW is followed.
    void OnEvent(const XEvent& event);

private:
    bool ReadPointer(int& nX, int& nY);
    // The client in the top-most root's child below the dialog's that holds
    // the point, None for none.
    Window ClientBelowDialogAt(int nX, int nY);

    xcb_connection_t* m_pConnection;   // GDK's, on its XCB side
    Window m_wndRoot;
    Window m_wndDialog;
    CAtoms m_atoms;
    Window m_wndTop;          // at the last raise
    Window m_wndLastActive;   // the last window other than the dialog named active, None for none
    bool m_bRaised;           // a raise of the dialog's own, and the pointer has not been seen to move since
    int m_nRaiseX, m_nRaiseY;
    bool m_bEnteredTakesFocus;   // the manager gives the focus to the window the pointer enters
};
