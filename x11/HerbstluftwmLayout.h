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

const int kHerbstclientWaitMs = 500;

class CHerbstluftwmLayout
{
public:
    // Keeps the layout of every tag, where herbstluftwm manages the display,
    // unless it is kept already and no show has given it back: the first
    // hide of a press keeps it (the dialog's own, before the walk), and
    // what a press hides after a hide press with no show in between comes
    // back into the layout of before the first.
    void Keep(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms);
    // A window the show mapped back.
    void Shown(xcb_window_t wnd);
    // A window hidden again before the show was given back (a flood of
    // presses): that show gives back nothing of it, and what was kept stays
    // for the next.
    void Hidden(xcb_window_t wnd);
    // Loads what was kept of each tag holding a window shown since, and
    // forgets it; nothing before a window is shown.
    void GiveBack();

private:
    struct CTagLayout
    {
        std::string strTag;
        std::string strLayout;
    };
    bool m_bKept = false;
    std::vector<CTagLayout> m_vecKept;
    std::unordered_set<xcb_window_t> m_setShown;
};

// Runs the program (looked up in PATH), its standard output into *pOutput
// when given; true when it ended with 0 within the deadline. It is killed
// at the deadline.
bool RunWithDeadline(const std::vector<std::string>& vecArgs, int nDeadlineMs, std::string* pOutput);
