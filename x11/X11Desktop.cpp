#include "X11Desktop.h"

#include <X11/Xlib-xcb.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "x11/StackingOrder.h"
#include "x11/WindowHandles.h"
#include "x11/Withdrawal.h"
#include "x11/XcbRequests.h"

namespace {

// How long a window just mapped keeps the place it will come out at, the top
// of its band, whatever the window manager lists: it takes the window on when
// it gets to it, not when we ask, and may list it anywhere at first. A
// program that withdrew it again meanwhile drops out of the walk after that.
const std::chrono::milliseconds kManageWait(2000);

EBand BandOf(const std::vector<std::uint32_t>& vecState, const CAtoms& atoms)
{
    if (std::find(vecState.begin(), vecState.end(), atoms[kNetWmStateAbove]) != vecState.end())
        return kBandAbove;
    if (std::find(vecState.begin(), vecState.end(), atoms[kNetWmStateBelow]) != vecState.end())
        return kBandBelow;
    return kBandNormal;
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
    , m_atoms(m_pConnection)
    , m_hotKeys(pDisplay, m_wndRoot)
    , m_bManaged(false)
    , m_bInfoUsed(true)
    , m_nUserTime(XCB_CURRENT_TIME)
{
    m_bManaged = HasWindowManager(m_pConnection, m_wndRoot, m_atoms);
}

WindowHandle CX11Desktop::GetDesktopWindow()
{
    return FromXWindow(m_wndRoot);
}

WindowHandle CX11Desktop::GetTopWindow(WindowHandle hParent)
{
    if (hParent != FromXWindow(m_wndRoot))
        return 0;   // only the top-level windows are walked
    ReadWindows();
    return m_vecOrder.empty() ? 0 : m_vecOrder.front();
}

WindowHandle CX11Desktop::GetWindowBelow(WindowHandle hWnd)
{
    std::unordered_map<WindowHandle, std::size_t>::const_iterator it = m_mapIndex.find(hWnd);
    if (it == m_mapIndex.end() || it->second + 1 >= m_vecOrder.size())
        return 0;
    return m_vecOrder[it->second + 1];
}

void CX11Desktop::GetTitle(WindowHandle hWnd, std::string& strTitle)
{
    strTitle = Info(hWnd, kAskTitle).strTitle;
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
    return !Info(hWnd, kAskHidden).bHiddenByUs || Info(hWnd, kAskAttributes).bMapped;
}

void CX11Desktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
    Apply(hWnd, nCmdShow, true);
}

// An X request is carried out by the server, not by the window's program,
// which hears of it afterwards: nothing here waits on the program in either
// form. The asynchronous one only leaves out waiting for the outcome.
void CX11Desktop::ShowWindowAsync(WindowHandle hWnd, int nCmdShow)
{
    Apply(hWnd, nCmdShow, false);
}

ThreadId CX11Desktop::GetWindowThreadId(WindowHandle hWnd)
{
    std::unordered_map<WindowHandle, CWindowInfo>::const_iterator it = m_mapInfo.find(hWnd);
    if (it != m_mapInfo.end() ? !it->second.bAlive : LiveWindows(m_pConnection, {ToXWindow(hWnd)}).empty())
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

// The windows a press showed are restacked once the window manager has
// taken them on, and only where they are not stacked as asked already: not
// every window manager restacks right. One that lists _NET_RESTACK_WINDOW
// is asked with it; any other (xfwm4, marco, i3) gets the ICCCM 4.1.5
// configure request on each client.
void CX11Desktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    // The press's pass has just said whether a window manager is there.
    CWithdrawalContext context = {m_atoms, m_wndRoot, m_bManaged};
    std::vector<std::uint32_t> vecSupported, vecStacking;
    if (m_bManaged)
        ReadValues(m_pConnection, AskProperty(m_pConnection, m_wndRoot, m_atoms[kNetSupported], XCB_ATOM_ATOM), vecSupported);
    FinishTakingOn(context, m_pConnection, vecSupported, m_vecTakingOn);
    std::vector<xcb_window_t> vecLive = LiveWindows(m_pConnection, ToXWindows(vecTopFirst));
    CRequestBatch batch(m_pConnection);
    if (m_bManaged) {
        ReadValues(m_pConnection, AskProperty(m_pConnection, m_wndRoot, m_atoms[kNetClientListStacking], XCB_ATOM_WINDOW), vecStacking);
        // Bottom first there: each window is to be listed before the one above it.
        bool bHolds = true;
        std::size_t nAbove = vecStacking.size();
        for (xcb_window_t wnd : vecLive) {
            std::size_t nAt = std::find(vecStacking.begin(), vecStacking.end(), wnd) - vecStacking.begin();
            bHolds = bHolds && nAt < nAbove;
            nAbove = nAt;
        }
        if (bHolds)
            return;
        bool bRestack = std::find(vecSupported.begin(), vecSupported.end(), m_atoms[kNetRestackWindow]) != vecSupported.end();
        for (std::size_t i = 1; i < vecLive.size(); ++i) {
            if (bRestack) {
                const std::uint32_t data[5] = {kSourcePager, vecLive[i - 1], XCB_STACK_MODE_BELOW, 0, 0};
                batch.SendToRoot(m_wndRoot, vecLive[i], m_atoms[kNetRestackWindow], data);
            } else {
                batch.SendStack(m_wndRoot, vecLive[i], vecLive[i - 1], XCB_STACK_MODE_BELOW);
            }
        }
    } else {
        for (std::size_t i = 1; i < vecLive.size(); ++i) {
            const std::uint32_t values[2] = {vecLive[i - 1], XCB_STACK_MODE_BELOW};
            batch.Add(
                xcb_configure_window_checked(m_pConnection, vecLive[i], XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values));
        }
    }
    batch.Finish(true);
}

// With the key press's time where the dialog gave it: a window manager that
// weighs the time against the focused window's (metacity, marco) and the
// server's SetInputFocus take a later time over an earlier one.
void CX11Desktop::BringToFront(WindowHandle hWnd)
{
    xcb_window_t wnd = ToXWindow(hWnd);
    CRequestBatch batch(m_pConnection);
    if (m_bManaged) {
        const std::uint32_t data[5] = {kSourcePager, m_nUserTime, 0, 0, 0};
        batch.SendToRoot(m_wndRoot, wnd, m_atoms[kNetActiveWindow], data);
    } else {
        const std::uint32_t values[1] = {XCB_STACK_MODE_ABOVE};
        batch.Add(xcb_configure_window_checked(m_pConnection, wnd, XCB_CONFIG_WINDOW_STACK_MODE, values));
        batch.Add(xcb_set_input_focus_checked(m_pConnection, XCB_INPUT_FOCUS_PARENT, wnd, m_nUserTime));
    }
    batch.Finish(true);
}

// Under a window manager the client that it names active, without one the
// root's child that holds the input focus.
WindowHandle CX11Desktop::GetForegroundWindow()
{
    if (m_bManaged)
        return FromXWindow(ReadWindowProperty(m_pConnection, m_wndRoot, m_atoms[kNetActiveWindow]));
    CReply<xcb_get_input_focus_reply_t> pFocus(xcb_get_input_focus_reply(m_pConnection, xcb_get_input_focus(m_pConnection), nullptr));
    xcb_window_t wnd = pFocus ? pFocus->focus : static_cast<xcb_window_t>(XCB_NONE);
    while (wnd != XCB_NONE && wnd != XCB_INPUT_FOCUS_POINTER_ROOT && wnd != m_wndRoot) {
        CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, wnd), nullptr));
        if (!pTree)
            return 0;
        if (pTree->parent == m_wndRoot)
            return FromXWindow(wnd);
        wnd = pTree->parent;
    }
    return 0;
}

