#pragma once
// A window manager of the test's own, for a display that has none, doing
// what metacity does when it is busy: it takes a window on (into a frame, in
// WM_STATE Normal) and maps it later, when it gets to it, and it ignores the
// synthetic UnmapNotify of a withdrawal, letting a window go on the real
// unmap alone. The window named late is mapped right after its synthetic
// UnmapNotify, so that the map surely follows the withdrawal; every other one
// is mapped at once. Nothing else is handled (a configure request of a
// root's child goes unanswered): the test asks none. It runs on a thread
// and a connection of its own.

#include <X11/Xlib.h>

#include <atomic>
#include <map>
#include <thread>

#include "TestWindows.h"

class CLateMappingWm
{
public:
    CLateMappingWm();   // redirects the root's maps from now on
    ~CLateMappingWm();
    CLateMappingWm(const CLateMappingWm&) = delete;
    CLateMappingWm& operator=(const CLateMappingWm&) = delete;

    // The window to map late, named before its program maps it.
    void MapLate(Window wnd) { m_wndLate = wnd; }
    bool HasMappedLate() const { return m_bMappedLate; }

private:
    void Run();
    void OnMapRequest(const XMapRequestEvent& event);
    void OnUnmapNotify(const XUnmapEvent& event);

    CConnection m_connection;
    std::map<Window, Window> m_mapFrames;   // client to frame
    std::atomic<Window> m_wndLate{0};
    std::atomic<bool> m_bMappedLate{false};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
