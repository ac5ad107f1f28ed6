#pragma once
// What the tiling managers' layouts given back through their own interfaces
// share (x11/HerbstluftwmLayout.h, x11/I3Layout.h): when a layout is kept
// and when it is given back. It is kept at the first hide of a press (the
// dialog's own, before the walk), unless it is kept already and no show has
// given it back: what a press hides after a hide press with no show in
// between comes back into the layout of before the first. It is given back
// once a show's windows are taken on, for the windows that show gave back
// and no hide has taken again since: in a flood of presses a hide may come
// before the show's windows are taken on, and that show, with none left,
// leaves the layout kept for the next.

#include <xcb/xcb.h>

#include <string>
#include <unordered_set>

#include "x11/Atoms.h"

class CTilingLayout
{
public:
    virtual ~CTilingLayout() = default;

    // strWmName: the window manager's name (x11/WindowManagerName.h).
    void Keep(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms, const std::string& strWmName);
    // A window the show mapped back.
    void Shown(xcb_window_t wnd);
    // A window a press hides.
    void Hidden(xcb_window_t wnd);
    // Nothing before a window is shown.
    void GiveBack();

protected:
    // Reads the layout, where this manager manages the display.
    virtual void Read(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms, const std::string& strWmName) = 0;
    // Gives back what was read of the places holding a window shown, and
    // forgets it.
    virtual void Give(const std::unordered_set<xcb_window_t>& setShown) = 0;

private:
    bool m_bKept = false;
    std::unordered_set<xcb_window_t> m_setShown;
};
