#pragma once
// Reading windows: what a pass asks of each window, sent for all of them
// together and the replies read after, into each window's CWindowInfo; and a
// title decoded from whatever encoding the program stored it in.

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "x11/Atoms.h"
#include "x11/WithdrawalRecord.h"

// What a reader asks of a window.
enum
{
    kAskAttributes = 1 << 0,   // override-redirect, InputOnly, mapped
    kAskHidden = 1 << 1,       // Velmora's withdrawal record
    kAskWmState = 1 << 2,
    kAskNetName = 1 << 3,
    kAskName = 1 << 4,        // WM_NAME
    kAskState = 1 << 5,       // _NET_WM_STATE
    kAskDesktop = 1 << 6,     // _NET_WM_DESKTOP
    kAskHints = 1 << 7,       // WM_HINTS
    kAskTitle = kAskNetName   // and WM_NAME where that is empty
};

const std::uint32_t kNoWmState = 0xFFFFFFFF;
const std::uint32_t kWithdrawnState = 0;   // ICCCM WM_STATE, as kNormalState and kIconicState

// What was read of one window.
struct CWindowInfo
{
    unsigned nAsked = 0;
    bool bAlive = true;
    bool bOverrideRedirect = false;
    bool bInputOnly = false;
    bool bMapped = true;
    std::uint32_t nWmState = kNoWmState;
    std::string strNetName, strName, strTitle;   // UTF-8
    bool bHiddenByUs = false;
    CWithdrawalRecord withdrawal;            // when hidden by us
    std::vector<std::uint32_t> vecState;     // _NET_WM_STATE
    std::vector<std::uint32_t> vecDesktop;   // _NET_WM_DESKTOP, empty when unset
    std::vector<std::uint32_t> vecHints;     // WM_HINTS, empty when unset
    CWindowPlace framedPlace;                // its place in its frame as the pass found it: bHasPlace where it was in one
};

class CWindowReader
{
public:
    CWindowReader(Display* pDisplay, xcb_connection_t* pConnection, const CAtoms& atoms)
        : m_pDisplay(pDisplay)
        , m_pConnection(pConnection)
        , m_atoms(atoms)
    {}

    // Asks what of kAsk... the window's info does not hold yet.
    void Ask(xcb_window_t wnd, CWindowInfo& info, unsigned nAsk);
    // Reads every answer asked for since the last Read. A window that is gone
    // reads as not alive. The title is _NET_WM_NAME when it has one, else
    // WM_NAME.
    void Read();

private:
    struct CAsked
    {
        CWindowInfo* pInfo;
        unsigned nAsk;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t hidden, wmState, netName, name, state, desktop, hints;
    };

    Display* m_pDisplay;
    xcb_connection_t* m_pConnection;
    const CAtoms& m_atoms;
    std::vector<CAsked> m_vecAsked;
};

// WM_NAME's bytes in whatever encoding its type names (STRING,
// COMPOUND_TEXT, UTF8_STRING), as valid UTF-8; the segments of a list joined.
std::string DecodeTitle(Display* pDisplay, const std::string& strBytes, xcb_atom_t type);
