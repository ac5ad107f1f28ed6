#pragma once
// The requests that restack windows into an order, as a function of the
// order and of who is transient for whom, with no X call, so that its rules
// run in the native build too.
//
// Each request puts a window just below a sibling, top first, each window
// below the one above it: a window manager that leaves out the sibling and
// only lowers the window (marco) ends in the same order, and so does one
// that takes every _NET_RESTACK_WINDOW as Below (fluxbox). Window managers
// keep a transient above its parent: metacity moves one asked below a
// window that its parent is still above straight back above the parent, and
// lowers a window already below the sibling no further. So a transient's
// ancestors that are to be below it are put below the sibling first, the
// outermost first, and go to their own place at their turn.

#include <cstdint>
#include <unordered_map>
#include <vector>

struct CRestackRequest
{
    std::uint32_t wnd;
    std::uint32_t wndSibling;   // wnd goes just below it
};

// vecTopFirst: the order asked; mapTransientFor: a window's WM_TRANSIENT_FOR,
// where it has one.
std::vector<CRestackRequest> RestackRequests(const std::vector<std::uint32_t>& vecTopFirst,
                                             const std::unordered_map<std::uint32_t, std::uint32_t>& mapTransientFor);
