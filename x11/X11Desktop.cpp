#include "X11Desktop.h"

#include <X11/Xlib-xcb.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "x11/Hider.h"
#include "x11/MapBack.h"
#include "x11/RestackRequests.h"
#include "x11/StackingOrder.h"
#include "x11/TakeOn.h"
#include "x11/WindowHandles.h"
#include "x11/WindowTree.h"
#include "x11/Withdrawal.h"
#include "x11/XcbRequests.h"

namespace {

// After a show's activation: how long the window manager is given to make
// the front window active and to settle, and for how long the stacking and
// the front must hold before the show is done (a busy marco on two cores
// once took longer than a second to settle).
const int kSettleWaitMs = 2000;
const int kSettledMs = 100;
const int kMaxSettleRepairs = 3;

// How long a show waits at most for the window manager to be done with the
// window's withdrawal; one that takes longer (busy, or stopped) is mapped
// all the same.
const std::chrono::milliseconds kWithdrawalWait(1000);

EBand BandOf(const std::vector<std::uint32_t>& vecState, const CAtoms& atoms)
{
    if (HasAtom(vecState, atoms[kNetWmStateAbove]))
        return kBandAbove;
    if (HasAtom(vecState, atoms[kNetWmStateBelow]))
        return kBandBelow;
    return kBandNormal;
}

unsigned MillisecondsNow()
{
    return static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

std::vector<xcb_window_t> ToXWindows(const std::vector<WindowHandle>& vecWindows)
{
    std::vector<xcb_window_t> vecXWindows;
    for (WindowHandle hWnd : vecWindows)
        vecXWindows.push_back(ToXWindow(hWnd));
    return vecXWindows;
}

}   // namespace

CX11Desktop::CX11Desktop(Display* pDisplay)
    : m_pDisplay(pDisplay)
    , m_pConnection(::XGetXCBConnection(pDisplay))
    , m_wndRoot(DefaultRootWindow(pDisplay))
    , m_nClientMask(xcb_get_setup(m_pConnection)->resource_id_mask)
    , m_nOwnBase(xcb_get_setup(m_pConnection)->resource_id_base)
    , m_atoms(m_pConnection)
    , m_hotKeys(pDisplay, m_wndRoot)
    , m_wmName(m_pConnection, m_wndRoot, m_atoms)
    , m_bManaged(false)
    , m_bClients(false)
    , m_bDesktopCountedFromOne(false)
    , m_bLaysOutOnlyWhenAsked(false)
    , m_bLetsGoOffDesktopOnUnmap(false)
    , m_bKeepsWithdrawnIconic(false)
    , m_nShows(0)
    , m_nUserTime(XCB_CURRENT_TIME)
    , m_bFocusChainRead(false)
    , m_wndFront(XCB_WINDOW_NONE)
    , m_frontStep(kFrontToActivate)
    , m_nSettleRepairs(0)
{
    m_wmName.Ask();
    m_bManaged = m_wmName.Read();
    m_bClients = m_bManaged;
    if (m_bManaged)
        ReadValues(m_pConnection, AskProperty(m_pConnection, m_wndRoot, m_atoms[kNetSupported], XCB_ATOM_ATOM), m_vecSupported);
    ReadWmWays(m_bManaged);
    // The programs' withdrawals come to the root (OnRootEvent), added to
    // what the connection's owner asks of it.
    CReply<xcb_get_window_attributes_reply_t> pRoot(
        xcb_get_window_attributes_reply(m_pConnection, xcb_get_window_attributes(m_pConnection, m_wndRoot), nullptr));
    const std::uint32_t values[1] = {(pRoot ? pRoot->your_event_mask : 0u) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    CRequestBatch batch(m_pConnection);
    batch.Add(xcb_change_window_attributes_checked(m_pConnection, m_wndRoot, XCB_CW_EVENT_MASK, values));
    batch.Finish(true);
}

CX11Desktop::~CX11Desktop()
{
    FinishShowing();
}

// ICCCM 4.1.4: a program withdraws a window by unmapping it and sending the
// root a synthetic UnmapNotify, which comes to every client that selected
// the root's substructure. One after the show's map request (the event's
// serial is the last request of ours the server had carried out) put the
// window away again; the window manager may never take it on.
void CX11Desktop::OnRootEvent(const XEvent& event)
{
    if (event.type == PropertyNotify && event.xproperty.window == m_wndRoot && event.xproperty.atom == m_atoms[kNetSupportingWmCheck])
        m_wmName.Forget();
    if (event.type != UnmapNotify || !event.xunmap.send_event || event.xunmap.event != m_wndRoot)
        return;
    xcb_window_t wnd = static_cast<xcb_window_t>(event.xunmap.window);
    m_focusAfterRemap.OnWithdrawn(wnd, static_cast<std::uint32_t>(event.xunmap.serial), Now());
    std::unordered_map<xcb_window_t, std::uint32_t>::iterator it = m_mapMapSequence.find(wnd);
    if (it == m_mapMapSequence.end() || static_cast<std::uint32_t>(event.xunmap.serial - it->second) >= 0x80000000u)
        return;
    m_mapMapSequence.erase(it);
    m_mapShown.erase(wnd);
    for (CTakingOn& taking : m_vecTakingOn) {
        if (taking.wnd == wnd)
            taking.bWithdrawnByProgram = true;
    }
}

namespace {

// Looks at each event without taking it from the queue.
Bool LookAtEvent(Display*, XEvent* pEvent, XPointer pData)
{
    reinterpret_cast<CX11Desktop*>(pData)->OnRootEvent(*pEvent);
    return False;
}

}   // namespace

// The events the connection's owner has yet to take from the queue, those
// the server sent since included: a press holds the owner's loop up.
void CX11Desktop::LookAtQueuedEvents()
{
    if (m_mapMapSequence.empty())
        return;
    XEvent event;
    ::XCheckIfEvent(m_pDisplay, &event, LookAtEvent, reinterpret_cast<XPointer>(this));
}

bool CX11Desktop::IsShowing() const
{
    return !m_vecTakingOn.empty() || m_wndFront != XCB_WINDOW_NONE || !m_vecRestack.empty() ||
        m_focusAfterRemap.IsWatching(MillisecondsNow());
}

void CX11Desktop::FinishShowing()
{
    m_focusAfterRemap.Stop();
    while (IsShowing() && ContinueShowing())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

WindowHandle CX11Desktop::GetDesktopWindow()
{
    return FromXWindow(m_wndRoot);
}

WindowHandle CX11Desktop::GetTopWindow(WindowHandle hParent)
{
    if (hParent != FromXWindow(m_wndRoot))
        return 0;   // only the top-level windows are walked
    ReadWindows(false);
    return m_vecOrder.empty() ? 0 : FromXWindow(m_vecOrder.front());
}

WindowHandle CX11Desktop::GetTopWindowAgain(WindowHandle hParent)
{
    if (hParent != FromXWindow(m_wndRoot))
        return 0;
    ReadWindows(true);
    return m_vecOrder.empty() ? 0 : FromXWindow(m_vecOrder.front());
}

WindowHandle CX11Desktop::GetWindowBelow(WindowHandle hWnd)
{
    std::unordered_map<xcb_window_t, std::size_t>::const_iterator it = m_mapIndex.find(ToXWindow(hWnd));
    if (it == m_mapIndex.end() || it->second + 1 >= m_vecOrder.size())
        return 0;
    return FromXWindow(m_vecOrder[it->second + 1]);
}

void CX11Desktop::GetTitle(WindowHandle hWnd, std::string& strTitle)
{
    strTitle = Info(ToXWindow(hWnd), kAskTitle).strTitle;
}

// Whether the window is on the user's desktop. Unmapped windows that nobody
// manages are not walked at all (toolkits keep many); a minimised window is
// on screen as far as a press goes: it is hidden with the rest and comes back
// minimised. A window with Velmora's property is off screen until its
// program maps it again. Which hidden windows a press shows is the core's to
// say (it shows only those a press hid); the property only keeps what the
// window was, for the show to give back.
bool CX11Desktop::IsWindowVisible(WindowHandle hWnd)
{
    xcb_window_t wnd = ToXWindow(hWnd);
    return !Info(wnd, kAskHidden).bHiddenByUs || Info(wnd, kAskAttributes).bMapped;
}

// matchbox keeps a minimised window managed, listed and Iconic, when its
// program withdraws it, and makes it Normal when it is mapped again: hidden,
// it would stay in its task list all the same and come back on screen. A
// press leaves it alone, minimised (measured without Velmora, an xterm).
bool CX11Desktop::IsCloaked(WindowHandle hWnd)
{
    if (!m_bKeepsWithdrawnIconic)
        return false;
    const CWindowInfo& info = Info(ToXWindow(hWnd), kAskHidden | kAskWmState);
    return !info.bHiddenByUs && info.nWmState == kIconicState;
}

void CX11Desktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
    Apply(ToXWindow(hWnd), nCmdShow, true);
}

// An X request is carried out by the server, not by the window's program,
// which hears of it afterwards: nothing here waits on the program in either
// form. The asynchronous one only leaves out waiting for the outcome.
void CX11Desktop::ShowWindowAsync(WindowHandle hWnd, int nCmdShow)
{
    Apply(ToXWindow(hWnd), nCmdShow, false);
}

ThreadId CX11Desktop::GetWindowThreadId(WindowHandle hWnd)
{
    xcb_window_t wnd = ToXWindow(hWnd);
    std::unordered_map<xcb_window_t, CWindowInfo>::const_iterator it = m_mapInfo.find(wnd);
    if (it != m_mapInfo.end() ? !it->second.bAlive : LiveWindows(m_pConnection, {wnd}).empty())
        return 0;
    return hWnd & ~static_cast<WindowHandle>(m_nClientMask);
}

// Simply true. Hiding and showing are requests to the server, which carries
// them out whatever the window's program does, so a press never waits on a
// program that has stopped; asking with _NET_WM_PING would only cost each
// stopped program the full wait, and change nothing of what the press does.
bool CX11Desktop::IsThreadAnswering(WindowHandle)
{
    return true;
}

// The key events come to the root window on the caller's connection,
// whichever window hWnd is, and GetHotKeyId tells them apart.
bool CX11Desktop::RegisterHotKey(WindowHandle, int nId, unsigned fsModifiers, unsigned nVirtKey)
{
    return m_hotKeys.Register(nId, fsModifiers, nVirtKey);
}

// The rest of the show: once the window manager has taken on every window
// the show mapped (or its time is up), what the show wrote on them is given
// back; then the front window is activated, and once the window manager has
// made it active (which raises it under most managers, whatever focus model
// they have) the windows are restacked, so that the front comes back where
// it stood, not on top. A manager settling its windows may raise or focus
// one of them once more: the looks after it go on until the stacking and the
// front have held for kSettledMs, putting them back a few times at most.
bool CX11Desktop::ContinueShowing()
{
    if (ContinueShowingFront())
        return true;
    AskMarksAgain();
    return false;
}

// A program that writes its own _NET_WM_STATE as it maps its window again
// (Tk) may do so after the window manager has taken the window on, and the
// attention mark asked for then (x11/TakeOn.h): once more at the show's end
// for a window that has lost it since.
void CX11Desktop::AskMarksAgain()
{
    std::vector<xcb_get_property_cookie_t> vecStates;
    for (xcb_window_t wnd : m_vecMarked)
        vecStates.push_back(AskProperty(m_pConnection, wnd, m_atoms[kNetWmState], XCB_ATOM_ATOM));
    CRequestBatch batch(m_pConnection);
    for (std::size_t i = 0; i < m_vecMarked.size(); ++i) {
        std::vector<std::uint32_t> vecState;
        if (ReadValues(m_pConnection, vecStates[i], vecState) && !HasAtom(vecState, m_atoms[kNetWmStateDemandsAttention])) {
            const std::uint32_t data[5] = {kStateAdd, m_atoms[kNetWmStateDemandsAttention], 0, kSourcePager, 0};
            batch.SendToRoot(m_wndRoot, m_vecMarked[i], m_atoms[kNetWmState], data);
        }
    }
    batch.Finish(true);
    m_vecMarked.clear();
}

bool CX11Desktop::ContinueShowingFront()
{
    LookAtQueuedEvents();
    if (m_focusAfterRemap.IsWatching(Now()))
        return LookAtFocusAfterRemap();
    // The press's pass has said whether a window manager is there.
    CWithdrawalContext context = Context(m_bManaged);
    FinishTakenOn(context, m_pConnection, m_vecSupported, m_vecTakingOn, std::chrono::steady_clock::now() > m_takeOnDeadline);
    if (!m_vecTakingOn.empty())
        return true;
    // Every window in its tile again before the front one is activated.
    m_layout.GiveBack();
    m_i3Layout.GiveBack();
    if (m_mapShown.empty())
        m_mapMapSequence.clear();
    if (m_wndFront == XCB_WINDOW_NONE && m_vecRestack.empty())
        return false;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (m_frontStep == kFrontToActivate) {
        if (m_wndFront != XCB_WINDOW_NONE)
            Activate(m_wndFront, m_vecRestack.empty() || m_vecRestack.front() == m_wndFront);
        m_frontStep = kFrontActivating;
        m_settleDeadline = now + std::chrono::milliseconds(kSettleWaitMs);
        m_nSettleRepairs = 0;
        return true;
    }
    xcb_window_t wndActive = m_wndFront == XCB_WINDOW_NONE ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : ForegroundWindow();
    if (m_frontStep == kFrontActivating) {
        if (wndActive != m_wndFront && now < m_settleDeadline)
            return true;   // the window manager has yet to make it active
        if (!m_vecRestack.empty())
            Restack(m_vecRestack);
        m_frontStep = m_wndFront == XCB_WINDOW_NONE ? kFrontToActivate : kFrontSettling;
        m_settledSince = now;
        if (m_wndFront == XCB_WINDOW_NONE) {
            ForgetFront();
            return false;
        }
        return true;
    }
    // A focus the window manager gave away as it settled, to the dialog, to
    // none or to another window of the show (twm, evilwm and i3 were seen to
    // leave it on the dialog, xfwm4 and twm on a window it had just mapped),
    // is taken back; one the user gave a window of no part in the show ends
    // the looks.
    bool bFocusLost = wndActive != m_wndFront && IsOfTheShow(wndActive);
    if (wndActive != m_wndFront && !bFocusLost) {
        ForgetFront();
        return false;
    }
    bool bStacked = m_vecRestack.empty() || IsStackedAsAsked(m_vecRestack, true);
    if ((bFocusLost || !bStacked) && now < m_settleDeadline && m_nSettleRepairs < kMaxSettleRepairs) {
        ++m_nSettleRepairs;
        // Activated again, the window is restacked once it is active again.
        if (bFocusLost) {
            Activate(m_wndFront, false);
            m_frontStep = kFrontActivating;
        } else {
            Restack(m_vecRestack);
        }
        m_settledSince = now;
        return true;
    }
    if (now - m_settledSince < std::chrono::milliseconds(kSettledMs) && now < m_settleDeadline && m_nSettleRepairs < kMaxSettleRepairs)
        return true;
    // A manager that gives the focus to the window on top whenever the active
    // one is restacked below (xfwm4) keeps the front raised: the focus goes
    // before the place.
    if (bFocusLost)
        Activate(m_wndFront, false);
    m_focusAfterRemap.Start(m_wndFront, m_vecRestack);
    ForgetFront();
    return false;
}

// Once a show's looks are over (x11/FocusAfterRemap.h): the focus given
// back, else the order put back where the manager placed a window anew.
bool CX11Desktop::LookAtFocusAfterRemap()
{
    xcb_window_t wndActive = ForegroundWindow();
    CFocusAfterRemap::EStep step = m_focusAfterRemap.Look(wndActive, IsOwnOrNone(wndActive), Now());
    if (step == CFocusAfterRemap::kOver)
        return false;
    if (step == CFocusAfterRemap::kGiveBack)
        Activate(m_focusAfterRemap.Front(), false);
    else if (m_focusAfterRemap.Shown().size() > 1 && !IsStackedAsAsked(m_focusAfterRemap.Shown(), true) && m_focusAfterRemap.TakeRestack())
        Restack(m_focusAfterRemap.Shown());
    return true;
}

void CX11Desktop::ForgetFront()
{
    m_wndFront = XCB_WINDOW_NONE;
    m_vecRestack.clear();
    m_frontStep = kFrontToActivate;
}

// The front and the order are carried out by ContinueShowing once the
// window manager has taken on what the press showed, not in the press:
// requests on a window it has not taken on yet are lost, and fluxbox gives
// the focus to each window it takes on, whatever its _NET_WM_USER_TIME. At
// once when it is through already. The core brings the front first, then
// asks the order.
void CX11Desktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    m_vecRestack = ToXWindows(vecTopFirst);
    m_frontStep = kFrontToActivate;
    ContinueShowing();
}

void CX11Desktop::BringToFront(WindowHandle hWnd)
{
    m_wndFront = ToXWindow(hWnd);
    m_frontStep = kFrontToActivate;
}

bool CX11Desktop::IsOwnOrNone(xcb_window_t wnd) const
{
    return wnd == XCB_WINDOW_NONE || wnd == m_wndRoot || (wnd & ~m_nClientMask) == m_nOwnBase;
}

bool CX11Desktop::IsOfTheShow(xcb_window_t wnd) const
{
    return IsOwnOrNone(wnd) || std::find(m_vecRestack.begin(), m_vecRestack.end(), wnd) != m_vecRestack.end();
}

// Whether the windows' frames stand in this order among the root's
// children, top first; bViewableOnly: of the frames on screen only (jwm
// restacks no frame it has unmapped).
bool CX11Desktop::IsStackedAsAsked(const std::vector<xcb_window_t>& vecTopFirst, bool bViewableOnly)
{
    std::vector<xcb_window_t> vecLive = LiveWindows(m_pConnection, vecTopFirst);
    // The frames say how the windows stand, not _NET_CLIENT_LIST_STACKING,
    // which jwm lists top first (EWMH: bottom first). XQueryTree gives the
    // root's children bottom first: each frame is to come after the one
    // below it.
    CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, m_wndRoot), nullptr));
    std::vector<xcb_window_t> vecChildren;
    if (pTree) {
        const xcb_window_t* pChildren = xcb_query_tree_children(pTree.get());
        vecChildren.assign(pChildren, pChildren + xcb_query_tree_children_length(pTree.get()));
    }
    std::vector<xcb_window_t> vecFrames = FramesOf(m_pConnection, m_wndRoot, vecLive);
    std::vector<xcb_get_window_attributes_cookie_t> vecAttributes;
    if (bViewableOnly) {
        for (xcb_window_t wndFrame : vecFrames)
            vecAttributes.push_back(xcb_get_window_attributes(m_pConnection, wndFrame));
    }
    bool bHolds = true;
    std::size_t nAbove = vecChildren.size() + 1;
    for (std::size_t i = 0; i < vecFrames.size(); ++i) {
        if (bViewableOnly) {
            CReply<xcb_get_window_attributes_reply_t> pAttributes = ReadAttributes(m_pConnection, vecAttributes[i]);
            if (!pAttributes || pAttributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
        }
        std::size_t nAt = std::find(vecChildren.begin(), vecChildren.end(), vecFrames[i]) - vecChildren.begin();
        bHolds = bHolds && nAt < vecChildren.size() && nAt < nAbove;
        nAbove = nAt;
    }
    return bHolds;
}

