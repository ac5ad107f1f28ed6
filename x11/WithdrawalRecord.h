#pragma once
// What Velmora keeps on a window it withdrew (the property
// kHiddenPropertyName, CARDINALs), so that it can give the window back as it
// was: a window manager forgets a window's state, desktop and minimising once
// it is withdrawn. Plain data and the ICCCM hints, with no X call, so that
// the rules run in the native build too.
//
// The record starts with a version word: a later Velmora that keeps more
// gives it a new version, and a record of a version this one cannot read
// still says "withdrawn by Velmora", with nothing kept.

#include <cstdint>
#include <vector>

struct CWithdrawalRecord
{
    std::uint32_t nRank = 0;   // its place among the windows of the pass that hid it, 0 at the top
    bool bKeptState = false;   // a window manager had it: what follows was read from it then
    bool bIconic = false;   // minimised
    bool bHasDesktop = false;
    std::uint32_t nDesktop = 0;
    std::vector<std::uint32_t> vecState;   // the atoms of its _NET_WM_STATE

    bool operator==(const CWithdrawalRecord& other) const;
};

std::vector<std::uint32_t> EncodeWithdrawal(const CWithdrawalRecord& record);
// False when the values are no record at all (no property, or an empty one):
// the window is not one Velmora withdrew.
bool DecodeWithdrawal(const std::vector<std::uint32_t>& vecValues, CWithdrawalRecord& record);

// WM_HINTS (ICCCM: flags, input, initial state, ...) that a window manager
// reads when it takes the window on: as the window had them, with the
// initial state saying normal or minimised.
std::vector<std::uint32_t> HintsWithInitialState(const std::vector<std::uint32_t>& vecHints, bool bIconic);
