#include "SessionChoice.h"

#include <glib.h>

#include <vector>

#include "X11Session.h"
#include "wayland/gnome/GnomeSession.h"
#include "wayland/kwin/KWinSession.h"
#include "wayland/sway/SwaySession.h"

namespace {

std::unique_ptr<CSession> NewX11Session()
{
    return std::unique_ptr<CSession>(new CX11Session());
}

// A Wayland compositor's session: when it runs it, and how it is made. A
// backend adds its line here and its folder to wayland/CMakeLists.txt.
struct CWaylandKind
{
    CSessionKind kind;
    bool (*pfnIsRunning)(const CSessionEnvironment& environment);
};

const std::vector<CWaylandKind> kWaylandKinds = {
    {{"KDE Plasma (KWin)", "wayland", NewKWinSession}, [](const CSessionEnvironment& e) { return e.NamesDesktop("KDE"); }},
    // sway sets $SWAYSOCK for every program it starts; its IPC is all the
    // session needs.
    {{"sway", "wayland", NewSwaySession}, [](const CSessionEnvironment& e) { return !e.strSwaySock.empty(); }},
    {{"GNOME", "wayland", NewGnomeSession}, [](const CSessionEnvironment& e) { return e.NamesDesktop("GNOME"); }},
};

const CSessionKind kX11Kind = {"X11", "x11", NewX11Session};

}   // namespace

CSessionEnvironment CSessionEnvironment::FromProcess()
{
    CSessionEnvironment environment;
    const char* pszValue = g_getenv("WAYLAND_DISPLAY");
    environment.strWaylandDisplay = pszValue ? pszValue : "";
    pszValue = g_getenv("XDG_CURRENT_DESKTOP");
    environment.strCurrentDesktop = pszValue ? pszValue : "";
    pszValue = g_getenv("SWAYSOCK");
    environment.strSwaySock = pszValue ? pszValue : "";
    return environment;
}

bool CSessionEnvironment::NamesDesktop(const char* pszDesktop) const
{
    gchar** ppNames = g_strsplit(strCurrentDesktop.c_str(), ":", -1);
    bool bNamed = g_strv_contains(ppNames, pszDesktop);
    g_strfreev(ppNames);
    return bNamed;
}

const CSessionKind* ChooseSession(const CSessionEnvironment& environment)
{
    if (environment.strWaylandDisplay.empty())
        return &kX11Kind;
    for (const CWaylandKind& wayland : kWaylandKinds)
        if (wayland.pfnIsRunning(environment))
            return &wayland.kind;
    return nullptr;
}

std::string SupportedCompositors()
{
    std::string strCompositors;
    for (const CWaylandKind& wayland : kWaylandKinds) {
        if (!strCompositors.empty())
            strCompositors += ", ";
        strCompositors += wayland.kind.pszName;
    }
    return strCompositors;
}
