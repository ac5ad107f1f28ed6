#pragma once
// The walk's order on X11 as a function of what a pass read, with no X call,
// so that its rules run in the native build too.
//
// Under a window manager the walk is its clients, mapped or not (minimised,
// on another desktop), never its frames: those it lists (EWMH), or, for one
// that lists nothing (twm), the windows in WM_STATE Normal or Iconic inside
// its frames (ICCCM). A listed client in WM_STATE Withdrawn that it has yet
// to drop is out, unless it is still mapped in its frame: i3 gives the
// windows of a workspace not shown WM_STATE Withdrawn, unmapping only their
// frames. Not so a window Velmora showed: it counts only once out of that
// state, as a manager may map it in its frame before it writes Normal. An
// InputOnly client is out (twm frames even those); one with no WM_STATE at
// all is in (openbox sets none on a window it takes on onto another desktop
// until that desktop is shown).
// Their order is their frames' in the window tree, the server's own: a
// window manager's list may say otherwise (jwm has its stacking list top
// first), and only where no frame is known does the list's order stand.
// Without a window manager the walk is the root's children, less the
// override-redirect ones (menus, tooltips), the InputOnly ones and the
// unmapped ones.
//
// The windows Velmora withdrew are in the walk too. Without a window manager
// they keep their place. Under one they are no clients any more: they go to
// the top of the band (above, normal, below) they will come back to, in the
// order they had among themselves when hidden. The windows Velmora mapped
// that the window manager has not taken on yet go above those, to the top of
// their band, the last shown first, until it does or they are gone. Taken on
// is a client in a frame, or in WM_STATE Normal, and no longer in WM_STATE
// Normal unmapped: twm sets the state before it maps the window, and a
// window hidden before that map is mapped after its hide; a listed window
// outside any frame may be one the window manager has yet to let go of
// (herbstluftwm lists a window a moment after its withdrawal).
//
// Velmora's own windows stand where they are, like any other: the walk of
// the hiding logic passes over them by handle and connection wherever they
// stand (hiding/WindowWalk.h), so that a window kept above over the dialog
// is walked like any other.

#include <cstdint>
#include <vector>

enum EBand
{
    kBandAbove,
    kBandNormal,
    kBandBelow
};

// Where a pass found the window: the lists are read in this order.
enum ESeenIn
{
    kSeenAsClient,   // listed by the window manager, or in WM_STATE inside its frame
    kSeenInRootChildren,
    kSeenAsShown
};

const std::uint32_t kNoFramePlace = 0xFFFFFFFF;

// What the order needs of one window that the pass found alive.
struct CSeenWindow
{
    std::uint32_t wnd = 0;   // an X window
    ESeenIn seenIn = kSeenAsClient;
    std::uint32_t nFramePlace = kNoFramePlace;   // a client's frame among the root's children, 0 at the top
    bool bInFrame = false;                       // a client inside a frame, not a root's child itself
    EBand band = kBandNormal;                    // of its _NET_WM_STATE, or of the one kept when withdrawn
    bool bWithdrawnByUs = false;
    std::uint32_t nRank = 0;          // withdrawn: its place when hidden, 0 at the top
    bool bShownByUs = false;          // Velmora mapped it and the window manager had not taken it on since
    std::uint64_t nShownOrder = 0;    // shown by us: the later, the greater
    bool bWmStateWithdrawn = false;   // a client in WM_STATE Withdrawn
    bool bWmStateNormal = false;
    bool bOverrideRedirect = false;
    bool bInputOnly = false;
    bool bMapped = true;
};

struct CStackingOrder
{
    std::vector<std::uint32_t> vecTopFirst;   // the walk, each window once
    // Windows Velmora showed that the window manager has taken on: they are
    // clients like the others from now on.
    std::vector<std::uint32_t> vecTakenOn;
};

// The windows in the order the pass read them: each list top first, the
// clients, then the root's children, then those Velmora showed. A window
// seen twice counts where it was seen first. bClients: a window manager's
// clients make the walk.
CStackingOrder OrderWindows(const std::vector<CSeenWindow>& vecSeen, bool bClients);
