#include "LateMappingWm.h"

#include <chrono>

namespace {

const int kTitleHeight = 20;   // the frame's, above the client
const long kNormalState = 1;   // ICCCM WM_STATE

}   // namespace

CLateMappingWm::CLateMappingWm()
{
    // Selected and synced before the thread starts, so a map asked for after the constructor
    // returns is already redirected.
    Display* pDisplay = *m_connection;
    ::XSelectInput(pDisplay, DefaultRootWindow(pDisplay), SubstructureRedirectMask | SubstructureNotifyMask);
    ::XSync(pDisplay, False);
    m_thread = std::thread([this] { Run(); });
}

CLateMappingWm::~CLateMappingWm()
{
    m_bStop = true;
    // The thread uses the connection and the map, so it must end before the members go.
    m_thread.join();
}

// Its events as they come, until it is stopped; a moment's rest when there
// are none.
void CLateMappingWm::Run()
{
    Display* pDisplay = *m_connection;
    while (!m_bStop) {
        // XNextEvent would block on an empty queue, and m_bStop would go unread.
        if (!::XPending(pDisplay)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        XEvent event;
        ::XNextEvent(pDisplay, &event);
        if (event.type == MapRequest)
            OnMapRequest(event.xmaprequest);
        else if (event.type == UnmapNotify)
            OnUnmapNotify(event.xunmap);
        ::XSync(pDisplay, False);
    }
}

void CLateMappingWm::OnMapRequest(const XMapRequestEvent& event)
{
    Display* pDisplay = *m_connection;
    if (m_mapFrames.count(event.window)) {
        ::XMapWindow(pDisplay, event.window);
        return;
    }
    XWindowAttributes attributes;
    if (!::XGetWindowAttributes(pDisplay, event.window, &attributes))
        return;
    Window wndFrame =
        ::XCreateSimpleWindow(pDisplay, DefaultRootWindow(pDisplay), attributes.x, attributes.y - kTitleHeight,
                              static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height + kTitleHeight), 0, 0, 0);
    ::XSelectInput(pDisplay, wndFrame, SubstructureNotifyMask);
    ::XAddToSaveSet(pDisplay, event.window);
    ::XReparentWindow(pDisplay, event.window, wndFrame, 0, kTitleHeight);
    const long state[2] = {kNormalState, None};
    Atom wmState = m_connection.Intern("WM_STATE");
    ::XChangeProperty(pDisplay, event.window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
    ::XMapWindow(pDisplay, wndFrame);
    m_mapFrames[event.window] = wndFrame;
    if (event.window != m_wndLate)
        ::XMapWindow(pDisplay, event.window);
}

void CLateMappingWm::OnUnmapNotify(const XUnmapEvent& event)
{
    Display* pDisplay = *m_connection;
    std::map<Window, Window>::iterator it = m_mapFrames.find(event.window);
    if (it == m_mapFrames.end())
        return;
    if (event.send_event) {
        // Not heard as a withdrawal; the late window's map comes now.
        if (event.window == m_wndLate && !m_bMappedLate) {
            ::XMapWindow(pDisplay, event.window);
            m_bMappedLate = true;
        }
        return;
    }
    if (event.event != it->second)
        return;   // the root's copy of the frame's event
    ::XDeleteProperty(pDisplay, event.window, m_connection.Intern("WM_STATE"));
    ::XReparentWindow(pDisplay, event.window, DefaultRootWindow(pDisplay), 0, 0);
    ::XRemoveFromSaveSet(pDisplay, event.window);
    ::XDestroyWindow(pDisplay, it->second);
    // The client left for the root first, as destroying a frame destroys its children; the entry
    // goes last because it->second names the frame.
    m_mapFrames.erase(it);
}
