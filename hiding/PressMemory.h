#pragma once
#include <map>

#include "Desktop.h"

// What the presses of this Velmora left behind, window by window: which
// windows a press hid and no press has shown since (the only hidden windows
// a press may show), and what a press asked of a program that was not
// answering, while it has yet to carry it out. A window is known by its
// handle and the thread that owns it: a handle that now names another
// program's window is another window, and owes nothing.
class CPressMemory
{
public:
    // Forgets the windows that are gone or whose handle changed hands.
    void ForgetClosedWindows(CDesktop& desktop);

    // A press hid this window and none has shown it since.
    bool IsHiddenByUs(WindowHandle hWnd, ThreadId thread) const;
    // What a press asked of this window while its program was not answering;
    // false when it asked nothing that is still to be carried out.
    bool GetPendingVisibility(WindowHandle hWnd, ThreadId thread, bool& bVisible) const;

    // The window's program answers again: it has carried out what it was
    // asked, and shows what it is.
    void NoteAnswering(WindowHandle hWnd, ThreadId thread);
    // A press gave the window nCmdShow; bAnswering, its program carries it
    // out before the call returns.
    void NoteFlip(WindowHandle hWnd, ThreadId thread, int nCmdShow, bool bAnswering);

private:
    struct CEntry
    {
        ThreadId thread;
        bool bHidden;    // the last press that flipped it hid it
        bool bPending;   // its program had not answered that press
    };
    const CEntry* Find(WindowHandle hWnd, ThreadId thread) const;

    std::map<WindowHandle, CEntry> m_mapWindows;   // only windows hidden or with a command pending
};
