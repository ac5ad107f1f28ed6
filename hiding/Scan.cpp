/*
 * Copies each title the window walk reports into the whitelist, so the last one visited ends up at
 * index 0.
 */
#include "Scan.h"

#include "WindowWalk.h"

int ScanWhitelist(CDesktop& desktop, CWhitelist& whitelist)
{
    int nAdded = 0;
    WalkTitledWindows(desktop, [&](WindowHandle, const std::string& strTitle) {
        whitelist.InsertAtFront(strTitle.c_str());   // a failed insert still counts
        ++nAdded;
    });
    return nAdded;
}
