#include "Scan.h"

#include "WindowWalk.h"

int ScanWhitelist(CDesktop& desktop, CWhitelist& whitelist, WindowHandle hDialog)
{
    int nAdded = 0;
    WalkTitledWindows(desktop, COwnWindows(desktop, hDialog), [&](WindowHandle, const std::string& strTitle, ThreadId) {
        whitelist.InsertAtFront(strTitle.c_str());   // a failed insert still counts
        ++nAdded;
    });
    return nAdded;
}