// The windows a press showed are restacked only where they are not stacked
// as asked already: not every window manager restacks right. The requests
// are those of x11/RestackRequests.h, for the transients a manager keeps
// above their parents. One that lists _NET_RESTACK_WINDOW is asked with it;
// any other (xfwm4, marco, i3, twm) gets the ICCCM 4.1.5 configure request
// on each client (a client's sibling is in another frame: a request of our
// own would fail), and so does evilwm, which lists it but configures its
// frame with the sibling client as asked, not the sibling's frame, and lets go
// of clients on the X error that follows, while it honours the configure
// requests; without a window manager the windows are restacked directly.
void CX11Desktop::Restack(const std::vector<xcb_window_t>& vecTopFirst)
{
    std::vector<xcb_window_t> vecLive = LiveWindows(m_pConnection, vecTopFirst);
    if (m_bManaged && IsStackedAsAsked(vecLive, false))
        return;
    std::vector<xcb_get_property_cookie_t> vecTransientFor;
    for (xcb_window_t wnd : vecLive)
        vecTransientFor.push_back(AskProperty(m_pConnection, wnd, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1));
    std::unordered_map<std::uint32_t, std::uint32_t> mapTransientFor;
    for (std::size_t i = 0; i < vecLive.size(); ++i) {
        std::vector<std::uint32_t> vecParent;
        if (ReadValues(m_pConnection, vecTransientFor[i], vecParent) && !vecParent.empty())
            mapTransientFor[vecLive[i]] = vecParent.front();
    }
    bool bRestack = HasAtom(m_vecSupported, m_atoms[kNetRestackWindow]) && m_wmName.Name() != "evilwm";
    CRequestBatch batch(m_pConnection);
    for (const CRestackRequest& request : RestackRequests(vecLive, mapTransientFor)) {
        if (bRestack) {
            const std::uint32_t data[5] = {kSourcePager, request.wndSibling, XCB_STACK_MODE_BELOW, 0, 0};
            batch.SendToRoot(m_wndRoot, request.wnd, m_atoms[kNetRestackWindow], data);
        } else if (m_bClients) {
            batch.SendStack(m_wndRoot, request.wnd, request.wndSibling, XCB_STACK_MODE_BELOW);
        } else {
            const std::uint32_t values[2] = {request.wndSibling, XCB_STACK_MODE_BELOW};
            batch.Add(
                xcb_configure_window_checked(m_pConnection, request.wnd, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values));
        }
    }
    batch.Finish(true);
}

