#pragma once
#include <map>
#include <utility>
#include <vector>

#include "Desktop.h"

// What the presses of this Velmora left behind, window by window: which
// windows a press hid and no press has shown since (the only hidden windows
// a press may show) and where each stood in the Z-order the hiding press
// found, what a press asked of a program that was not answering, while it
// has yet to carry it out, and which window was in front when the last press
// hid it. A window is known by its handle and the thread that owns it: a
// handle that now names another program's window is another window, and
// owes nothing.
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
    // A press gave the window nCmdShow; bAnswering, its program carried it
    // out before the press was over. nRank is the window's place in the
    // Z-order as that press found it, from the top.
    void NoteFlip(WindowHandle hWnd, ThreadId thread, int nCmdShow, bool bAnswering, std::size_t nRank);
    // The place in the Z-order that the press which hid the window found it
    // in; 0 for a window no press hid.
    std::size_t GetHiddenRank(WindowHandle hWnd, ThreadId thread) const;

    // The window that was in front when a press hid it, for the next press
    // to bring back to the front; 0 when the last press hid no such window.
    void NoteHiddenFront(WindowHandle hWnd, ThreadId thread);
    bool WasHiddenInFront(WindowHandle hWnd, ThreadId thread) const;

    // The order the last press asked of the windows it showed, top first
    // (none after a press that showed none of them).
    void NoteAskedOrder(const std::vector<std::pair<WindowHandle, ThreadId>>& vecTopFirst);
    // A press that comes before the desktop has brought that order about
    // takes it for what the user sees: the windows of vecTopFirst that it
    // was asked of go, in the order asked, into the places they hold among
    // the others, which keep theirs.
    void TakeAskedOrder(CDesktop& desktop, std::vector<WindowHandle>& vecTopFirst) const;

private:
    struct CEntry
    {
        ThreadId thread;
        bool bHidden;    // the last press that flipped it hid it
        bool bPending;   // its program had not answered that press
        std::size_t nRank;
    };
    const CEntry* Find(WindowHandle hWnd, ThreadId thread) const;

    std::map<WindowHandle, CEntry> m_mapWindows;   // only windows hidden or with a command pending
    std::vector<std::pair<WindowHandle, ThreadId>> m_vecAskedOrder;
    WindowHandle m_hHiddenFront = 0;
    ThreadId m_hiddenFrontThread = 0;
};
