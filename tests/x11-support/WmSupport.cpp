#include "WmSupport.h"

#include <cstdlib>
#include <stdexcept>

namespace {

const CWmSupport kWmSupport[] = {
    // name        raise  desktops
    {"openbox", true, true},
    {"xfwm4", true, true},
    {"metacity", true, true},
    {"marco", true, true},
    {"fluxbox", false, true},   // keeps a window where it is
    {"icewm", true, true},
    {"i3", false, false},   // tiling: no stacking, workspaces instead of desktops, nothing minimised
    {"twm", true, false},   // no EWMH
    {"none", true, false},
};

}   // namespace

const CWmSupport& WmSupport()
{
    const char* pszWm = std::getenv("VELMORA_X11_WM");
    std::string strWm = pszWm ? pszWm : "none";
    for (const CWmSupport& support : kWmSupport) {
        if (strWm == support.pszName)
            return support;
    }
    throw std::runtime_error("no row for the window manager " + strWm + " in WmSupport.cpp");
}