// With the key press's time where the dialog gave it: a window manager that
// weighs the time against the focused window's (metacity, marco) and the
// server's SetInputFocus take a later time over an earlier one. The server
// gives the focus only to a viewable window (twm maps it when it takes it
// on). evilwm focuses the window it is asked to activate without raising it:
// a front that stood on top of the show asks to be raised too (ICCCM
// 4.1.5); one that stood lower is left where it is.
void CX11Desktop::Activate(xcb_window_t wnd, bool bRaise)
{
    CRequestBatch batch(m_pConnection);
    const std::uint32_t values[1] = {XCB_STACK_MODE_ABOVE};
    if (bRaise)
        batch.Add(xcb_configure_window_checked(m_pConnection, wnd, XCB_CONFIG_WINDOW_STACK_MODE, values));
    if (m_bManaged) {
        const std::uint32_t data[5] = {kSourcePager, m_nUserTime, 0, 0, 0};
        batch.SendToRoot(m_wndRoot, wnd, m_atoms[kNetActiveWindow], data);
    } else {
        batch.Add(xcb_set_input_focus_checked(m_pConnection, XCB_INPUT_FOCUS_PARENT, wnd, m_nUserTime));
    }
    batch.Finish(true);
}

// Under a window manager the client that it names active, without one the
// root's child that holds the input focus; while a show is still giving the
// front back, that front. A press that comes before (a flood of presses)
// would find the window the manager focused as the front went, the last
// one left on screen (i3 focuses it), and its show would give that one
// the focus.
WindowHandle CX11Desktop::GetForegroundWindow()
{
    return FromXWindow(m_wndFront != XCB_WINDOW_NONE ? m_wndFront : ForegroundWindow());
}