// A press never waits here: the server carries each command out as it takes
// it, and IsWindowVisible says so at once.
unsigned CX11Desktop::Now()
{
    return static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void CX11Desktop::Wait(unsigned nMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

// The walk's windows, top first, as x11/StackingOrder.h orders them: under a
// window manager its clients from _NET_CLIENT_LIST_STACKING (bottom to top
// there), without one the root's children (XQueryTree gives them bottom to
// top), and the windows Velmora withdrew or has just shown.
void CX11Desktop::ReadWindows()
{
    xcb_get_property_cookie_t stacking = AskProperty(m_pConnection, m_wndRoot, m_atoms[kNetClientListStacking], XCB_ATOM_WINDOW);
    xcb_query_tree_cookie_t tree = xcb_query_tree(m_pConnection, m_wndRoot);
    // A later pass of the same list (see below) has the same window manager.
    bool bContinued = !m_bInfoUsed;
    bool bManaged = bContinued ? m_bManaged : HasWindowManager(m_pConnection, m_wndRoot, m_atoms);
    std::vector<std::uint32_t> vecClients;
    bool bListed = false;
    ReadValues(m_pConnection, stacking, vecClients, &bListed);
    CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(m_pConnection, tree, nullptr));
    bManaged = bManaged && bListed;
    if (!bManaged)
        vecClients.clear();
    std::vector<xcb_window_t> vecChildren;
    if (pTree) {
        const xcb_window_t* pChildren = xcb_query_tree_children(pTree.get());
        vecChildren.assign(pChildren, pChildren + xcb_query_tree_children_length(pTree.get()));
    }

    // A pass that follows another with nothing read in between is a later
    // pass of the same list: it reads the order again, and only the windows
    // the first one did not see. Any other pass reads every window afresh.
    std::unordered_map<WindowHandle, CWindowInfo> mapRead;
    if (bContinued)
        mapRead.swap(m_mapInfo);
    m_bInfoUsed = false;

    // A window just mapped may be in neither list: reparented into its frame
    // before the window manager lists it.
    std::vector<std::pair<WindowHandle, ESeenIn>> vecAsked;
    for (std::vector<std::uint32_t>::reverse_iterator it = vecClients.rbegin(); it != vecClients.rend(); ++it)
        vecAsked.push_back(std::make_pair(FromXWindow(*it), kSeenInClientList));
    for (std::vector<xcb_window_t>::reverse_iterator it = vecChildren.rbegin(); it != vecChildren.rend(); ++it)
        vecAsked.push_back(std::make_pair(FromXWindow(*it), kSeenInRootChildren));
    for (const std::pair<const WindowHandle, std::chrono::steady_clock::time_point>& shown : m_mapShown)
        vecAsked.push_back(std::make_pair(shown.first, kSeenAsJustShown));

    // What each window needs, in two rounds: the title's WM_NAME only where
    // there is no _NET_WM_NAME, and what showing a withdrawn window needs
    // only of those.
    const unsigned kAskClient = kAskHidden | kAskWmState | kAskNetName | kAskState | kAskDesktop;
    const unsigned kAskChild = bManaged ? kAskHidden : kAskAttributes | kAskHidden | kAskNetName;
    CWindowReader reader(m_pDisplay, m_pConnection, m_atoms);
    for (const std::pair<WindowHandle, ESeenIn>& asked : vecAsked)
        reader.Ask(ToXWindow(asked.first), mapRead[asked.first], asked.second == kSeenInRootChildren ? kAskChild : kAskClient);
    reader.Read();
    for (const std::pair<WindowHandle, ESeenIn>& asked : vecAsked) {
        CWindowInfo& info = mapRead[asked.first];
        unsigned nAsk = info.strNetName.empty() ? kAskName : 0;
        if (info.bHiddenByUs)
            nAsk |= kAskAttributes | kAskNetName | kAskName | (bManaged ? kAskHints : 0);
        reader.Ask(ToXWindow(asked.first), info, nAsk);
    }
    reader.Read();

    std::vector<CSeenWindow> vecSeen;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    for (const std::pair<WindowHandle, ESeenIn>& asked : vecAsked) {
        const CWindowInfo& info = mapRead[asked.first];
        if (!info.bAlive)
            continue;
        CSeenWindow seen;
        seen.hWnd = asked.first;
        seen.seenIn = asked.second;
        seen.band = BandOf(info.bHiddenByUs ? info.withdrawal.vecState : info.vecState, m_atoms);
        seen.bWithdrawnByUs = info.bHiddenByUs;
        seen.nRank = info.withdrawal.nRank;
        std::unordered_map<WindowHandle, std::chrono::steady_clock::time_point>::const_iterator itShown = m_mapShown.find(asked.first);
        seen.bShownByUs = itShown != m_mapShown.end();
        seen.bJustShown = seen.bShownByUs && now - itShown->second < kManageWait;
        seen.nShownOrder = seen.bShownByUs ? static_cast<std::uint64_t>(itShown->second.time_since_epoch().count()) : 0;
        seen.bWmStateWithdrawn = info.nWmState == kWithdrawnState;
        seen.bOverrideRedirect = info.bOverrideRedirect;
        seen.bInputOnly = info.bInputOnly;
        seen.bMapped = info.bMapped;
        vecSeen.push_back(seen);
    }
    CStackingOrder order = OrderWindows(vecSeen, bManaged);
    for (WindowHandle hWnd : order.vecTakenOn)
        m_mapShown.erase(hWnd);
    if (!bManaged)
        m_mapShown.clear();

    m_bManaged = bManaged;
    m_vecOrder = order.vecTopFirst;
    m_mapIndex.clear();
    for (std::size_t i = 0; i < m_vecOrder.size(); ++i)
        m_mapIndex[m_vecOrder[i]] = i;
    m_mapInfo.swap(mapRead);
}

// What the last pass read of the window, completed with what it did not ask;
// a window it did not see is read now.
CWindowInfo& CX11Desktop::Info(WindowHandle hWnd, unsigned nAsk)
{
    m_bInfoUsed = true;
    CWindowInfo& info = m_mapInfo[hWnd];
    if (nAsk & kAskTitle) {
        if (!(info.nAsked & kAskNetName))
            nAsk |= kAskNetName | kAskName;
        else if (info.strNetName.empty())
            nAsk |= kAskName;
    }
    CWindowReader reader(m_pDisplay, m_pConnection, m_atoms);
    reader.Ask(ToXWindow(hWnd), info, nAsk);
    reader.Read();
    return info;
}

void CX11Desktop::Apply(WindowHandle hWnd, int nCmdShow, bool bWait)
{
    // A press has read all of this in its pass already: what a window
    // manager forgets of the windows it hides, the hints of those it shows.
    unsigned nAsk = nCmdShow == kSwHide ? kAskState | kAskDesktop : kAskHints;
    CWindowInfo& info = Info(hWnd, kAskHidden | (m_bManaged ? nAsk : 0));
    CWithdrawalContext context = {m_atoms, m_wndRoot, m_bManaged};
    CRequestBatch batch(m_pConnection);
    if (nCmdShow == kSwHide) {
        std::unordered_map<WindowHandle, std::size_t>::const_iterator it = m_mapIndex.find(hWnd);
        // What the last show left for the window manager to take on (a
        // press that showed only the dialog restacks nothing) is given back
        // before any of it is hidden again and read as the program's own.
        FinishTakingOn(context, m_pConnection, {}, m_vecTakingOn);
        // A window that its program mapped again since is recorded afresh.
        if (info.bHiddenByUs && Info(hWnd, kAskAttributes).bMapped)
            info.bHiddenByUs = false;
        WithdrawWindow(context, ToXWindow(hWnd), info, it == m_mapIndex.end() ? 0 : static_cast<std::uint32_t>(it->second), batch);
        info.nAsked |= kAskAttributes;
        info.bMapped = false;
    } else {
        MapWindowBack(context, ToXWindow(hWnd), info, batch, m_vecTakingOn);
        if (m_bManaged)
            m_mapShown[hWnd] = std::chrono::steady_clock::now();
    }
    batch.Finish(bWait);
}
