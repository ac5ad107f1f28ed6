#include "FocusAfterRaise.h"

#include <X11/Xlib-xcb.h>

#include "x11/XcbRequests.h"

CFocusAfterRaise::CFocusAfterRaise(Display* pDisplay, Window wndDialog)
    : m_pConnection(::XGetXCBConnection(pDisplay))
    , m_wndRoot(DefaultRootWindow(pDisplay))
    , m_wndDialog(wndDialog)
    , m_atoms(m_pConnection)
    , m_wndLastActive(None)
    , m_bRaised(false)
    , m_nRaiseX(0)
    , m_nRaiseY(0)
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

void CFocusAfterRaise::OnRaise()
{
    m_bRaised = ReadPointer(m_nRaiseX, m_nRaiseY);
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
    if (!bStill || m_wndLastActive == None)
        return;
    const std::uint32_t data[5] = {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0};
    CRequestBatch batch(m_pConnection);
    batch.SendToRoot(static_cast<xcb_window_t>(m_wndRoot), static_cast<xcb_window_t>(m_wndLastActive), m_atoms[kNetActiveWindow], data);
    batch.Finish(false);
}