xcb_window_t CX11Desktop::ForegroundWindow()
{
    if (m_bManaged)
        return ReadWindowProperty(m_pConnection, m_wndRoot, m_atoms[kNetActiveWindow]);
    // Up from the focus: the client (in WM_STATE) under a manager that is
    // not EWMH (twm frames it), else the root's child.
    CReply<xcb_get_input_focus_reply_t> pFocus(xcb_get_input_focus_reply(m_pConnection, xcb_get_input_focus(m_pConnection), nullptr));
    xcb_window_t wnd = pFocus ? pFocus->focus : static_cast<xcb_window_t>(XCB_NONE);
    while (wnd != XCB_NONE && wnd != XCB_INPUT_FOCUS_POINTER_ROOT && wnd != m_wndRoot) {
        xcb_get_property_cookie_t state = AskProperty(m_pConnection, wnd, m_atoms[kWmState], XCB_ATOM_ANY, 1);
        CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, wnd), nullptr));
        std::vector<std::uint32_t> vecState;
        ReadValues(m_pConnection, state, vecState);
        if (!pTree)
            return XCB_WINDOW_NONE;
        if (IsManagedWmState(vecState) || pTree->parent == m_wndRoot)
            return wnd;
        wnd = pTree->parent;
    }
    return XCB_WINDOW_NONE;
}

