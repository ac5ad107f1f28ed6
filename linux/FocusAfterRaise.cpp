#include "FocusAfterRaise.h"

#include <X11/Xlib-xcb.h>

#include <algorithm>
#include <vector>

#include "x11/WindowManagerName.h"
#include "x11/WindowTree.h"
#include "x11/XcbRequests.h"

CFocusAfterRaise::CFocusAfterRaise(Display* pDisplay, Window wndDialog)
    : m_pConnection(::XGetXCBConnection(pDisplay))
    , m_wndRoot(DefaultRootWindow(pDisplay))
    , m_wndDialog(wndDialog)
    , m_atoms(m_pConnection)
    , m_wndTop(wndDialog)
    , m_wndLastActive(None)
    , m_bRaised(false)
    , m_nRaiseX(0)
    , m_nRaiseY(0)
    , m_bEnteredTakesFocus(WindowManagerName(m_pConnection, static_cast<xcb_window_t>(m_wndRoot), m_atoms) == "evilwm")
{
    Window wndActive = ReadWindowProperty(m_pConnection, static_cast<xcb_window_t>(m_wndRoot), m_atoms[kNetActiveWindow]);
    if (wndActive != m_wndDialog)
        m_wndLastActive = wndActive;
}

bool CFocusAfterRaise::ReadPointer(int& nX, int& nY)
{
    CReply<xcb_query_pointer_reply_t> pPointer(
        xcb_query_pointer_reply(m_pConnection, xcb_query_pointer(m_pConnection, static_cast<xcb_window_t>(m_wndRoot)), nullptr));
    if (!pPointer || !pPointer->same_screen)
        return false;
    nX = pPointer->root_x;
    nY = pPointer->root_y;
    return true;
}

void CFocusAfterRaise::OnRaise(Window wndTop)
{
    m_wndTop = wndTop;
    m_bRaised = m_bEnteredTakesFocus && ReadPointer(m_nRaiseX, m_nRaiseY);
}

Window CFocusAfterRaise::ClientBelowDialogAt(int nX, int nY)
{
    CReply<xcb_query_tree_reply_t> pTree(
        xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, static_cast<xcb_window_t>(m_wndRoot)), nullptr));
    if (!pTree)
        return None;
    const xcb_window_t* pChildren = xcb_query_tree_children(pTree.get());
    std::vector<xcb_window_t> vecChildren(pChildren, pChildren + xcb_query_tree_children_length(pTree.get()));   // bottom first
    std::vector<xcb_window_t>::iterator itTop = std::find(vecChildren.begin(), vecChildren.end(), static_cast<xcb_window_t>(m_wndTop));
    std::vector<xcb_get_window_attributes_cookie_t> vecAttributes;
    std::vector<xcb_get_geometry_cookie_t> vecGeometries;
    for (std::vector<xcb_window_t>::iterator it = vecChildren.begin(); it != itTop; ++it) {
        vecAttributes.push_back(xcb_get_window_attributes(m_pConnection, *it));
        vecGeometries.push_back(xcb_get_geometry(m_pConnection, *it));
    }
    xcb_window_t wndHolding = XCB_WINDOW_NONE;
    for (std::size_t i = 0; i < vecAttributes.size(); ++i) {
        CReply<xcb_get_window_attributes_reply_t> pAttributes = ReadAttributes(m_pConnection, vecAttributes[i]);
        CReply<xcb_get_geometry_reply_t> pGeometry = ReadGeometry(m_pConnection, vecGeometries[i]);
        if (!pAttributes || !pGeometry || pAttributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            pAttributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        int nRight = pGeometry->x + pGeometry->width + 2 * pGeometry->border_width;
        int nBottom = pGeometry->y + pGeometry->height + 2 * pGeometry->border_width;
        if (nX >= pGeometry->x && nX < nRight && nY >= pGeometry->y && nY < nBottom)
            wndHolding = vecChildren[i];   // the last one holding it is the top-most
    }
    if (wndHolding == XCB_WINDOW_NONE)
        return None;
    std::vector<CFramedClient> vecClients = ClientsInFrames(m_pConnection, m_atoms, {wndHolding});
    return vecClients.empty() ? None : static_cast<Window>(vecClients.front().wnd);
}

void CFocusAfterRaise::OnEvent(const XEvent& event)
{
    if (event.type != PropertyNotify || event.xproperty.window != m_wndRoot || event.xproperty.atom != m_atoms[kNetActiveWindow])
        return;
    Window wndActive = ReadWindowProperty(m_pConnection, static_cast<xcb_window_t>(m_wndRoot), m_atoms[kNetActiveWindow]);
    if (wndActive != m_wndDialog) {
        if (wndActive != None)
            m_wndLastActive = wndActive;
        return;
    }
    int nX = 0, nY = 0;
    bool bStill = m_bRaised && ReadPointer(nX, nY) && nX == m_nRaiseX && nY == m_nRaiseY;
    m_bRaised = false;
    if (!bStill)
        return;
    Window wndFocus = ClientBelowDialogAt(nX, nY);
    if (wndFocus == None)
        wndFocus = m_wndLastActive;
    if (wndFocus == None)
        return;
    const std::uint32_t data[5] = {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0};
    CRequestBatch batch(m_pConnection);
    batch.SendToRoot(static_cast<xcb_window_t>(m_wndRoot), static_cast<xcb_window_t>(wndFocus), m_atoms[kNetActiveWindow], data);
    batch.Finish(false);
}
