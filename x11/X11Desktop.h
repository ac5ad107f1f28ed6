#pragma once
// The hiding logic's desktop on X11, through the caller's Xlib connection (in
// the application, GDK's). How a message reaches the user is the
// application's to say: ShowMessage stays open here.
//
// A pass over the windows reads them all in pipelined batches: the stacking
// order, each window's titles and state and Velmora's own property.
// GetWindowBelow, GetTitle and IsWindowVisible answer from the last pass, so
// that a press costs about one round trip per window it flips; a window the
// last pass did not see is read on its own.
//
// Requests go out on the connection's XCB side, their errors (a window
// closed meanwhile) coming back here: the caller's Xlib error handler (GDK's)
// never sees them. Only RegisterHotKey sets a handler of its own, for the
// length of one round trip, and puts the caller's back.

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "hiding/Desktop.h"

class CX11Desktop : public CDesktop
{
public:
    explicit CX11Desktop(Display* pDisplay);   // the caller's connection; not owned

    // The id given to RegisterHotKey whose grab this KeyPress matches,
    // whatever the CapsLock and NumLock state; -1 for any other event.
    int GetHotKeyId(const XEvent& event) const;

    WindowHandle GetDesktopWindow() override;
    WindowHandle GetTopWindow(WindowHandle hParent) override;
    WindowHandle GetWindowBelow(WindowHandle hWnd) override;
    void GetTitle(WindowHandle hWnd, std::string& strTitle) override;
    bool IsWindowVisible(WindowHandle hWnd) override;
    void ShowWindow(WindowHandle hWnd, int nCmdShow) override;
    void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) override;
    ThreadId GetWindowThreadId(WindowHandle hWnd) override;
    bool IsThreadAnswering(WindowHandle hWnd) override;
    bool RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey) override;
    void StackWindows(const std::vector<WindowHandle>& vecTopFirst) override;
    void BringToFront(WindowHandle hWnd) override;
    WindowHandle GetForegroundWindow() override;
    unsigned Now() override;
    void Wait(unsigned nMs) override;

    // The name of the property on each window that Velmora withdrew: what it
    // needs to give the window back as it was.
    static const char kHiddenPropertyName[];

private:
    // What a pass asks of a window, and what it read.
    enum
    {
        kAskAttributes = 1 << 0,   // override-redirect, InputOnly, mapped
        kAskHidden = 1 << 1,       // Velmora's property
        kAskWmState = 1 << 2,
        kAskNetName = 1 << 3,
        kAskName = 1 << 4,         // WM_NAME
        kAskState = 1 << 5,        // _NET_WM_STATE
        kAskDesktop = 1 << 6,      // _NET_WM_DESKTOP
        kAskHints = 1 << 7,        // WM_HINTS
        kAskTitle = kAskNetName    // and WM_NAME where that is empty
    };
    static const std::uint32_t kNoWmState = 0xFFFFFFFF;
    struct CWindowInfo
    {
        unsigned nAsked = 0;
        bool bAlive = true;
        bool bOverrideRedirect = false;
        bool bInputOnly = false;
        bool bMapped = true;
        std::uint32_t nWmState = kNoWmState;
        std::string strNetName, strName, strTitle;
        bool bHiddenByUs = false;
        std::vector<std::uint32_t> vecSaved;    // Velmora's property, when it has it
        std::vector<std::uint32_t> vecState;    // _NET_WM_STATE
        std::vector<std::uint32_t> vecDesktop;  // _NET_WM_DESKTOP, empty when unset
        std::vector<std::uint32_t> vecHints;    // WM_HINTS, empty when unset
    };
    struct CHotKey
    {
        int nId;
        KeyCode keyCode;
        unsigned nModifiers;   // without CapsLock and NumLock
    };
    class CPass;

    void ReadWindows();
    CWindowInfo& Info(WindowHandle hWnd, unsigned nAsk);
    void Apply(WindowHandle hWnd, int nCmdShow, bool bWait);
    void Hide(WindowHandle hWnd, CWindowInfo& info, std::vector<xcb_void_cookie_t>& vecRequests);
    void Show(WindowHandle hWnd, CWindowInfo& info, std::vector<xcb_void_cookie_t>& vecRequests);
    void AskNotToBeFocused(xcb_window_t wnd, std::vector<xcb_void_cookie_t>& vecRequests);
    void Finish(const std::vector<xcb_void_cookie_t>& vecRequests, bool bWait);
    bool HasWindowManager();
    std::vector<WindowHandle> LiveWindows(const std::vector<WindowHandle>& vecWindows);
    xcb_void_cookie_t SendToRoot(WindowHandle hWnd, xcb_atom_t message, const std::uint32_t (&data)[5]);
    unsigned ReadNumLockMask();
    unsigned IgnoredModifiers() const;

    Display* m_pDisplay;
    xcb_connection_t* m_pConnection;
    xcb_window_t m_wndRoot;
    std::uint32_t m_nClientMask;   // the id bits a client chooses; the rest names the client
    std::vector<xcb_atom_t> m_vecAtoms;   // by the names in X11Desktop.cpp
    std::vector<WindowHandle> m_vecOrder;   // top first, as the last pass found it
    std::unordered_map<WindowHandle, CWindowInfo> m_mapInfo;   // of the last pass, and reads since
    std::unordered_map<WindowHandle, std::size_t> m_mapIndex;  // place in m_vecOrder
    bool m_bManaged;   // a window manager took part in the last pass
    bool m_bInfoUsed;  // something was read of the last pass since it was made
    // When Velmora mapped each window the window manager has not yet taken on.
    std::unordered_map<WindowHandle, std::chrono::steady_clock::time_point> m_mapShown;
    std::vector<CHotKey> m_vecHotKeys;
    unsigned m_nNumLockMask;
};