// By the name the window manager gives itself. fvwm ("FVWM"), asked
// desktops 1, 2 and 3, takes the window on onto 0, 1 and 2 (so a window of
// desktop 1 came on screen before the show moved it back), and asked 0
// onto the desktop shown; awesome places a window it takes on maximised by
// its rules; matchbox keeps a minimised window its program withdraws.
void CX11Desktop::ReadWmWays(bool bManaged)
{
    const std::string strName = bManaged ? m_wmName.Name() : std::string();
    m_bDesktopCountedFromOne = m_bLetsGoOffDesktopOnUnmap = strName == "FVWM";
    m_bLaysOutOnlyWhenAsked = strName == "awesome";
    m_bKeepsWithdrawnIconic = strName == "matchbox";
}

CWithdrawalContext CX11Desktop::Context(bool bManaged) const
{
    CWithdrawalContext context = {m_atoms, m_wndRoot, bManaged};
    context.bDesktopCountedFromOne = m_bDesktopCountedFromOne;
    context.bLaysOutOnlyWhenAsked = m_bLaysOutOnlyWhenAsked;
    context.bLetsGoOffDesktopOnUnmap = m_bLetsGoOffDesktopOnUnmap;
    return context;
}

// Whether the input focus is on the window or inside it, as it was at the
// first hide since the last walk began: read once a press, not once a window.
bool CX11Desktop::HoldsFocus(xcb_window_t wnd)
{
    if (!m_bFocusChainRead) {
        m_bFocusChainRead = true;
        m_vecFocusChain.clear();
        CReply<xcb_get_input_focus_reply_t> pFocus(xcb_get_input_focus_reply(m_pConnection, xcb_get_input_focus(m_pConnection), nullptr));
        xcb_window_t wndAt = pFocus ? pFocus->focus : static_cast<xcb_window_t>(XCB_NONE);
        while (wndAt != XCB_NONE && wndAt != XCB_INPUT_FOCUS_POINTER_ROOT && wndAt != m_wndRoot) {
            m_vecFocusChain.push_back(wndAt);
            CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, wndAt), nullptr));
            wndAt = pTree ? pTree->parent : static_cast<xcb_window_t>(XCB_NONE);
        }
    }
    return std::find(m_vecFocusChain.begin(), m_vecFocusChain.end(), wnd) != m_vecFocusChain.end();
}

// A press never waits here: the server carries each command out as it takes
// it, and IsWindowVisible says so at once.
unsigned CX11Desktop::Now()
{
    return MillisecondsNow();
}

