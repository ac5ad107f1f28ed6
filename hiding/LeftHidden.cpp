#include "LeftHidden.h"

#include "WindowWalk.h"

std::vector<WindowHandle> TakeLeftHidden(CDesktop& desktop, CPressMemory& memory,
                                         const std::function<bool(WindowHandle hWnd, ThreadId thread)>& fnPassedOver)
{
    std::vector<WindowHandle> vecTaken;
    CHiddenMark mark;
    for (WindowHandle hWnd : ListTopLevelWindows(desktop)) {
        if (!desktop.GetHiddenMark(hWnd, mark) || desktop.IsHiderAlive(mark.hider))
            continue;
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
