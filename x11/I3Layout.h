#pragma once
// i3's tiling layout, given back through its IPC. A window unmapped is
// taken out of i3's tree, its container destroyed (a split left empty
// goes too); mapped again it is a new window to i3, put after the focused
// container, whatever split it was in. So before a press hides windows the
// tree is kept (GET_TREE: each workspace's splits, their layouts, the
// windows of each in order, their shares), and once the show's windows
// are taken on each workspace holding a window the show gave back is
// rebuilt with commands (RUN_COMMAND; x11/I3Tree.h says which). A window
// gone meanwhile is passed over. Elsewhere nothing is done.
//
// Every reply is waited on with a deadline: a press never waits on i3
// longer than kI3WaitMs at each end, and a tree not read in time is not
// given back.

#include <xcb/xcb.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "x11/Atoms.h"
#include "x11/I3Tree.h"

const int kI3WaitMs = 500;

class CI3Layout
{
public:
    // Keeps the tree, where i3 manages the display, unless it is kept
    // already and no show has given it back: the first hide of a press
    // keeps it, and what a press hides after a hide press with no show in
    // between comes back into the layout of before the first.
    void Keep(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms);
    // A window the show mapped back.
    void Shown(xcb_window_t wnd);
    // A window hidden again before the show was given back (a flood of
    // presses): that show gives back nothing of it, and what was kept stays
    // for the next.
    void Hidden(xcb_window_t wnd);
    // Rebuilds what was kept of each workspace holding a window shown
    // since, and forgets it; nothing before a window is shown.
    void GiveBack();

private:
    bool m_bKept = false;
    std::string m_strSocket;   // i3's, from the root's I3_SOCKET_PATH
    std::vector<CI3Workspace> m_vecKept;
    std::unordered_set<xcb_window_t> m_setShown;
};