void CX11Desktop::Wait(unsigned nMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

// The walk's windows, top first, as x11/StackingOrder.h orders them: under
// an EWMH window manager the clients it lists, under one that lists none
// (twm) the clients in its frames, without one the root's children; and the
// windows Velmora withdrew or showed. The order is the frames' among the
// root's children (XQueryTree gives them bottom to top).
void CX11Desktop::ReadWindows(bool bContinued)
{
    if (!bContinued) {
        m_bFocusChainRead = false;
        m_wmName.Ask();
    }
    xcb_get_property_cookie_t stacking = AskProperty(m_pConnection, m_wndRoot, m_atoms[kNetClientListStacking], XCB_ATOM_WINDOW);
    xcb_get_property_cookie_t list = AskProperty(m_pConnection, m_wndRoot, m_atoms[kNetClientList], XCB_ATOM_WINDOW);
    xcb_query_tree_cookie_t tree = xcb_query_tree(m_pConnection, m_wndRoot);
    xcb_get_window_attributes_cookie_t rootAttributes = xcb_get_window_attributes(m_pConnection, m_wndRoot);
    // What the window manager supports, read once a press: the restack and
    // the place given back after a take-on go by it.
    xcb_get_property_cookie_t supported = {};
    if (!bContinued)
        supported = AskProperty(m_pConnection, m_wndRoot, m_atoms[kNetSupported], XCB_ATOM_ATOM);
    // A later pass of the same list has the same window manager.
    bool bManaged = bContinued ? m_bManaged : m_wmName.Read();
    // The clients are those of either list (xfwm4 keeps no stacking list,
    // fluxbox adds a window to its plain list first), and those in WM_STATE
    // in the frames that no listed client is in: fluxbox leaves windows out
    // of its lists for a moment as it rewrites them, and twm lists nothing.
    // The frames give the order.
    std::vector<std::uint32_t> vecClients, vecListed;
    bool bStacking = false, bListed = false;
    ReadValues(m_pConnection, stacking, vecClients, &bStacking);
    ReadValues(m_pConnection, list, vecListed, &bListed);
    std::vector<std::uint32_t> vecSupported;
    if (!bContinued)
        ReadValues(m_pConnection, supported, vecSupported);
    std::unordered_set<std::uint32_t> setListed(vecClients.begin(), vecClients.end());
    for (std::uint32_t wnd : vecListed) {
        if (setListed.insert(wnd).second)
            vecClients.push_back(wnd);
    }
    bManaged = bManaged && (bStacking || bListed);
    CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(m_pConnection, tree, nullptr));
    CReply<xcb_get_window_attributes_reply_t> pRoot(xcb_get_window_attributes_reply(m_pConnection, rootAttributes, nullptr));
    // Someone redirects the maps of the root's children: a window manager,
    // EWMH or not.
    bool bRedirected = pRoot && (pRoot->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    std::vector<xcb_window_t> vecChildren;
    if (pTree) {
        const xcb_window_t* pChildren = xcb_query_tree_children(pTree.get());
        vecChildren.assign(pChildren, pChildren + xcb_query_tree_children_length(pTree.get()));
    }
    std::unordered_map<xcb_window_t, std::uint32_t> mapFramePlace;   // 0 at the top
    for (std::size_t i = 0; i < vecChildren.size(); ++i)
        mapFramePlace[vecChildren[i]] = static_cast<std::uint32_t>(vecChildren.size() - 1 - i);

    // The clients top first, each with its frame.
    std::vector<std::pair<xcb_window_t, xcb_window_t>> vecFramed;
    std::unordered_set<xcb_window_t> setFrames;
    if (bManaged) {
        std::vector<xcb_window_t> vecTopFirst(vecClients.rbegin(), vecClients.rend());
        std::vector<xcb_window_t> vecFrames = FramesOf(m_pConnection, m_wndRoot, vecTopFirst);
        for (std::size_t i = 0; i < vecTopFirst.size(); ++i) {
            if (vecFrames[i] != XCB_WINDOW_NONE) {
                vecFramed.push_back(std::make_pair(vecTopFirst[i], vecFrames[i]));
                setFrames.insert(vecFrames[i]);
            }
        }
    }
    if (bRedirected) {
        std::vector<xcb_window_t> vecOthers;
        for (xcb_window_t wnd : vecChildren) {
            if (!setFrames.count(wnd))
                vecOthers.push_back(wnd);
        }
        std::vector<CFramedClient> vecFound = ClientsInFrames(m_pConnection, m_atoms, vecOthers);
        for (std::vector<CFramedClient>::reverse_iterator it = vecFound.rbegin(); it != vecFound.rend(); ++it)
            vecFramed.push_back(std::make_pair(it->wnd, vecOthers[it->nFrame]));
    }
    bool bClients = bManaged || !vecFramed.empty();

    if (!bContinued)
        m_waitDeadline = std::chrono::steady_clock::time_point();
    std::unordered_map<xcb_window_t, CWindowInfo> mapRead;
    if (bContinued)
        mapRead.swap(m_mapInfo);

    // A window just mapped may be in neither list: reparented into its frame
    // before the window manager lists it.
    struct CAskedWindow
    {
        xcb_window_t wnd;
        ESeenIn seenIn;
        std::uint32_t nFramePlace;
    };
    std::vector<CAskedWindow> vecAsked;
    std::unordered_map<xcb_window_t, xcb_window_t> mapFrameOf;
    for (const std::pair<xcb_window_t, xcb_window_t>& framed : vecFramed) {
        // The window manager's own windows inside its frames (twm's icon
        // manager): made by the client that made the frame.
        if (framed.first != framed.second && ((framed.first ^ framed.second) & ~m_nClientMask) == 0)
            continue;
        vecAsked.push_back(CAskedWindow{framed.first, kSeenAsClient, mapFramePlace[framed.second]});
        mapFrameOf[framed.first] = framed.second;
    }
    for (std::vector<xcb_window_t>::reverse_iterator it = vecChildren.rbegin(); it != vecChildren.rend(); ++it)
        vecAsked.push_back(CAskedWindow{*it, kSeenInRootChildren, kNoFramePlace});
    for (const std::pair<const xcb_window_t, std::uint64_t>& shown : m_mapShown)
        vecAsked.push_back(CAskedWindow{shown.first, kSeenAsShown, kNoFramePlace});
    // A window the window manager moves from its frame back to the root
    // between the reads above is in neither: the last pass's windows, and
    // those withdrawn since (the dialog, at the start of a press), are asked
    // again, so that one Velmora has just withdrawn is not lost (twm, at the
    // first press of a desktop, moves the dialog back to the root as the
    // walk reads).
    std::unordered_set<xcb_window_t> setAsked;
    for (const CAskedWindow& asked : vecAsked)
        setAsked.insert(asked.wnd);
    for (xcb_window_t wnd : m_vecOrder) {
        if (setAsked.insert(wnd).second)
            vecAsked.push_back(CAskedWindow{wnd, kSeenInRootChildren, kNoFramePlace});
    }
    for (const std::pair<const xcb_window_t, CWindowInfo>& read : m_mapInfo) {
        if (read.second.bAlive && read.second.bHiddenByUs && setAsked.insert(read.first).second)
            vecAsked.push_back(CAskedWindow{read.first, kSeenInRootChildren, kNoFramePlace});
    }

    // What each window needs, in two rounds: the title's WM_NAME only where
    // there is no _NET_WM_NAME, and what showing a withdrawn window needs
    // only of those.
    // Of a client in a frame nobody listed, whether it is InputOnly too.
    const unsigned kAskClient = kAskHidden | kAskWmState | kAskNetName | kAskState | kAskDesktop | (bManaged ? 0 : kAskAttributes);
    const unsigned kAskChild = bClients ? kAskHidden : kAskAttributes | kAskHidden | kAskNetName;
    CWindowReader reader(m_pDisplay, m_pConnection, m_atoms);
    // Of a window shown and not yet taken on, whether it is mapped yet.
    for (const CAskedWindow& asked : vecAsked)
        reader.Ask(asked.wnd, mapRead[asked.wnd],
                   asked.seenIn == kSeenInRootChildren ? kAskChild : kAskClient | (asked.seenIn == kSeenAsShown ? kAskAttributes : 0));
    reader.Read();
    for (const CAskedWindow& asked : vecAsked) {
        CWindowInfo& info = mapRead[asked.wnd];
        unsigned nAsk = info.strNetName.empty() ? kAskName : 0;
        if (info.bHiddenByUs)
            nAsk |= kAskAttributes | kAskNetName | kAskName | (bManaged ? kAskHints : 0);
        reader.Ask(asked.wnd, info, nAsk);
    }
    reader.Read();

    // Read before any of them is withdrawn: a program may withdraw one of
    // them itself as the press hides another.
    std::vector<std::pair<xcb_window_t, xcb_window_t>> vecClientsInFrames;
    for (const CAskedWindow& asked : vecAsked) {
        if (asked.seenIn != kSeenAsClient)
            break;
        vecClientsInFrames.push_back(std::make_pair(asked.wnd, mapFrameOf[asked.wnd]));
    }
    std::vector<CWindowPlace> vecPlaces = ReadPlacesInFrames(m_pConnection, m_wndRoot, vecClientsInFrames);
    for (std::size_t i = 0; i < vecPlaces.size(); ++i)
        mapRead[vecClientsInFrames[i].first].framedPlace = vecPlaces[i];

    // A window hidden before the window manager took on its show may be
    // mapped by it afterwards, the show's request coming first: it is
    // withdrawn again, and stays hidden by us.
    CWithdrawalContext context = Context(bManaged);
    CRequestBatch batch(m_pConnection);
    for (std::unordered_set<xcb_window_t>::iterator it = m_setHiddenEarly.begin(); it != m_setHiddenEarly.end();) {
        std::unordered_map<xcb_window_t, CWindowInfo>::iterator itInfo = mapRead.find(*it);
        if (itInfo == mapRead.end() || !itInfo->second.bAlive || !itInfo->second.bHiddenByUs) {
            it = m_setHiddenEarly.erase(it);
            continue;
        }
        if (itInfo->second.bMapped) {
            WithdrawWindow(context, *it, itInfo->second, itInfo->second.withdrawal.nRank, batch);
            itInfo->second.bMapped = false;
        }
        ++it;
    }
    // Any other window with our record that is on screen was mapped again by
    // its program: the record is no longer what it is, and whatever a press
    // does with it next (hide it afresh, or leave it alone), the window on
    // screen keeps none.
    for (const CAskedWindow& asked : vecAsked) {
        CWindowInfo& info = mapRead[asked.wnd];
        if (info.bAlive && info.bHiddenByUs && info.bMapped && !m_setHiddenEarly.count(asked.wnd)) {
            batch.DeleteProperty(asked.wnd, m_atoms[kVelmoraHidden]);
            info.bHiddenByUs = false;
            info.withdrawal = CWithdrawalRecord();
        }
    }
    batch.Finish(false);

    std::vector<CSeenWindow> vecSeen;
    for (const CAskedWindow& asked : vecAsked) {
        const CWindowInfo& info = mapRead[asked.wnd];
        std::unordered_map<xcb_window_t, std::uint64_t>::const_iterator itShown = m_mapShown.find(asked.wnd);
        if (!info.bAlive) {
            if (itShown != m_mapShown.end())
                m_mapShown.erase(itShown);   // closed before the window manager took it on
            continue;
        }
        CSeenWindow seen;
        seen.wnd = asked.wnd;
        seen.seenIn = asked.seenIn;
        seen.nFramePlace = asked.nFramePlace;
        std::unordered_map<xcb_window_t, xcb_window_t>::const_iterator itFrame = mapFrameOf.find(asked.wnd);
        seen.bInFrame = asked.seenIn == kSeenAsClient && itFrame != mapFrameOf.end() && itFrame->second != itFrame->first;
        seen.band = BandOf(info.bHiddenByUs ? info.withdrawal.vecState : info.vecState, m_atoms);
        seen.bWithdrawnByUs = info.bHiddenByUs;
        seen.nRank = info.withdrawal.nRank;
        seen.bShownByUs = itShown != m_mapShown.end();
        seen.nShownOrder = seen.bShownByUs ? itShown->second : 0;
        seen.bWmStateWithdrawn = info.nWmState == kWithdrawnState;
        seen.bWmStateNormal = info.nWmState == kNormalState;
        seen.bOverrideRedirect = info.bOverrideRedirect;
        seen.bInputOnly = info.bInputOnly;
        seen.bMapped = info.bMapped;
        vecSeen.push_back(seen);
    }
    CStackingOrder order = OrderWindows(vecSeen, bClients);
    for (xcb_window_t wnd : order.vecTakenOn)
        if (m_mapShown.erase(wnd))
            m_setHiddenEarly.insert(wnd);
    if (!bClients)
        m_mapShown.clear();   // mapped at once: nobody takes it on

    m_bManaged = bManaged;
    m_bClients = bClients;
    if (!bContinued) {
        m_vecSupported = bManaged ? vecSupported : std::vector<std::uint32_t>();
        ReadWmWays(bManaged);
    }
    m_vecOrder = order.vecTopFirst;
    m_mapIndex.clear();
    for (std::size_t i = 0; i < m_vecOrder.size(); ++i)
        m_mapIndex[m_vecOrder[i]] = i;
    m_mapInfo.swap(mapRead);
}

// What the last pass read of the window, completed with what it did not ask;
// a window it did not see is read now.
CWindowInfo& CX11Desktop::Info(xcb_window_t wnd, unsigned nAsk)
{
    CWindowInfo& info = m_mapInfo[wnd];
    if (nAsk & kAskTitle) {
        if (!(info.nAsked & kAskNetName))
            nAsk |= kAskNetName | kAskName;
        else if (info.strNetName.empty())
            nAsk |= kAskName;
    }
    CWindowReader reader(m_pDisplay, m_pConnection, m_atoms);
    reader.Ask(wnd, info, nAsk);
    reader.Read();
    return info;
}

// One wait a press at most on the window manager, whatever it does: a
// press of 30 windows under a manager slow to let go of them must not take
// 30 waits.
std::chrono::steady_clock::time_point CX11Desktop::WaitDeadline()
{
    if (m_waitDeadline == std::chrono::steady_clock::time_point())
        m_waitDeadline = std::chrono::steady_clock::now() + kWithdrawalWait;
    return m_waitDeadline;
}

void CX11Desktop::Apply(xcb_window_t wnd, int nCmdShow, bool bWait)
{
    // A press has read all of this in its pass already: what a window
    // manager forgets of the windows it hides, the hints of those it shows.
    unsigned nAsk = nCmdShow == kSwHide ? kAskState | kAskDesktop | kAskWmState | kAskAttributes : kAskHints;
    CWindowInfo& info = Info(wnd, kAskHidden | (m_bManaged ? nAsk : nCmdShow == kSwHide ? kAskWmState | kAskAttributes : 0));
    CWithdrawalContext context = Context(m_bManaged);
    CRequestBatch batch(m_pConnection);
    // A press decides the focus afresh: a hide, or the first show of a
    // press after a show's looks.
    if (nCmdShow == kSwHide || m_focusAfterRemap.Front())
        m_focusAfterRemap.Stop();
    if (nCmdShow == kSwHide) {
        std::unordered_map<xcb_window_t, std::size_t>::const_iterator it = m_mapIndex.find(wnd);
        // What the last show left for the window manager to take on (a
        // press that showed only the dialog restacks nothing) is given back
        // before any of it is hidden again and read as the program's own;
        // its front and order are a hide's no more.
        FinishTakingOn(context, m_pConnection, m_vecSupported, m_vecTakingOn, m_takeOnDeadline, [this] { LookAtQueuedEvents(); });
        ForgetFront();
        m_vecMarked.clear();
        // A tiling manager's layout, before the first hide: the dialog's
        // own, before the press's pass, so a manager that replaced another
        // since the last pass is known by its name first.
        if ((wnd & ~m_nClientMask) == m_nOwnBase) {
            m_wmName.Ask();
            m_wmName.Read();
        }
        m_layout.Keep(m_pConnection, m_wndRoot, m_atoms, m_wmName.Name());
        m_i3Layout.Keep(m_pConnection, m_wndRoot, m_atoms, m_wmName.Name());
        m_layout.Hidden(wnd);
        m_i3Layout.Hidden(wnd);
        // A window that its program mapped again since is recorded afresh.
        if (info.bHiddenByUs && Info(wnd, kAskAttributes).bMapped)
            info.bHiddenByUs = false;
        // The focus of a window taken away reverts to its parent, the frame,
        // and to none once the frame goes (a focus that reverted to a parent
        // reverts to none next). With the focus on none the server drops
        // every key, and no key reaches the hot key's grab on the root,
        // until the window manager focuses another window: twm never does,
        // and a busy marco took long enough for a press of a flood to be
        // lost. The focus is left to the pointer's root first.
        if (HoldsFocus(wnd)) {
            batch.Add(
                xcb_set_input_focus_checked(m_pConnection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME));
            m_vecFocusChain.clear();
        }
        bool bAwaitingMap = m_bClients && IsAwaitingMap(context, m_pConnection, info);
        bool bNewRecord = !info.bHiddenByUs;
        // The place the core's mark gives: where a press came before the
        // last show's order was brought about, the one that show asked.
        std::unordered_map<xcb_window_t, CHiddenMark>::const_iterator itMark = m_mapMarks.find(wnd);
        std::uint32_t nRank = it == m_mapIndex.end() ? 0 : static_cast<std::uint32_t>(it->second);
        if (itMark != m_mapMarks.end() && itMark->second.nRank > 0)
            nRank = itMark->second.nRank - 1;
        WithdrawWindow(context, wnd, info, nRank, batch);
        if (bNewRecord && info.bHiddenByUs) {
            // Who withdrew it, in the same batch: with the record or not at all.
            info.withdrawal.hider = ThisProcessHider();
            info.withdrawal.bFront = itMark != m_mapMarks.end() && itMark->second.bFront;
            batch.ChangeProperty(wnd, m_atoms[kVelmoraHidden], XCB_ATOM_CARDINAL, EncodeWithdrawal(info.withdrawal));
        }
        m_mapMarks.erase(wnd);
        if (m_mapShown.erase(wnd))
            m_setHiddenEarly.insert(wnd);
        m_mapMapSequence.erase(wnd);
        info.nAsked |= kAskAttributes;
        info.bMapped = false;
        if (bAwaitingMap) {
            batch.Finish(true);
            WithdrawOnceMapped(context, m_pConnection, wnd, info, WaitDeadline());
        }
    } else {
        // Hidden a moment ago: the window manager may not have let go of it yet.
        if (m_bClients && info.bHiddenByUs) {
            std::chrono::steady_clock::time_point deadline = WaitDeadline();
            while (!IsWithdrawalDone(m_pConnection, m_atoms, m_wndRoot, wnd) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::uint32_t nMapSequence = MapWindowBack(context, wnd, info, batch, m_vecTakingOn);
        if (!m_vecTakingOn.empty() && m_vecTakingOn.back().wnd == wnd && m_vecTakingOn.back().bAttention)
            m_vecMarked.push_back(wnd);
        m_takeOnDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTakeOnWaitMs);
        m_layout.Shown(wnd);
        m_i3Layout.Shown(wnd);
        m_setHiddenEarly.erase(wnd);
        if (m_bClients) {
            m_mapShown[wnd] = ++m_nShows;
            m_mapMapSequence[wnd] = nMapSequence;
            m_focusAfterRemap.NoteMapped(wnd, nMapSequence);
        }
    }
    batch.Finish(bWait);
}

// The mark is the withdrawal record (x11/WithdrawalRecord.h), written as
// the window is withdrawn: here only its place and whether it had the
// focus are kept for it. A window withdrawn already gets the hider and
// front now.
bool CX11Desktop::SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark)
{
    xcb_window_t wnd = ToXWindow(hWnd);
    m_mapMarks[wnd] = mark;
    CWindowInfo& info = Info(wnd, kAskHidden | kAskAttributes);
    if (!info.bHiddenByUs || info.bMapped || (info.withdrawal.hider == ThisProcessHider() && info.withdrawal.bFront == mark.bFront))
        return true;
    info.withdrawal.hider = ThisProcessHider();
    info.withdrawal.bFront = mark.bFront;
    CRequestBatch batch(m_pConnection);
    batch.ChangeProperty(wnd, m_atoms[kVelmoraHidden], XCB_ATOM_CARDINAL, EncodeWithdrawal(info.withdrawal));
    batch.Finish(false);
    return true;
}

bool CX11Desktop::GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark)
{
    xcb_window_t wnd = ToXWindow(hWnd);
    const CWindowInfo& info = Info(wnd, kAskHidden);
    if (!info.bHiddenByUs)
        return false;
    mark.hider = info.withdrawal.hider;
    mark.nRank = info.withdrawal.nRank + 1;
    mark.bFront = info.withdrawal.bFront;
    return true;
}

// Called for a window shown again (its show took the record away already)
// or mapped by its own program since.
void CX11Desktop::ClearHiddenMark(WindowHandle hWnd)
{
    xcb_window_t wnd = ToXWindow(hWnd);
    CWindowInfo& info = Info(wnd, kAskHidden);
    if (!info.bHiddenByUs)
        return;
    CRequestBatch batch(m_pConnection);
    batch.DeleteProperty(wnd, m_atoms[kVelmoraHidden]);
    batch.Finish(false);
    info.bHiddenByUs = false;
    info.withdrawal = CWithdrawalRecord();
}

bool CX11Desktop::IsHiderAlive(const CHider& hider)
{
    return IsHiderRunning(hider);
}
