#include "KeepAbove.h"

#include <X11/Xlib-xcb.h>

#include <algorithm>
#include <string>

#include "x11/WindowManagerName.h"
#include "x11/WindowTree.h"
#include "x11/XcbRequests.h"

namespace {

const std::size_t npos = static_cast<std::size_t>(-1);

// The windows' children, pipelined; a window gone has none.
std::vector<Window> Children(xcb_connection_t* pConnection, const std::vector<Window>& vecParents)
{
    std::vector<xcb_query_tree_cookie_t> vecCookies;
    for (Window wnd : vecParents)
        vecCookies.push_back(xcb_query_tree(pConnection, static_cast<xcb_window_t>(wnd)));
    std::vector<Window> vecChildren;
    for (xcb_query_tree_cookie_t cookie : vecCookies) {
        CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(pConnection, cookie, nullptr));
        if (pTree) {
            const xcb_window_t* pChildren = xcb_query_tree_children(pTree.get());
            vecChildren.insert(vecChildren.end(), pChildren, pChildren + xcb_query_tree_children_length(pTree.get()));
        }
    }
    return vecChildren;
}

// Whether two of the root's children overlap on screen, borders included;
// a window gone overlaps nothing.
bool Overlaps(const CReply<xcb_get_geometry_reply_t>& pA, const CReply<xcb_get_geometry_reply_t>& pB)
{
    if (!pA || !pB)
        return false;
    int nAx = pA->x, nAy = pA->y, nAw = pA->width + 2 * pA->border_width, nAh = pA->height + 2 * pA->border_width;
    int nBx = pB->x, nBy = pB->y, nBw = pB->width + 2 * pB->border_width, nBh = pB->height + 2 * pB->border_width;
    return nAx < nBx + nBw && nBx < nAx + nAw && nAy < nBy + nBh && nBy < nAy + nAh;
}

}   // namespace

CKeepAbove::CKeepAbove(Display* pDisplay, Window wndDialog)
    : m_pConnection(::XGetXCBConnection(pDisplay))
    , m_wndRoot(DefaultRootWindow(pDisplay))
    , m_wndDialog(wndDialog)
    , m_wndTop(wndDialog)
    , m_atoms(m_pConnection)
    , m_wndCheck(None)
    , m_bFollowing(false)
    , m_bHerbstluftwm(false)
{
    ReadManager();
    FindTopLevel();
}

void CKeepAbove::ReadManager()
{
    m_wndCheck = None;
    m_bHerbstluftwm = false;
    bool bStacked = false;
    if (HasWindowManager(m_pConnection, static_cast<xcb_window_t>(m_wndRoot), m_atoms)) {
        m_wndCheck = ReadWindowProperty(m_pConnection, static_cast<xcb_window_t>(m_wndRoot), m_atoms[kNetSupportingWmCheck]);
        std::vector<std::uint32_t> vecSupported;
        ReadValues(m_pConnection, AskProperty(m_pConnection, static_cast<xcb_window_t>(m_wndRoot), m_atoms[kNetSupported], XCB_ATOM_ATOM),
                   vecSupported);
        std::string strName = WindowManagerName(m_pConnection, static_cast<xcb_window_t>(m_wndRoot), m_atoms);
        bStacked = std::find(vecSupported.begin(), vecSupported.end(), m_atoms[kNetWmStateAbove]) != vecSupported.end() || strName == "i3";
        m_bHerbstluftwm = strName == "herbstluftwm";
    }
    if (!bStacked && !m_bFollowing)
        ReadChildren();
    m_bFollowing = !bStacked;
}

// Every read here is on XCB, pipelined: a window gone meanwhile is an error
// reply here, never an error for GDK's handler, which ends the program.
void CKeepAbove::ReadChildren()
{
    m_vecStack = Children(m_pConnection, {m_wndRoot});
    m_mapChildren.clear();
    std::vector<xcb_get_window_attributes_cookie_t> vecCookies;
    for (Window wnd : m_vecStack)
        vecCookies.push_back(xcb_get_window_attributes(m_pConnection, static_cast<xcb_window_t>(wnd)));
    for (std::size_t i = 0; i < m_vecStack.size(); ++i) {
        CReply<xcb_get_window_attributes_reply_t> pAttributes(xcb_get_window_attributes_reply(m_pConnection, vecCookies[i], nullptr));
        CChild& child = m_mapChildren[m_vecStack[i]];
        if (pAttributes) {
            child.bMapped = pAttributes->map_state != XCB_MAP_STATE_UNMAPPED;
            child.bOverrideRedirect = child.bMapped && IsPopup(m_vecStack[i], pAttributes->override_redirect);
        }
    }
    FindTopLevel();
}

