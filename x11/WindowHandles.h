#pragma once
// The hiding logic's WindowHandle is an X window id on X11: the one place
// where one turns into the other, as ToHwnd and FromHwnd are on Windows.

#include <xcb/xcb.h>

#include "hiding/Desktop.h"

inline xcb_window_t ToXWindow(WindowHandle hWnd)
{
    return static_cast<xcb_window_t>(hWnd);
}
inline WindowHandle FromXWindow(xcb_window_t wnd)
{
    return static_cast<WindowHandle>(wnd);
}
