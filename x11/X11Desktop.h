#pragma once
// The hiding logic's desktop on X11, through the caller's Xlib connection (in
// the application, GDK's). How a message reaches the user is the
// application's to say: ShowMessage stays open here.
//
// A pass over the windows reads them all in pipelined batches
// (x11/WindowReader.h): the stacking order, each window's titles and state
// and Velmora's own record. GetWindowBelow, GetTitle and IsWindowVisible
// answer from the last pass, so that a press costs about one round trip per
// window it flips; a window the last pass did not see is read on its own.
//
// Every request goes out on the connection's XCB side, its errors (a window
// closed meanwhile) coming back here (x11/XcbRequests.h): the caller's Xlib
// error handler (GDK's, which ends the program) never sees one.

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hiding/Desktop.h"
#include "x11/Atoms.h"
#include "x11/FocusAfterRemap.h"
#include "x11/HerbstluftwmLayout.h"
#include "x11/I3Layout.h"
#include "x11/HotKeys.h"
#include "x11/TakeOn.h"
#include "x11/WindowManagerName.h"
#include "x11/WindowReader.h"
#include "x11/Withdrawal.h"

class CX11Desktop : public CDesktop
{
public:
    explicit CX11Desktop(Display* pDisplay);   // the caller's connection; not owned
    ~CX11Desktop() override;

    // The id given to RegisterHotKey whose grab this KeyPress matches,
    // whatever the lock state; -1 for any other event.
    int GetHotKeyId(const XEvent& event) const { return m_hotKeys.GetHotKeyId(event); }
    // The time of the key press that a press answers: the window brought to
    // the front is activated with it (the focus rules of window managers and
    // the server weigh it), CurrentTime until one is given.
    void SetUserTime(xcb_timestamp_t nTime) { m_nUserTime = nTime; }
    // Every event of the connection goes here first: a change of the
    // keyboard or modifier mapping moves the grabs (x11/HotKeys.h).
    bool OnMappingEvent(const XEvent& event) { return m_hotKeys.OnMappingEvent(event); }
    // Every event of the connection goes here too: a program that withdraws
    // a window the last show mapped says so on the root (ICCCM 4.1.4), and
    // the show waits no more for the window manager to take that one on;
    // a window manager that writes the root's _NET_SUPPORTING_WM_CHECK has
    // its name read at the next pass (x11/WindowManagerName.h).
    // The desktop looks at the events still queued itself whenever it waits.
    void OnRootEvent(const XEvent& event);
    // A show press leaves the rest of the show until the window manager has
    // taken its windows on: the caller calls ContinueShowing while
    // IsShowing, on the root's events (a window manager reparents each
    // window it takes on, maps its frame, lists it) and every little while
    // besides; it says whether some is left, and leaves none once
    // kTakeOnWaitMs (x11/TakeOn.h) have passed since the last show.
    // Once the show is done, a program that withdraws a window of the show
    // and maps it again has the focus and the order watched a while
    // (x11/FocusAfterRemap.h).
    bool IsShowing() const;
    bool ContinueShowing();
    // The rest of the show at once, waiting for the window manager no longer
    // than the show's own deadline: for an end that comes while a show is
    // being finished, which would leave the values the show wrote for the
    // window manager on the programs' windows.
    void FinishShowing();

    WindowHandle GetDesktopWindow() override;
    WindowHandle GetTopWindow(WindowHandle hParent) override;
    WindowHandle GetTopWindowAgain(WindowHandle hParent) override;
    WindowHandle GetWindowBelow(WindowHandle hWnd) override;
    void GetTitle(WindowHandle hWnd, std::string& strTitle) override;
    bool IsWindowVisible(WindowHandle hWnd) override;
    void ShowWindow(WindowHandle hWnd, int nCmdShow) override;
    void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) override;
    ThreadId GetWindowThreadId(WindowHandle hWnd) override;
    bool IsThreadAnswering(WindowHandle hWnd) override;
    bool RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey) override;
    void StackWindows(const std::vector<WindowHandle>& vecTopFirst) override;
    bool IsRestackPending() override { return !m_vecRestack.empty(); }
    void BringToFront(WindowHandle hWnd) override;
    WindowHandle GetForegroundWindow() override;
    unsigned Now() override;
    void Wait(unsigned nMs) override;
    bool SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark) override;
    bool GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark) override;
    void ClearHiddenMark(WindowHandle hWnd) override;
    bool IsHiderAlive(const CHider& hider) override;
    bool IsCloaked(WindowHandle hWnd) override;

