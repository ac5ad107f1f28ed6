#include "KeepAbove.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include <algorithm>

namespace {

const std::size_t npos = static_cast<std::size_t>(-1);

// GDK's handler ends the program on an X error: a window may go at any time.
class CErrorTrap
{
public:
    CErrorTrap() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
    ~CErrorTrap() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
};

bool HasProperty(Display* pDisplay, Window wnd, Atom property)
{
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    ::XGetWindowProperty(pDisplay, wnd, property, 0, 0, False, AnyPropertyType, &type, &nFormat, &nItems, &nAfter, &pData);
    if (pData)
        ::XFree(pData);
    return type != None;
}

bool HasState(Display* pDisplay, Window wnd, Atom property, Atom state)
{
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    bool bHas = false;
    if (::XGetWindowProperty(pDisplay, wnd, property, 0, 64, False, XA_ATOM, &type, &nFormat, &nItems, &nAfter, &pData) == Success &&
        pData && nFormat == 32) {
        const Atom* pStates = reinterpret_cast<const Atom*>(pData);
        bHas = std::find(pStates, pStates + nItems, state) != pStates + nItems;
    }
    if (pData)
        ::XFree(pData);
    return bHas;
}

std::vector<Window> Children(Display* pDisplay, Window wnd, Window* pParent = nullptr)
{
    Window root = None, parent = None;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    std::vector<Window> vecChildren;
    if (::XQueryTree(pDisplay, wnd, &root, &parent, &pChildren, &nChildren))
        vecChildren.assign(pChildren, pChildren + nChildren);
    if (pChildren)
        ::XFree(pChildren);
    if (pParent)
        *pParent = parent;
    return vecChildren;
}

}   // namespace

CKeepAbove::CKeepAbove(Display* pDisplay, Window wndDialog)
    : m_pDisplay(pDisplay)
    , m_wndRoot(DefaultRootWindow(pDisplay))
    , m_wndDialog(wndDialog)
    , m_wndTop(wndDialog)
    , m_atomWmState(::XInternAtom(pDisplay, "WM_STATE", False))
    , m_atomNetWmState(::XInternAtom(pDisplay, "_NET_WM_STATE", False))
    , m_atomAbove(::XInternAtom(pDisplay, "_NET_WM_STATE_ABOVE", False))
{
    CErrorTrap trap;
    m_vecStack = Children(pDisplay, m_wndRoot);
    for (Window wnd : m_vecStack) {
        XWindowAttributes attributes = {};
        CChild& child = m_mapChildren[wnd];
        if (::XGetWindowAttributes(pDisplay, wnd, &attributes)) {
            child.bMapped = attributes.map_state != IsUnmapped;
            child.bOverrideRedirect = attributes.override_redirect;
        }
    }
    FindTopLevel();
}

void CKeepAbove::FindTopLevel()
{
    CErrorTrap trap;
    Window wnd = m_wndDialog;
    for (int nDepth = 0; nDepth < 8; ++nDepth) {   // frames nest a few deep at most
        Window parent = None;
        Children(m_pDisplay, wnd, &parent);
        if (parent == None || parent == m_wndRoot)
            break;
        wnd = parent;
    }
    m_wndTop = wnd;
}

std::size_t CKeepAbove::Index(Window wnd) const
{
    auto it = std::find(m_vecStack.begin(), m_vecStack.end(), wnd);
    return it == m_vecStack.end() ? npos : static_cast<std::size_t>(it - m_vecStack.begin());
}

bool CKeepAbove::IsAboveDialog(Window wnd) const
{
    std::size_t nTop = Index(m_wndTop), nWindow = Index(wnd);
    return nTop != npos && nWindow != npos && nWindow > nTop;
}

void CKeepAbove::Remove(Window wnd)
{
    std::size_t nIndex = Index(wnd);
    if (nIndex != npos)
        m_vecStack.erase(m_vecStack.begin() + static_cast<std::ptrdiff_t>(nIndex));
}

void CKeepAbove::Place(Window wnd, Window wndBelow)
{
    Remove(wnd);
    std::size_t nBelow = wndBelow == None ? npos : Index(wndBelow);
    m_vecStack.insert(wndBelow == None ? m_vecStack.begin() : nBelow == npos ? m_vecStack.end()
                                                                            : m_vecStack.begin() + static_cast<std::ptrdiff_t>(nBelow + 1),
                      wnd);
}

