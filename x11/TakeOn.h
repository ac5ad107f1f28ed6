#pragma once
// The window manager's take-on of the windows a show mapped (x11/MapBack.h):
// under a window manager a window mapped back is a new window to it (ICCCM
// 4.1.4), which it reads its place, state and desktop from as it takes it
// on. A show writes them for that moment and keeps the program's own
// (CTakingOn); once the window manager has taken the windows on,
// FinishTakenOn gives the program its own back.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "x11/Withdrawal.h"

const std::uint32_t kStateRemove = 0, kStateAdd = 1;   // _NET_WM_STATE's actions

// A property a show writes for the window manager: the program's own
// value, to be given back, and what the show wrote over it.
struct CSavedProperty
{
    xcb_window_t wnd = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE, type = XCB_ATOM_NONE;
    bool bFlagsFirst = false;   // WM_HINTS, WM_NORMAL_HINTS
    CPropertyValue own, written;
};

// The values of the properties now, read together: one round trip.
std::vector<CPropertyValue> ReadProperties(xcb_connection_t* pConnection, const std::vector<CSavedProperty>& vecSaved);

// A window shown that the window manager is to take on.
struct CTakingOn
{
    xcb_window_t wnd = XCB_WINDOW_NONE;
    bool bIconic = false;                  // to come back minimised
    std::uint32_t nDesktop = 0xFFFFFFFF;   // the desktop it comes back to; all of them when it has none
    bool bAttention = false;               // it was marked demanding attention when hidden
    std::vector<CSavedProperty> vecSaved;
    // Where the window was, when the window manager had it free to place
    // (neither maximised nor full screen).
    bool bFreePlace = false;
    CWindowPlace place;
    CClientPlace request = {0, 0};   // as a configure request of the client puts its frame there (ICCCM 4.1.5)
    // The states it is laid out by over the work area (maximised both ways,
    // or full screen), to be asked for once the window manager has taken it
    // on where it lays a window out so only when asked (x11/Withdrawal.h).
    std::vector<std::uint32_t> vecLayOutBy;
    // The sequence of the show's map request: a withdrawal its program
    // announces after it (ICCCM 4.1.4) puts the window away again.
    std::uint32_t nMapSequence = 0;
    bool bWithdrawnByProgram = false;
    // Taken on, and seen elsewhere once: fluxbox puts a frame it has just
    // taken on a pixel off (on a desktop not shown too) and moves it right
    // after.
    bool bSeenElsewhere = false;
};

// How long the window manager is given to take the windows of a show on:
// one that has not by then gets the program's own properties back all the
// same. fluxbox takes seconds for a hundred windows, and more than 2 s for
// ten on a loaded machine: a hide press that gives up on it sooner withdraws
// windows it maps afterwards.
const int kTakeOnWaitMs = 5000;

// One look at the windows shown: once the window manager has taken every one
// on (or at once when bAll), each gets back what the show changed, loses the
// attention mark a window manager adds to a window mapped without the focus
// (or is asked for the one it had when hidden), and, placed or sized otherwise all the same, is moved back with
// _NET_MOVERESIZE_WINDOW where vecSupported (the root's _NET_SUPPORTED) has
// it, by a configure request of the client where not; and the list is
// emptied. A window gone leaves it at any look.
void FinishTakenOn(const CWithdrawalContext& context, xcb_connection_t* pConnection, const std::vector<std::uint32_t>& vecSupported,
                   std::vector<CTakingOn>& vecTakingOn, bool bAll);
// The same, waiting until the window manager has taken each window on, or
// until deadline; fnLookAtEvents is called at each look, for what the
// caller learns from its events (a window its program withdrew again).
// Empties the list.
void FinishTakingOn(const CWithdrawalContext& context, xcb_connection_t* pConnection, const std::vector<std::uint32_t>& vecSupported,
                    std::vector<CTakingOn>& vecTakingOn, std::chrono::steady_clock::time_point deadline,
                    const std::function<void()>& fnLookAtEvents);
