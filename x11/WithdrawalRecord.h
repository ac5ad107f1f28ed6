#pragma once
// What Velmora keeps on a window it withdrew (the property
// kHiddenPropertyName, CARDINALs), so that it can give the window back as it
// was: a window manager forgets a window's state, desktop and minimising once
// it is withdrawn. Plain data and the ICCCM hints, with no X call, so that
// the rules run in the native build too.
//
// The record starts with a version word: a later Velmora that keeps more
// gives it a new version, and a record of a version this one cannot read
// still says "withdrawn by Velmora", with nothing kept. Version 3 adds the
// Velmora that withdrew the window (hiding/HiddenMark.h) and whether it was
// in front; a record of version 2 is read with no hider, as one left by a
// Velmora that is gone.

#include <cstdint>
#include <vector>

#include "hiding/HiddenMark.h"

// ICCCM's states of a window: WM_HINTS' initial state, WM_STATE.
const std::uint32_t kNormalState = 1, kIconicState = 3;
// A WM_STATE that says a window manager has the window (ICCCM 4.1.3.1).
inline bool IsManagedWmState(const std::vector<std::uint32_t>& vecWmState)
{
    return !vecWmState.empty() && (vecWmState[0] == kNormalState || vecWmState[0] == kIconicState);
}

// Where the window manager had put a window: its frame's outer edges on the
// root, and the client's own place and size inside.
struct CWindowPlace
{
    bool bHasPlace = false;
    std::int32_t nFrameX = 0, nFrameY = 0;
    std::uint32_t nFrameWidth = 0, nFrameHeight = 0;
    std::int32_t nClientX = 0, nClientY = 0;
    std::uint32_t nWidth = 0, nHeight = 0;

    bool operator==(const CWindowPlace& other) const;
};

struct CWithdrawalRecord
{
    std::uint32_t nRank = 0;   // its place among the windows of the pass that hid it, 0 at the top
    bool bKeptState = false;   // a window manager had it: what follows was read from it then
    bool bIconic = false;      // minimised
    bool bHasDesktop = false;
    std::uint32_t nDesktop = 0;
    std::vector<std::uint32_t> vecState;   // the atoms of its _NET_WM_STATE
    CWindowPlace place;                    // where the window manager had put it
    // Who withdrew it; a process id of 0 for a record of version 2.
    CHider hider;
    bool bFront = false;   // it had the focus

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

// Where the client goes before it is mapped, so that a window manager that
// places it by WM_NORMAL_HINTS' win_gravity (ICCCM 4.1.2.3) puts its frame
// where the place has it; the place must be known.
struct CClientPlace
{
    std::int32_t nX, nY;
};
CClientPlace ClientPlaceForFrame(const CWindowPlace& place, const std::vector<std::uint32_t>& vecNormalHints);
// WM_NORMAL_HINTS as the program had them, saying the position and size
// were the user's (USPosition, USSize): a window manager places such a
// window where it is rather than by its own policy.
std::vector<std::uint32_t> NormalHintsWithUserPlace(const std::vector<std::uint32_t>& vecNormalHints, const CWindowPlace& place,
                                                    const CClientPlace& clientPlace);

// A property's value, or none (bSet false).
struct CPropertyValue
{
    bool bSet = false;
    std::vector<std::uint32_t> vecValues;

    bool operator==(const CPropertyValue& other) const { return bSet == other.bSet && vecValues == other.vecValues; }
};

// What a show gives back of a property it wrote for the window manager
// (written over saved, the program's own), now that it holds now: the
// program's own where it still holds what the show wrote, and what the
// program wrote since where it does not (an urgency flag, hints of its own,
// a newer user time), field by field; a property the program deleted stays
// deleted. bFlagsFirst: the first word is flags (WM_HINTS, WM_NORMAL_HINTS),
// given back bit by bit.
CPropertyValue GivenBack(const CPropertyValue& saved, const CPropertyValue& written, const CPropertyValue& now, bool bFlagsFirst);
// Whether WM_HINTS say the window asks for the user's attention (ICCCM's
// urgency flag).
bool IsUrgent(const std::vector<std::uint32_t>& vecHints);
