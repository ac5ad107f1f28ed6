#pragma once
// The little the hiding logic needs of the window system, and no more: the
// Z-order walk, titles, visibility and show commands, restacking and the
// foreground, a clock, the hotkey, the modal message box. The Windows build
// implements it on USER32, the Linux build on X11 (x11/), the tests on a
// simulated
// desktop.

#include <cstdint>
#include <string>
#include <vector>

#include "HiddenMark.h"

typedef std::uintptr_t WindowHandle;   // an HWND or an X window id, opaque here; 0 is none
typedef unsigned long ThreadId;        // 0 for a window that is gone

// The show commands a press gives, with their Win32 values. Other programs'
// windows come back with SW_SHOWNA, in the state they had (minimised,
// maximised, snapped) and none activated: the press then gives the front
// back to the one window that had it. Only the dialog is shown with
// SW_SHOWNORMAL, restored and active.
enum
{
    kSwHide = 0,
    kSwShowNormal = 1,
    kSwShowNa = 8
};
enum
{
    kModAlt = 0x0001
};

// How long a program may take to answer, or to carry out the next of the
// commands a press left with it, before the press counts it as not answering.
const unsigned kAnswerTimeoutMs = 100;

class CDesktop
{
public:
    virtual ~CDesktop() {}

    virtual WindowHandle GetDesktopWindow() = 0;
    // The child of hParent at the top of the Z-order.
    virtual WindowHandle GetTopWindow(WindowHandle hParent) = 0;
    // The same, for a later pass over the Z-order of one list: a desktop may
    // answer it from what it read of the windows for the first.
    virtual WindowHandle GetTopWindowAgain(WindowHandle hParent) { return GetTopWindow(hParent); }
    // The window directly below hWnd as the order stands now; 0 at the end or
    // when hWnd is gone.
    virtual WindowHandle GetWindowBelow(WindowHandle hWnd) = 0;
    // The whole order of the children of the desktop, top first, read at one
    // moment, when the window system gives it in one call: no window can then
    // be raised between two reads of it. False when the desktop reads it a
    // window at a time (the walk then goes by GetTopWindow and GetWindowBelow).
    virtual bool GetZOrder(std::vector<WindowHandle>&) { return false; }
    // The whole title as 8-bit text: in the ANSI code page on Windows, UTF-8
    // on X11; empty when the window has none or is gone.
    virtual void GetTitle(WindowHandle hWnd, std::string& strTitle) = 0;
    virtual bool IsWindowVisible(WindowHandle hWnd) = 0;

    // Waits until the window's thread has carried the command out.
    virtual void ShowWindow(WindowHandle hWnd, int nCmdShow) = 0;
    // Leaves the command with the window's thread and returns at once.
    virtual void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) = 0;
    virtual ThreadId GetWindowThreadId(WindowHandle hWnd) = 0;
    // One short question to the window's thread: does it still answer?
    virtual bool IsThreadAnswering(WindowHandle hWnd) = 0;

    // Windows a press leaves alone, whatever their style says (CBossKey says
    // how): a cloaked window is visible by its style but not on the user's
    // screen (on another virtual desktop, a suspended app's frame, a part of
    // the shell); a window out of reach belongs to a program Velmora may not
    // hide or show (of a higher integrity level); a ghost stands for the
    // window of a program that stopped answering, which it gives (0 for any
    // other window). A desktop that has none of them answers so.
    virtual bool IsCloaked(WindowHandle) { return false; }
    virtual bool IsOutOfReach(WindowHandle) { return false; }
    virtual WindowHandle GetGhostedWindow(WindowHandle) { return 0; }

    // Stacks the windows among themselves in the order given, the first on
    // top, each directly below the one before it; activates none. A window
    // that is gone is passed over.
    virtual void StackWindows(const std::vector<WindowHandle>& vecTopFirst) = 0;
    // Whether the order the last StackWindows asked is still to be brought
    // about: the X11 desktop asks it only once the window manager has taken
    // the windows on, after the press, and gives it up when the next press
    // hides a window. The order read meanwhile is not the one the user is
    // to see. A desktop that restacks within the press answers false.
    virtual bool IsRestackPending() { return false; }
    // Makes the window the foreground window: active, with the keyboard focus.
    virtual void BringToFront(WindowHandle hWnd) = 0;
    // The window that has the keyboard focus, or the top-level window it is
    // in; 0 for none.
    virtual WindowHandle GetForegroundWindow() = 0;

    // Milliseconds from some fixed time, wrapping round.
    virtual unsigned Now() = 0;
    // Lets about nMs go by, for the programs to carry out what they were left.
    virtual void Wait(unsigned nMs) = 0;

    virtual bool RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey) = 0;
    // A modal box with the OK button, captioned with the application's name.
    virtual void ShowMessage(const char* pszText) = 0;

    // The mark on a window a press hides (hiding/HiddenMark.h). SetHiddenMark
    // names this process as the hider, whatever mark.hider says, and is
    // called before the window is hidden: a Velmora killed between the two
    // leaves no unmarked window behind. False when this window cannot be
    // marked (on Windows, an elevated program's): a press then leaves it on
    // screen, as a kill would lose it. A desktop that keeps no mark at all
    // says true, and then nothing is given back after a kill.
    virtual bool SetHiddenMark(WindowHandle, const CHiddenMark&) { return true; }
    // False when the window carries no mark.
    virtual bool GetHiddenMark(WindowHandle, CHiddenMark&) { return false; }
    virtual void ClearHiddenMark(WindowHandle) {}
    // Whether the Velmora the mark names still runs; true when it cannot be
    // told (another host's), so that its windows are left to it.
    virtual bool IsHiderAlive(const CHider&) { return true; }
    // This process, as the hider its marks name.
    virtual CHider ThisHider() { return CHider(); }
    // Lets go of what names the hider in the marks (on Windows a global
    // atom, kept otherwise until the user logs off), once no window carries
    // a mark naming it: the hiding logic says when (hiding/LeftHidden.h).
    virtual void ReleaseHider(const CHider&) {}
};