private:
    // bContinued: a later pass of the same list, which reads the order again
    // and only the windows the last pass did not see.
    void ReadWindows(bool bContinued);
    CWindowInfo& Info(xcb_window_t wnd, unsigned nAsk);
    void Apply(xcb_window_t wnd, int nCmdShow, bool bWait);
    std::chrono::steady_clock::time_point WaitDeadline();
    bool HoldsFocus(xcb_window_t wnd);
    // What the window manager does its own way (x11/Withdrawal.h): the
    // members read with m_vecSupported.
    void ReadWmWays(bool bManaged);
    CWithdrawalContext Context(bool bManaged) const;
    void Restack(const std::vector<xcb_window_t>& vecTopFirst);
    // bRaise: asked to be raised too (ICCCM 4.1.5): evilwm focuses the
    // window it is asked to activate without raising it.
    void Activate(xcb_window_t wnd, bool bRaise);
    xcb_window_t ForegroundWindow();   // as GetForegroundWindow
    // The dialog, a window the last show restacks, or none.
    bool IsOfTheShow(xcb_window_t wnd) const;
    bool ContinueShowingFront();   // as ContinueShowing, but for the marks
    void AskMarksAgain();
    bool IsOwnOrNone(xcb_window_t wnd) const;   // the dialog (any window of ours), or none
    bool LookAtFocusAfterRemap();
    bool IsStackedAsAsked(const std::vector<xcb_window_t>& vecTopFirst, bool bViewableOnly);
    void ForgetFront();
    void LookAtQueuedEvents();

    Display* m_pDisplay;
    xcb_connection_t* m_pConnection;
    xcb_window_t m_wndRoot;
    std::uint32_t m_nClientMask;   // the id bits a client chooses; the rest names the client
    std::uint32_t m_nOwnBase;      // the rest for the windows of this connection: the dialog's
    CAtoms m_atoms;
    CHotKeys m_hotKeys;
    CWindowManagerName m_wmName;                                // as the last pass (or the start) found it
    std::vector<xcb_window_t> m_vecOrder;                       // top first, as the last pass found it
    std::unordered_map<xcb_window_t, CWindowInfo> m_mapInfo;    // of the last pass, and reads since
    std::unordered_map<xcb_window_t, std::size_t> m_mapIndex;   // place in m_vecOrder
    bool m_bManaged;                                            // an EWMH window manager took part in the last pass
    bool m_bClients;                                            // the last pass walked a window manager's clients (EWMH or not)
    std::vector<std::uint32_t> m_vecSupported;                  // the root's _NET_SUPPORTED, as the last pass (or the start) read it
    // What the window manager does its own way (x11/Withdrawal.h), read with m_vecSupported.
    bool m_bDesktopCountedFromOne, m_bLaysOutOnlyWhenAsked, m_bLetsGoOffDesktopOnUnmap;
    // It keeps a minimised window its program withdraws managed, and makes
    // it Normal when it is mapped again (matchbox).
    bool m_bKeepsWithdrawnIconic;
    // The windows Velmora mapped that the window manager has not yet taken
    // on, each with the count of shows when it was: the later, the greater.
    std::unordered_map<xcb_window_t, std::uint64_t> m_mapShown;
    std::uint64_t m_nShows;
    // The sequence of the request by which the last show mapped each window
    // of m_mapShown.
    std::unordered_map<xcb_window_t, std::uint32_t> m_mapMapSequence;
    // The windows hidden while still in m_mapShown, until shown again or gone.
    std::unordered_set<xcb_window_t> m_setHiddenEarly;
    xcb_timestamp_t m_nUserTime;
    // The focus window and its ancestors, up to the root's child, once a
    // press has read them (x11/X11Desktop.cpp, HoldsFocus).
    std::vector<xcb_window_t> m_vecFocusChain;
    CHerbstluftwmLayout m_layout;   // kept at the first hide, given back once a show is taken on
    CI3Layout m_i3Layout;           // the same
    bool m_bFocusChainRead;
    std::vector<CTakingOn> m_vecTakingOn;                     // shown, for the window manager to take on
    std::chrono::steady_clock::time_point m_takeOnDeadline;   // of the last show
    // Of the press's waits on the window manager, one for the whole press:
    // for windows it had yet to map when they were hidden (x11/Withdrawal.h)
    // and for it to let go of windows hidden a moment before they are shown
    // again; unset until the first.
    std::chrono::steady_clock::time_point m_waitDeadline;
    // Of the windows the core marked and has yet to hide: the mark, with
    // the place and whether it had the focus, for its record.
    std::unordered_map<xcb_window_t, CHiddenMark> m_mapMarks;
    // What the last show press asked once its windows are taken on.
    xcb_window_t m_wndFront;
    std::vector<xcb_window_t> m_vecRestack;   // top first
    std::vector<xcb_window_t> m_vecMarked;    // shown with an attention mark, looked at again at the show's end
    enum EFrontStep
    {
        kFrontToActivate,
        kFrontActivating,   // asked, for the window manager to make it active
        kFrontSettling      // restacked, looked at until it holds
    } m_frontStep;
    std::chrono::steady_clock::time_point m_settleDeadline, m_settledSince;
    int m_nSettleRepairs;
    CFocusAfterRemap m_focusAfterRemap;
};
