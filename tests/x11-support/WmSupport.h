#pragma once
// What the window manager a test runs under does and does not do, said once
// for every test: a check that needs it runs only where the window manager
// does it. The name is x11-run.sh's (VELMORA_X11_WM), "none" without one.

#include <string>

struct CWmSupport
{
    const char* pszName;
    bool bHonoursProgramRaise;   // a program's XRaiseWindow restacks its window
    bool bHasDesktopsAndMinimising;   // _NET_WM_DESKTOP and iconic windows
};

// The window manager of this run.
const CWmSupport& WmSupport();
