#pragma once
// What each window manager the X11 tests run under can do at all, said once
// for every X11 test: a check leaves out what the manager cannot do (a tiling
// manager keeps no position of a window's own), and says why. A failure of
// something the manager can do is a fault of velmora's.

#include <string>

struct CWmAbilities
{
    const char* pszName;   // as VELMORA_X11_WM has it ("none" without one)
    bool bPlaces;          // a window stays where it and its size were put (not tiled)
    bool bMaximises;       // _NET_WM_STATE_MAXIMIZED_*
    bool bMinimises;       // iconifies (ICCCM WM_CHANGE_STATE), WM_STATE Iconic
    bool bDesktops;        // more than one desktop, _NET_WM_DESKTOP
    bool bAllDesktops;     // a window on every desktop by _NET_WM_DESKTOP 0xFFFFFFFF
    bool bKeepsAbove;      // _NET_WM_STATE_ABOVE
    bool bStacks;          // windows overlap: their stacking order is seen
    // restacks a window not on screen (minimised, on another desktop) as
    // asked, so that it keeps its place among the others
    bool bStacksOffScreen;
    bool bHonoursProgramRaise;   // a program's XRaiseWindow restacks its window
    // WM_STATE on a window it takes on onto a desktop not shown, at once
    // (ICCCM 4.1.3.1 asks it of every client not withdrawn)
    bool bStatesWindowsOffDesktop;
    bool bHonoursUserTime;   // takes on a window of _NET_WM_USER_TIME 0 without focusing it
    // restacks any program's window when asked as a pager does, whichever
    // window is active (_NET_RESTACK_WINDOW, or ICCCM 4.1.5 configure requests)
    bool bRestacksOnRequest;
    // _NET_WM_STATE keeps showing a state the manager gave a window itself
    // when the window's program writes the property over while it is managed
    // (Tk does, on a transient it maps again with its toplevel)
    bool bRepublishesStatesItGave;
    bool bSetsSkipTaskbar;   // _NET_WM_STATE_SKIP_TASKBAR on a window that asks for it
    // _NET_WM_STATE_HIDDEN on a window it takes on iconic (WM_HINTS' initial
    // state), as on one it iconifies
    bool bHidesIconicTakeOn;
    // gives a window off the desktop shown the same WM_STATE whichever way it
    // came there: moved there from the desktop shown, or taken on there
    bool bStatesOffDesktopAlike;
    // takes a window on that is mapped minimised (WM_HINTS' initial state)
    // or onto a desktop not shown without showing it on the way
    bool bTakesOnOffScreen;
    const char* pszWhy;   // what it cannot do, and why
    // shows one window at a time, over the whole screen, and keeps no other
    // above it: the one it shows last (activated, or taken on) covers the
    // dialog, which a raise of its own does not bring back over it
    bool bShowsOneWindowAtATime = false;
    // takes on a window whose WM_NAME is COMPOUND_TEXT in a European
    // character set (ISO 8859-1, -7)
    bool bReadsEuropeanCompoundText = true;
    // the WM_NAME it writes on a window that has no title, or null
    const char* pszUntitledName = nullptr;
    // keeps the focus on a dialog window that is for no other window
    // (zenity's) while it is on screen, whatever is activated
    bool bDialogsForNoWindowHoldTheFocus = false;
    // keeps a minimised window managed (listed, WM_STATE Iconic) when its
    // program withdraws it, and makes it Normal when it is mapped again
    bool bKeepsWithdrawnIconic = false;
    // a Tk transient's _NET_WM_STATE_DEMANDS_ATTENTION comes back with a
    // press pair (docs/x11-window-managers.md says why not elsewhere)
    bool bGivesTkTransientsAttentionBack = false;
    // makes a window full screen (_NET_WM_STATE_FULLSCREEN) and takes one on
    // full screen alike, its own windows as they were, and activates
    // another window over it when asked
    bool bFullScreens = true;
};

// The abilities of the window manager this test program runs under.
const CWmAbilities& CurrentWm();
