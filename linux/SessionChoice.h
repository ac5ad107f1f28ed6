#pragma once
// Which session velmora runs in, chosen at start from the environment alone,
// before GTK opens a display: a Wayland session ($WAYLAND_DISPLAY set) by its
// compositor ($SWAYSOCK, $XDG_CURRENT_DESKTOP), X11 otherwise. A Wayland
// compositor without a session of velmora's is no X11 session: there velmora
// would reach only the programs that run through Xwayland.

#include <memory>
#include <string>

#include "Session.h"

struct CSessionKind
{
    const char* pszName;         // as the user is told: "X11", "sway", ...
    const char* pszGdkBackend;   // what GTK is to open: "x11", "wayland"
    std::unique_ptr<CSession> (*pfnNew)();
};

struct CSessionEnvironment
{
    std::string strWaylandDisplay;   // $WAYLAND_DISPLAY
    std::string strCurrentDesktop;   // $XDG_CURRENT_DESKTOP, names separated by colons
    std::string strSwaySock;         // $SWAYSOCK

    static CSessionEnvironment FromProcess();
    // Whether $XDG_CURRENT_DESKTOP has the name among its names ("KDE", "GNOME").
    bool NamesDesktop(const char* pszDesktop) const;
};

// The X11 session when no Wayland display is named; null under a Wayland
// compositor that none of the sessions is for.
const CSessionKind* ChooseSession(const CSessionEnvironment& environment);

// The Wayland compositors velmora runs under, for the user: "sway, ...".
std::string SupportedCompositors();
