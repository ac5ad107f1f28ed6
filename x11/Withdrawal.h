#pragma once
// Withdrawing a window, its withdrawal record (x11/WithdrawalRecord.h) kept
// on the window until a show maps it back (x11/MapBack.h). The requests go
// into the caller's batch.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "x11/Atoms.h"
#include "x11/WindowReader.h"
#include "x11/WithdrawalRecord.h"
#include "x11/XcbRequests.h"

struct CWithdrawalContext
{
    const CAtoms& atoms;
    xcb_window_t wndRoot;
    bool bManaged;   // a window manager took part in the last pass
    // It takes a window on onto the desktop before the one its
    // _NET_WM_DESKTOP names, the one shown for 0 (fvwm 2.7 takes the value
    // for its own start desk, which counts from 1): a show writes one more.
    bool bDesktopCountedFromOne = false;
    // It lays a window it takes on maximised or full screen out by its
    // placement rules as well (awesome: away from the other windows and on
    // screen, so that an xterm whose size increments leave it short of the
    // work area came back 4 px lower), and over the work area alone when the
    // state is asked for: a show asks for it once the window is taken on.
    bool bLaysOutOnlyWhenAsked = false;
    // It lets go of a window it keeps in WM_STATE Normal on a desktop not
    // shown (client mapped, frame not) on its unmap, as a window it takes
    // on there is (fvwm, which also refuses a move to desktop 0): it is not
    // moved to the desktop shown first, as for jwm.
    bool bLetsGoOffDesktopOnUnmap = false;
};

const std::uint32_t kAllDesktops = 0xFFFFFFFF;   // _NET_WM_DESKTOP of a window on every desktop

// Where each client of the pairs (client, the root's child that frames it)
// is in its frame, one place for each pair, read together. A withdrawal takes the place from there when the window has
// left its frame since (Tk withdraws a toplevel's transients itself when the
// toplevel is withdrawn, so the press that hides both may come to the
// transient after the window manager has let go of it).
std::vector<CWindowPlace> ReadPlacesInFrames(xcb_connection_t* pConnection, xcb_window_t wndRoot,
                                             const std::vector<std::pair<xcb_window_t, xcb_window_t>>& vecFramed);
// Under a window manager the info must hold kAskState, kAskDesktop and
// kAskAttributes;
// nRank is the window's place in the last pass.
void WithdrawWindow(const CWithdrawalContext& context, xcb_window_t wnd, CWindowInfo& info, std::uint32_t nRank, CRequestBatch& batch);
// Whether the window manager has taken the window on (WM_STATE Normal) and
// has yet to map it where it is to be seen: on the desktop shown (or on all),
// not minimised. metacity sets the state as it takes a window on and maps it
// once it is idle; until then an unmap of the window is no unmap at all, and
// metacity ignores the synthetic UnmapNotify of a withdrawal, so it maps the
// window all the same afterwards. (xfwm4 and icewm keep a window of another
// desktop so for good: those are left out.) Under a window manager the info
// must hold kAskState, kAskDesktop, kAskWmState and kAskAttributes, read
// before the window's withdrawal.
bool IsAwaitingMap(const CWithdrawalContext& context, xcb_connection_t* pConnection, const CWindowInfo& info);
// After the withdrawal of such a window: until the window manager has let go
// of it or mapped it, the latter withdrawing it once more, now that the unmap
// reaches it; until deadline at most.
void WithdrawOnceMapped(const CWithdrawalContext& context, xcb_connection_t* pConnection, xcb_window_t wnd, CWindowInfo& info,
                        std::chrono::steady_clock::time_point deadline);
