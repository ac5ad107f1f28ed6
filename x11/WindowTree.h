#pragma once
// Where windows sit in the window tree, read in pipelined rounds: the root's
// child that holds each window (a window manager's frame, or the window
// itself), and the clients a window manager keeps in its frames, known by
// their ICCCM WM_STATE (twm lists none, fluxbox leaves some out at times).

#include <xcb/xcb.h>

#include <cstddef>
#include <vector>

#include "x11/Atoms.h"

// For each window, the root's child it is or sits in; XCB_WINDOW_NONE for
// one that is gone.
std::vector<xcb_window_t> FramesOf(xcb_connection_t* pConnection, xcb_window_t wndRoot, const std::vector<xcb_window_t>& vecWindows);

struct CFramedClient
{
    xcb_window_t wnd;
    std::size_t nFrame;   // its root's child, as an index into those given
};

// The windows in WM_STATE Normal or Iconic among the root's children and
// the windows inside them, in the order of vecChildren; and those Velmora
// withdrew that are still in a frame the window manager has yet to take
// apart.
std::vector<CFramedClient> ClientsInFrames(xcb_connection_t* pConnection, const CAtoms& atoms,
                                           const std::vector<xcb_window_t>& vecChildren);

// Whether the window manager is done with a withdrawn window (ICCCM 4.1.4):
// back among the root's children, its WM_STATE no client's any more. Mapped
// before that, it is mapped inside the frame the window manager is about to
// take apart, and left on screen unmanaged.
bool IsWithdrawalDone(xcb_connection_t* pConnection, const CAtoms& atoms, xcb_window_t wndRoot, xcb_window_t wnd);