void CKeepAbove::FindTopLevel()
{
    Window wnd = m_wndDialog;
    for (int nDepth = 0; nDepth < 8; ++nDepth) {   // frames nest a few deep at most
        CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, wnd), nullptr));
        if (!pTree || pTree->parent == XCB_WINDOW_NONE || pTree->parent == m_wndRoot)
            break;
        wnd = pTree->parent;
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
    m_vecStack.insert(wndBelow == None     ? m_vecStack.begin()
                          : nBelow == npos ? m_vecStack.end()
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
        return m_bFollowing;
    }
    if ((event.type == PropertyNotify && event.xproperty.window == m_wndRoot &&
         (event.xproperty.atom == m_atoms[kNetSupportingWmCheck] || event.xproperty.atom == m_atoms[kNetSupported])) ||
        (event.type == DestroyNotify && m_wndCheck != None && event.xdestroywindow.window == m_wndCheck)) {
        ReadManager();   // another window manager, or none
        return m_bFollowing;
    }
    if (!m_bFollowing)
        return false;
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
        for (auto it = m_mapWatched.begin(); it != m_mapWatched.end();)
            it = it->first == event.xdestroywindow.window || it->second == event.xdestroywindow.window ? m_mapWatched.erase(it) : ++it;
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
        child.bOverrideRedirect = IsPopup(wnd, event.xmap.override_redirect);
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
        Place(wnd, event.xconfigure.above);
        if (wnd == m_wndTop)
            return true;   // the dialog itself went down, up, or elsewhere
        // Above it, and moved or sized: it may cover it now.
        return IsAboveDialog(wnd) && m_mapChildren[wnd].bMapped && !m_mapChildren[wnd].bOverrideRedirect;
    case PropertyNotify: {
        auto it = m_mapWatched.find(event.xproperty.window);
        if (event.xproperty.atom != m_atoms[kNetWmState] || it == m_mapWatched.end())
            return false;
        auto itChild = m_mapChildren.find(it->second);
        if (itChild == m_mapChildren.end())
            return false;
        itChild->second.nCounts = -1;
        return itChild->second.bMapped && !itChild->second.bOverrideRedirect && IsAboveDialog(it->second);
    }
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

// The window itself when it is a client, else the first client in it, as
// the walk finds a frame's clients (ICCCM WM_STATE).
Window CKeepAbove::Client(Window wnd)
{
    std::vector<CFramedClient> vecClients = ClientsInFrames(m_pConnection, m_atoms, {static_cast<xcb_window_t>(wnd)});
    return vecClients.empty() ? wnd : static_cast<Window>(vecClients.front().wnd);
}

// Whether an override-redirect window is a pop-up of a program's own, not a
// window manager's frame with a client inside.
bool CKeepAbove::IsPopup(Window wnd, bool bOverrideRedirect)
{
    return bOverrideRedirect && ClientsInFrames(m_pConnection, m_atoms, {static_cast<xcb_window_t>(wnd)}).empty();
}

// A window that is not a pop-up counts when it is drawn and not kept above;
// a frame's client says whether it is.
bool CKeepAbove::Counts(Window wnd, CChild& child)
{
    if (child.nCounts != -1)
        return child.nCounts != 0;
    CReply<xcb_get_window_attributes_reply_t> pAttributes(
        xcb_get_window_attributes_reply(m_pConnection, xcb_get_window_attributes(m_pConnection, static_cast<xcb_window_t>(wnd)), nullptr));
    bool bCounts = pAttributes && pAttributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    if (bCounts) {
        Window wndClient = Client(wnd);
        bCounts = !AsksToBeKeptAbove(wndClient);
        if (!bCounts) {
            // Read once more after the watch is on, so that no change falls between.
            WatchState(wndClient, wnd);
            bCounts = !AsksToBeKeptAbove(wndClient);
        }
    }
    child.nCounts = bCounts ? 1 : 0;
    return bCounts;
}

bool CKeepAbove::AsksToBeKeptAbove(Window wndClient)
{
    std::vector<std::uint32_t> vecStates;
    ReadValues(m_pConnection, AskProperty(m_pConnection, static_cast<xcb_window_t>(wndClient), m_atoms[kNetWmState], XCB_ATOM_ATOM),
               vecStates);
    return std::find(vecStates.begin(), vecStates.end(), m_atoms[kNetWmStateAbove]) != vecStates.end();
}

void CKeepAbove::WatchState(Window wndClient, Window wnd)
{
    auto inserted = m_mapWatched.emplace(wndClient, wnd);
    if (!inserted.second) {
        inserted.first->second = wnd;
        return;
    }
    CReply<xcb_get_window_attributes_reply_t> pAttributes(xcb_get_window_attributes_reply(
        m_pConnection, xcb_get_window_attributes(m_pConnection, static_cast<xcb_window_t>(wndClient)), nullptr));
    if (!pAttributes) {   // gone
        m_mapWatched.erase(inserted.first);
        return;
    }
    // Added to whatever this connection selects on the window already; an
    // error (the window gone meanwhile) is discarded here, not GDK's.
    const std::uint32_t values[1] = {pAttributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(m_pConnection, static_cast<xcb_window_t>(wndClient), XCB_CW_EVENT_MASK, values);
    xcb_discard_reply(m_pConnection, cookie.sequence);
}

Window CKeepAbove::CoveringWindow()
{
    if (!m_bFollowing)
        return None;
    std::size_t nTop = Index(m_wndTop);
    if (nTop == npos || !m_mapChildren[m_wndTop].bMapped)
        return None;
    CReply<xcb_get_geometry_reply_t> pDialog = Geometry(m_wndTop);
    for (std::size_t i = m_vecStack.size(); i-- > nTop + 1;) {
        Window wnd = m_vecStack[i];
        CChild& child = m_mapChildren[wnd];
        if (child.bMapped && !child.bOverrideRedirect && Counts(wnd, child) && Overlaps(Geometry(wnd), pDialog))
            return wnd;
    }
    return None;
}

CReply<xcb_get_geometry_reply_t> CKeepAbove::Geometry(Window wnd)
{
    return CReply<xcb_get_geometry_reply_t>(
        xcb_get_geometry_reply(m_pConnection, xcb_get_geometry(m_pConnection, static_cast<xcb_window_t>(wnd)), nullptr));
}
