#include "LeftHidden.h"

#include <algorithm>

#include "WindowWalk.h"

std::vector<WindowHandle> TakeLeftHidden(CDesktop& desktop, CPressMemory& memory,
                                         const std::function<bool(WindowHandle hWnd, ThreadId thread)>& fnPassedOver,
                                         std::vector<CHider>& vecGone)
{
    std::vector<WindowHandle> vecTaken;
    CHiddenMark mark;
    for (WindowHandle hWnd : ListTopLevelWindows(desktop)) {
        if (!desktop.GetHiddenMark(hWnd, mark) || desktop.IsHiderAlive(mark.hider))
            continue;
        if (std::find(vecGone.begin(), vecGone.end(), mark.hider) == vecGone.end())
            vecGone.push_back(mark.hider);
        ThreadId thread = desktop.GetWindowThreadId(hWnd);
        if (thread == 0 || fnPassedOver(hWnd, thread))
            continue;
        bool bAnswering = true;
        if (desktop.IsWindowVisible(hWnd)) {
            bAnswering = desktop.IsThreadAnswering(hWnd);
            if (bAnswering) {
                desktop.ClearHiddenMark(hWnd);
                continue;
            }
        }
        memory.NoteFlip(hWnd, thread, kSwHide, bAnswering, mark.nRank);
        if (mark.bFront)
            memory.NoteHiddenFront(hWnd, thread);
        vecTaken.push_back(hWnd);
    }
    return vecTaken;
}

void ReleaseUnmarkedHiders(CDesktop& desktop, std::vector<CHider> vecHiders)
{
    // A desktop that names no hider of its own, or a mark whose hider could
    // not be read: nothing to let go of.
    vecHiders.erase(std::remove(vecHiders.begin(), vecHiders.end(), CHider()), vecHiders.end());
    CHiddenMark mark;
    for (WindowHandle hWnd : ListTopLevelWindows(desktop)) {
        if (vecHiders.empty())
            return;
        if (desktop.GetHiddenMark(hWnd, mark))
            vecHiders.erase(std::remove(vecHiders.begin(), vecHiders.end(), mark.hider), vecHiders.end());
    }
    for (const CHider& hider : vecHiders)
        desktop.ReleaseHider(hider);
}
