#pragma once
// Withdrawing a window and mapping it back as it was, its withdrawal record
// (x11/WithdrawalRecord.h) kept on the window in between. The requests go
// into the caller's batch.

#include <xcb/xcb.h>

#include <cstdint>

#include "x11/Atoms.h"
#include "x11/WindowReader.h"
#include "x11/XcbRequests.h"

struct CWithdrawalContext
{
    const CAtoms& atoms;
    xcb_window_t wndRoot;
    bool bManaged;   // a window manager took part in the last pass
};

// Under a window manager the info must hold kAskState and kAskDesktop;
// nRank is the window's place in the last pass.
void WithdrawWindow(const CWithdrawalContext& context, xcb_window_t wnd, CWindowInfo& info, std::uint32_t nRank, CRequestBatch& batch);
// Under a window manager the info must hold kAskHints.
void MapWindowBack(const CWithdrawalContext& context, xcb_window_t wnd, CWindowInfo& info, CRequestBatch& batch);
