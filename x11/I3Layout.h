#pragma once
// i3's tiling layout, given back through its IPC. A window unmapped is
// taken out of i3's tree, its container destroyed (a split left empty
// goes too); mapped again it is a new window to i3, put after the focused
// container, whatever split it was in. So before a press hides windows the
// tree is kept (GET_TREE: each workspace's splits, their layouts, the
// windows of each in order, their shares, its floating windows' places),
// and once the show's windows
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
#include "x11/TilingLayout.h"

const int kI3WaitMs = 500;

class CI3Layout : public CTilingLayout
{
private:
    // Keeps the tree.
    void Read(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms, const std::string& strWmName) override;
    // Rebuilds what was kept of each workspace holding a window shown.
    void Give(const std::unordered_set<xcb_window_t>& setShown) override;

    std::string m_strSocket;   // i3's, from the root's I3_SOCKET_PATH
    std::vector<CI3Workspace> m_vecKept;
};
