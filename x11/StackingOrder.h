#pragma once
// The walk's order on X11 as a function of what a pass read, with no X call,
// so that its rules run in the native build too.
//
// Under a window manager the walk is its clients as _NET_CLIENT_LIST_STACKING
// has them (less those in WM_STATE Withdrawn that it has yet to drop), never
// its frames; a client with no WM_STATE at all is in (openbox sets none on a
// window it takes on onto another desktop until that desktop is shown).
// Without one it is the root's children, less the override-redirect ones
// (menus, tooltips), the InputOnly ones and the unmapped ones.
//
// The windows Velmora withdrew are in the walk too. Without a window manager
// they keep their place. Under one they are no clients any more: they go to
// the top of the band (above, normal, below) they will come back to, in the
// order they had among themselves when hidden. The windows Velmora has just
// mapped, which the window manager may not list yet or lists anywhere at
// first, go above those, to the top of their band, the last shown first.

#include <cstdint>
#include <vector>

#include "hiding/Desktop.h"

enum EBand
{
    kBandAbove,
    kBandNormal,
    kBandBelow
};

// Where a pass found the window: the lists are read in this order.
enum ESeenIn
{
    kSeenInClientList,
    kSeenInRootChildren,
    kSeenAsJustShown
};

// What the order needs of one window that the pass found alive.
struct CSeenWindow
{
    WindowHandle hWnd = 0;
    ESeenIn seenIn = kSeenInClientList;
    EBand band = kBandNormal;   // of its _NET_WM_STATE, or of the one kept when withdrawn
    bool bWithdrawnByUs = false;
    std::uint32_t nRank = 0;   // withdrawn: its place when hidden, 0 at the top
    bool bShownByUs = false;   // Velmora mapped it and the window manager had not listed it since
    bool bJustShown = false;   // ... and that was a moment ago (kManageWaitMs)
    std::uint64_t nShownOrder = 0;   // just shown: the later, the greater
    bool bWmStateWithdrawn = false;   // a client in WM_STATE Withdrawn
    bool bOverrideRedirect = false;
    bool bInputOnly = false;
    bool bMapped = true;
};

struct CStackingOrder
{
    std::vector<WindowHandle> vecTopFirst;   // the walk, each window once
    // Windows Velmora showed that the window manager lists again: their
    // wait is over.
    std::vector<WindowHandle> vecTakenOn;
};

// The windows in the order the pass read them: each list top first, the
// client list, then the root's children, then those Velmora just showed.
// A window seen twice counts where it was seen first.
CStackingOrder OrderWindows(const std::vector<CSeenWindow>& vecSeen, bool bManaged);
