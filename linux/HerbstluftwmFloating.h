#pragma once
// The dialog kept above under herbstluftwm, which keeps nothing above
// (no _NET_WM_STATE_ABOVE) and tiles the dialog like any window: its
// floating windows (a Tk transient, a file chooser) stand above every tile
// and a program's raise does not restack a tile over them. So the dialog
// asks herbstluftwm through herbstclient to float it, each time it takes
// the dialog on anew (a press pair maps it again: a new client to it, tiled
// again), and to raise it when it is covered. Each herbstclient run is
// bounded (kHerbstclientWaitMs); one that fails is tried at the next look.

#include <X11/Xlib.h>

class CHerbstluftwmFloating
{
public:
    explicit CHerbstluftwmFloating(Window wndDialog) : m_wndDialog(wndDialog) {}

    // Floats the dialog unless it was floated in this frame, which
    // herbstluftwm makes anew for each take-on.
    void Float(Window wndFrame);
    // Raises the dialog above the other floating windows.
    void Raise();

private:
    Window m_wndDialog;
    Window m_wndFloatedFrame = None;   // the frame the dialog was floated in
};