// Root events only: the dialog's own copies of its events (its
// StructureNotify, which GDK selects) are the same again, except the one
// that tells it has a new parent.
bool CKeepAbove::OnEvent(const XEvent& event)
{
    if (event.type == ReparentNotify && event.xreparent.window == m_wndDialog && event.xreparent.event == m_wndDialog) {
        FindTopLevel();
        return true;
    }
    bool bWasAbove = false;
    Window wnd = None;
    switch (event.type) {
    case CreateNotify:
        if (event.xcreatewindow.parent != m_wndRoot)
            return false;
        wnd = event.xcreatewindow.window;
        if (Index(wnd) == npos)
            m_vecStack.push_back(wnd);   // new windows go on top
        m_mapChildren[wnd].bOverrideRedirect = event.xcreatewindow.override_redirect;
        return false;   // not mapped yet
    case DestroyNotify:
        if (event.xdestroywindow.event != m_wndRoot)
            return false;
        Remove(event.xdestroywindow.window);
        m_mapChildren.erase(event.xdestroywindow.window);
        return false;
    case ReparentNotify:
        if (event.xreparent.event != m_wndRoot)
            return false;
        wnd = event.xreparent.window;
        if (event.xreparent.parent != m_wndRoot) {
            Remove(wnd);
            m_mapChildren.erase(wnd);
            return false;
        }
        Remove(wnd);
        m_vecStack.push_back(wnd);   // on top, unmapped: a map follows if it was mapped
        m_mapChildren[wnd] = CChild();
        m_mapChildren[wnd].bOverrideRedirect = event.xreparent.override_redirect;
        return false;
    case MapNotify: {
        if (event.xmap.event != m_wndRoot)
            return false;
        wnd = event.xmap.window;
        CChild& child = m_mapChildren[wnd];
        child.bMapped = true;
        child.bOverrideRedirect = event.xmap.override_redirect;
        child.nCounts = -1;
        if (Index(wnd) == npos)
            m_vecStack.push_back(wnd);
        return wnd != m_wndTop && !child.bOverrideRedirect && IsAboveDialog(wnd);
    }
    case UnmapNotify:
        if (event.xunmap.event != m_wndRoot)
            return false;
        m_mapChildren[event.xunmap.window].bMapped = false;
        return false;
    case ConfigureNotify:
        if (event.xconfigure.event != m_wndRoot)
            return false;
        wnd = event.xconfigure.window;
        bWasAbove = wnd == m_wndTop || IsAboveDialog(wnd);
        Place(wnd, event.xconfigure.above);
        if (wnd == m_wndTop)
            return true;   // the dialog itself went down, or up
        return !bWasAbove && IsAboveDialog(wnd) && m_mapChildren[wnd].bMapped && !event.xconfigure.override_redirect;
    case CirculateNotify:
        if (event.xcirculate.event != m_wndRoot)
            return false;
        wnd = event.xcirculate.window;
        Remove(wnd);
        if (event.xcirculate.place == PlaceOnTop)
            m_vecStack.push_back(wnd);
        else
            m_vecStack.insert(m_vecStack.begin(), wnd);
        return true;
    default:
        return false;
    }
}

// A window counts when it is drawn and not kept above; a frame's client
// (the window inside it with WM_STATE, as ICCCM has it) says whether it is.
bool CKeepAbove::Counts(Window wnd, CChild& child)
{
    if (child.nCounts != -1)
        return child.nCounts != 0;
    CErrorTrap trap;
    XWindowAttributes attributes = {};
    bool bCounts = ::XGetWindowAttributes(m_pDisplay, wnd, &attributes) && attributes.c_class == InputOutput &&
                   !attributes.override_redirect;
    if (bCounts) {
        Window client = wnd;
        std::vector<Window> vecLevel = {wnd};
        for (int nDepth = 0; nDepth < 3 && !HasProperty(m_pDisplay, client, m_atomWmState) && !vecLevel.empty(); ++nDepth) {
            std::vector<Window> vecNext;
            for (Window parent : vecLevel) {
                for (Window inner : Children(m_pDisplay, parent)) {
                    if (client == wnd && HasProperty(m_pDisplay, inner, m_atomWmState))
                        client = inner;
                    vecNext.push_back(inner);
                }
            }
            vecLevel.swap(vecNext);
        }
        bCounts = !HasState(m_pDisplay, client, m_atomNetWmState, m_atomAbove);
    }
    child.nCounts = bCounts ? 1 : 0;
    return bCounts;
}

Window CKeepAbove::CoveringWindow()
{
    std::size_t nTop = Index(m_wndTop);
    if (nTop == npos || !m_mapChildren[m_wndTop].bMapped)
        return None;
    for (std::size_t i = m_vecStack.size(); i-- > nTop + 1;) {
        Window wnd = m_vecStack[i];
        CChild& child = m_mapChildren[wnd];
        if (child.bMapped && !child.bOverrideRedirect && Counts(wnd, child))
            return wnd;
    }
    return None;
}
