#pragma once
// Mapping a withdrawn window back as it was, from its withdrawal record
// (x11/WithdrawalRecord.h); the rest once the window manager has taken it
// on (x11/TakeOn.h). The requests go into the caller's batch.

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "x11/TakeOn.h"
#include "x11/Withdrawal.h"

// Under a window manager the info must hold kAskHints; what the window
// manager is to take on goes into vecTakingOn. Gives the sequence of the
// map request.
std::uint32_t MapWindowBack(const CWithdrawalContext& context, xcb_window_t wnd, CWindowInfo& info, CRequestBatch& batch,
                            std::vector<CTakingOn>& vecTakingOn);
