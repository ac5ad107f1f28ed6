#pragma once
// Keeping a window above the others where no window manager does it: X11
// itself knows no topmost windows.

#include <X11/Xlib.h>

// Is the window on screen and covered by a window above it that does not ask
// to be kept above (_NET_WM_STATE_ABOVE)? Windows kept above stay in their
// order among themselves, as topmost windows do on Windows.
bool CoveredByWindowNotKeptAbove(Display* pDisplay, Window window);
