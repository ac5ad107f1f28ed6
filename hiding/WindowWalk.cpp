#include "WindowWalk.h"

#include <unordered_set>

std::vector<WindowHandle> ListTopLevelWindows(CDesktop& desktop)
{
    std::vector<WindowHandle> vecWindows;
    if (desktop.GetZOrder(vecWindows)) {
        if (vecWindows.size() > kMaxTopLevelWindows)
            vecWindows.resize(kMaxTopLevelWindows);
        return vecWindows;
    }
    vecWindows.clear();
    WindowHandle hTop = desktop.GetTopWindow(desktop.GetDesktopWindow());
    if (!hTop)
        return vecWindows;
    vecWindows.push_back(hTop);

    // A window that another program raises while a pass goes down shows up
    // again further down, and is kept where it was first seen; one raised
    // from below the pass to above it is behind the pass. That happens on
    // every press: the window activated when the dialog hides comes to the
    // top as its program gets round to it. So passes go on from the top
    // until one finds no window the others missed.
    std::unordered_set<WindowHandle> setSeen;
    setSeen.insert(hTop);
    std::size_t nSteps = 1;   // the top
    for (int nPass = 0; nPass < kMaxZOrderPasses && nSteps < kMaxTopLevelWindows; ++nPass) {
        std::size_t nListed = vecWindows.size();
        WindowHandle hWnd = nPass == 0 ? hTop : desktop.GetTopWindowAgain(desktop.GetDesktopWindow());
        if (hWnd && setSeen.insert(hWnd).second)   // raised above the first top meanwhile
            vecWindows.push_back(hWnd);
        while (hWnd && nSteps < kMaxTopLevelWindows) {
            hWnd = desktop.GetWindowBelow(hWnd);
            ++nSteps;
            if (hWnd && setSeen.insert(hWnd).second)
                vecWindows.push_back(hWnd);
        }
        if (nPass > 0 && vecWindows.size() == nListed)
            break;
    }
    return vecWindows;
}

COwnWindows::COwnWindows(CDesktop& desktop, WindowHandle hDialog) : m_hDialog(hDialog), m_thread(desktop.GetWindowThreadId(hDialog))
{}

bool COwnWindows::IsOwn(WindowHandle hWnd, ThreadId thread) const
{
    return hWnd == m_hDialog || (thread != 0 && thread == m_thread);
}

void WalkTitledWindows(CDesktop& desktop, const COwnWindows& own, const std::vector<WindowHandle>& vecWindows, const WalkWork& work)
{
    std::string strTitle;
    for (WindowHandle hWnd : vecWindows) {
        desktop.GetTitle(hWnd, strTitle);
        if (strTitle.empty())
            continue;
        ThreadId thread = desktop.GetWindowThreadId(hWnd);
        if (!own.IsOwn(hWnd, thread))
            work(hWnd, strTitle, thread);
    }
}

void WalkTitledWindows(CDesktop& desktop, const COwnWindows& own, const WalkWork& work)
{
    WalkTitledWindows(desktop, own, ListTopLevelWindows(desktop), work);
}
