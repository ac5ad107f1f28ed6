#pragma once
// The atoms the X11 side speaks, each named once in the list below: the
// enumeration and the names to intern are both made from it.

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Velmora's property on each window it withdrew (x11/WithdrawalRecord.h).
extern const char kHiddenPropertyName[];

#define VELMORA_X11_ATOMS(X)                                          \
    X(kWmState, "WM_STATE")                                           \
    X(kWmChangeState, "WM_CHANGE_STATE")                              \
    X(kUtf8String, "UTF8_STRING")                                     \
    X(kNetWmName, "_NET_WM_NAME")                                     \
    X(kNetWmState, "_NET_WM_STATE")                                   \
    X(kNetWmDesktop, "_NET_WM_DESKTOP")                               \
    X(kNetClientListStacking, "_NET_CLIENT_LIST_STACKING")            \
    X(kNetClientList, "_NET_CLIENT_LIST")                             \
    X(kNetSupported, "_NET_SUPPORTED")                                \
    X(kNetCurrentDesktop, "_NET_CURRENT_DESKTOP")                     \
    X(kNetDesktopNames, "_NET_DESKTOP_NAMES")                         \
    X(kNetSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK")              \
    X(kNetActiveWindow, "_NET_ACTIVE_WINDOW")                         \
    X(kNetRestackWindow, "_NET_RESTACK_WINDOW")                       \
    X(kNetMoveresizeWindow, "_NET_MOVERESIZE_WINDOW")                 \
    X(kNetWmStateMaximizedVert, "_NET_WM_STATE_MAXIMIZED_VERT")       \
    X(kNetWmStateMaximizedHorz, "_NET_WM_STATE_MAXIMIZED_HORZ")       \
    X(kNetWmStateFullscreen, "_NET_WM_STATE_FULLSCREEN")              \
    X(kNetWmStateAbove, "_NET_WM_STATE_ABOVE")                        \
    X(kNetWmStateBelow, "_NET_WM_STATE_BELOW")                        \
    X(kNetWmStateHidden, "_NET_WM_STATE_HIDDEN")                      \
    X(kNetWmStateDemandsAttention, "_NET_WM_STATE_DEMANDS_ATTENTION") \
    X(kNetWmUserTime, "_NET_WM_USER_TIME")                            \
    X(kNetWmUserTimeWindow, "_NET_WM_USER_TIME_WINDOW")               \
    X(kI3SocketPath, "I3_SOCKET_PATH")                                \
    X(kVelmoraHidden, kHiddenPropertyName)

// Values run from 0 without gaps: kWmState is 0, kVelmoraHidden, the last of the 24 entries, is
// 23, and kAtomCount is therefore 24, the size of the arrays. An entry given its own value would
// break this.
enum EAtom
{
#define VELMORA_ATOM_ID(id, name) id,
    VELMORA_X11_ATOMS(VELMORA_ATOM_ID)
#undef VELMORA_ATOM_ID
        kAtomCount
};

// The atoms of the list on one connection, interned together when made.
class CAtoms
{
public:
    // Blocks until the server has answered for each name. The connection is not kept, so it is
    // needed only during this call.
    explicit CAtoms(xcb_connection_t* pConnection);

    // There is no range check: kAtomCount is one past the end. The result is XCB_ATOM_NONE where
    // interning failed.
    xcb_atom_t operator[](EAtom atom) const { return m_atoms[atom]; }

private:
    // Atom values belong to one server, so they must not be used on a connection to another.
    xcb_atom_t m_atoms[kAtomCount];
};

// Whether a list of atoms (_NET_WM_STATE, _NET_SUPPORTED) holds the atom.
inline bool HasAtom(const std::vector<std::uint32_t>& vecAtoms, xcb_atom_t atom)
{
    return std::find(vecAtoms.begin(), vecAtoms.end(), atom) != vecAtoms.end();
}
