#pragma once
// Withdrawing a window and mapping it back as it was, its withdrawal record
// (x11/WithdrawalRecord.h) kept on the window in between. The requests go
// into the caller's batch.
//
// Under a window manager a window mapped back is a new window to it (ICCCM
// 4.1.4): it reads its place, state and desktop from the window's
// properties when it takes it on. A show writes them for that moment and
// keeps the program's own (CTakingOn); once the window manager has taken the
// windows on, FinishTakenOn gives the program its own back.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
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
};

// A property a show writes for the window manager: the program's own
// value, to be given back, and what the show wrote over it.
struct CSavedProperty
{
    xcb_window_t wnd = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE, type = XCB_ATOM_NONE;
    bool bFlagsFirst = false;   // WM_HINTS, WM_NORMAL_HINTS
    CPropertyValue own, written;
};

// A window shown that the window manager is to take on.
struct CTakingOn
{
    xcb_window_t wnd = XCB_WINDOW_NONE;
    bool bIconic = false;   // to come back minimised
    std::uint32_t nDesktop = 0xFFFFFFFF;   // the desktop it comes back to; all of them when it has none
    bool bAttention = false;   // it was marked demanding attention when hidden
    std::vector<CSavedProperty> vecSaved;
    // Where the client was, when the window manager had it free to place
    // (neither maximised nor full screen).
    bool bHasPlace = false;
    std::int32_t nX = 0, nY = 0;
    std::uint32_t nWidth = 0, nHeight = 0;
    std::int32_t nRequestX = 0, nRequestY = 0;   // as a configure request of the client puts its frame there (ICCCM 4.1.5)
    // The sequence of the show's map request: a withdrawal its program
    // announces after it (ICCCM 4.1.4) puts the window away again.
    std::uint32_t nMapSequence = 0;
    bool bWithdrawnByProgram = false;
    // Taken on, and seen elsewhere once: fluxbox puts a frame it has just
    // taken on a pixel off (on a desktop not shown too) and moves it right
    // after.
    bool bSeenElsewhere = false;
};

// Where each client of the pairs (client, the root's child that frames it)
// is in its frame: the place fields of a record, one for each pair, read
// together. A withdrawal takes the place from there when the window has
// left its frame since (Tk withdraws a toplevel's transients itself when the
// toplevel is withdrawn, so the press that hides both may come to the
// transient after the window manager has let go of it).
std::vector<CWithdrawalRecord> ReadPlacesInFrames(xcb_connection_t* pConnection, xcb_window_t wndRoot,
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
// Under a window manager the info must hold kAskHints; what the window
// manager is to take on goes into vecTakingOn. Gives the sequence of the
// map request.
std::uint32_t MapWindowBack(const CWithdrawalContext& context, xcb_window_t wnd, CWindowInfo& info, CRequestBatch& batch,
                            std::vector<CTakingOn>& vecTakingOn);
// How long the window manager is given to take the windows of a show on:
// one that has not by then gets the program's own properties back all the
// same. fluxbox takes seconds for a hundred windows, and more than 2 s for
// ten on a loaded machine: a hide press that gives up on it sooner withdraws
// windows it maps afterwards.
const int kTakeOnWaitMs = 5000;

// One look at the windows shown: once the window manager has taken every one
// on (or at once when bAll), each gets back what the show changed, loses the
// attention mark a window manager adds to a window mapped without the focus,
// and, placed or sized otherwise all the same, is moved back with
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
