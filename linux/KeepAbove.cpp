#include "KeepAbove.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace {

bool Overlap(const XWindowAttributes& a, const XWindowAttributes& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool IsKeptAbove(Display* pDisplay, Window window)
{
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    bool bAbove = false;
    if (::XGetWindowProperty(pDisplay, window, ::XInternAtom(pDisplay, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                             &type, &nFormat, &nItems, &nAfter, &pData) == Success && pData) {
        Atom above = ::XInternAtom(pDisplay, "_NET_WM_STATE_ABOVE", False);
        const Atom* pStates = reinterpret_cast<const Atom*>(pData);
        for (unsigned long i = 0; i < nItems && nFormat == 32; ++i)
            bAbove = bAbove || pStates[i] == above;
    }
    if (pData)
        ::XFree(pData);
    return bAbove;
}

}   // namespace

// The root's children come bottom first.
bool CoveredByWindowNotKeptAbove(Display* pDisplay, Window window)
{
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    if (!::XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &nChildren))
        return false;
    gdk_x11_display_error_trap_push(gdk_display_get_default());   // windows above may go meanwhile
    XWindowAttributes own = {};
    bool bCovered = false;
    bool bAbove = false;
    if (::XGetWindowAttributes(pDisplay, window, &own) && own.map_state == IsViewable) {
        for (unsigned i = 0; i < nChildren && !bCovered; ++i) {
            if (pChildren[i] == window) {
                bAbove = true;
                continue;
            }
            XWindowAttributes other = {};
            if (bAbove && ::XGetWindowAttributes(pDisplay, pChildren[i], &other) && other.map_state == IsViewable &&
                !other.override_redirect && other.c_class == InputOutput && Overlap(own, other))
                bCovered = !IsKeptAbove(pDisplay, pChildren[i]);
        }
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    if (pChildren)
        ::XFree(pChildren);
    return bCovered;
}
