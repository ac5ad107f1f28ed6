#pragma once
// herbstluftwm's tiling layout, given back through its own interface
// (herbstclient). A window mapped again is a new client to herbstluftwm: it
// goes into the focused frame, whatever frame it was in, and its frame's
// other windows move up. So before a press hides windows each tag's layout
// is kept (`herbstclient dump TAG`: its frames, how they split, the windows
// of each in order and which is selected), and once the show's windows are
// taken on it is loaded again (`herbstclient load TAG LAYOUT`) for each tag
// that holds a window the show gave back. A window the layout names that is
// gone meanwhile is passed over by herbstluftwm. Elsewhere nothing is done.
//
// herbstclient runs with a deadline: a press never waits on it longer than
// kHerbstclientWaitMs, and a layout not read in time is not given back.

#include <xcb/xcb.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "x11/Atoms.h"
#include "x11/TilingLayout.h"

const int kHerbstclientWaitMs = 500;

class CHerbstluftwmLayout : public CTilingLayout
{
private:
    // Keeps the layout of every tag.
    void Read(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms, const std::string& strWmName) override;
    // Loads what was kept of each tag holding a window shown.
    void Give(const std::unordered_set<xcb_window_t>& setShown) override;

    struct CTagLayout
    {
        std::string strTag;
        std::string strLayout;
    };
    std::vector<CTagLayout> m_vecKept;
};

// Runs the program (looked up in PATH), its standard output into *pOutput
// when given; true when it ended with 0 within the deadline. It is killed
// at the deadline.
bool RunWithDeadline(const std::vector<std::string>& vecArgs, int nDeadlineMs, std::string* pOutput);
