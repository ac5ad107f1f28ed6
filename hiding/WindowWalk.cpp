#include "WindowWalk.h"

#include <unordered_set>

std::vector<WindowHandle> ListWindowsBelowTop(CDesktop& desktop)
{
    std::vector<WindowHandle> vecWindows;
    WindowHandle hTop = desktop.GetTopWindow(desktop.GetDesktopWindow());
    if (!hTop)
        return vecWindows;

    // A window that another program raises during the pass shows up again
    // further down; it is kept where it was first seen.
    std::unordered_set<WindowHandle> setSeen;
    setSeen.insert(hTop);
    WindowHandle hWnd = hTop;
    for (std::size_t nStep = 0; nStep < kMaxTopLevelWindows; ++nStep) {
        hWnd = desktop.GetWindowBelow(hWnd);
        if (!hWnd)
            break;
        if (setSeen.insert(hWnd).second)
            vecWindows.push_back(hWnd);
    }
    return vecWindows;
}

void WalkTitledWindows(CDesktop& desktop, const std::vector<WindowHandle>& vecWindows, const WalkWork& work)
{
    std::string strTitle;
    for (WindowHandle hWnd : vecWindows) {
        desktop.GetTitle(hWnd, strTitle);
        if (!strTitle.empty())
            work(hWnd, strTitle);
    }
}

void WalkTitledWindows(CDesktop& desktop, const WalkWork& work)
{
    WalkTitledWindows(desktop, ListWindowsBelowTop(desktop), work);
}
