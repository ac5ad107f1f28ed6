#include "X11Desktop.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

const char CX11Desktop::kHiddenPropertyName[] = "_VELMORA_HIDDEN";

namespace {

const char* const kAtomNames[] = {
    "WM_STATE", "WM_CHANGE_STATE", "UTF8_STRING", "_NET_WM_NAME", "_NET_WM_STATE", "_NET_WM_DESKTOP",
    "_NET_CLIENT_LIST_STACKING", "_NET_SUPPORTING_WM_CHECK", "_NET_ACTIVE_WINDOW", "_NET_RESTACK_WINDOW",
    "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_DEMANDS_ATTENTION",
    "_NET_WM_USER_TIME", "_NET_WM_USER_TIME_WINDOW", CX11Desktop::kHiddenPropertyName};
enum EAtom {
    kWmState, kWmChangeState, kUtf8String, kNetWmName, kNetWmState, kNetWmDesktop,
    kNetClientListStacking, kNetSupportingWmCheck, kNetActiveWindow, kNetRestackWindow,
    kNetWmStateAbove, kNetWmStateBelow, kNetWmStateHidden, kNetWmStateDemandsAttention,
    kNetWmUserTime, kNetWmUserTimeWindow, kVelmoraHidden, kAtomCount};
static_assert(sizeof kAtomNames / sizeof kAtomNames[0] == kAtomCount, "one name per atom");

// Velmora's property: CARDINALs, the window's place among the windows of the
// pass that hid it (0 at the top), flags, its desktop, then the atoms of its
// _NET_WM_STATE.
enum { kSavedRank, kSavedFlags, kSavedDesktop, kSavedStateStart };
enum { kSavedIconic = 1, kSavedHasDesktop = 2, kSavedManaged = 4 };

// ICCCM WM_STATE and WM_HINTS values.
const std::uint32_t kWithdrawnState = 0, kNormalState = 1, kIconicState = 3;
enum { kHintsFlags = 0, kHintsInitialState = 2, kHintsFields = 9 };
const std::uint32_t kStateHint = 1 << 1;

// _NET_RESTACK_WINDOW and _NET_ACTIVE_WINDOW: Velmora acts for the user, as a
// pager does, so the window manager's focus-stealing rules do not apply.
const std::uint32_t kSourcePager = 2;
const std::uint32_t kStateRemove = 0;   // _NET_WM_STATE's action

const std::uint32_t kMaxPropertyLength = 1 << 16;   // 32-bit units

// How long a window just mapped keeps the place it will come out at, the top
// of its band, whatever the window manager lists: it takes the window on when
// it gets to it, not when we ask, and may list it anywhere at first. A
// program that withdrew it again meanwhile drops out of the walk after that.
const int kManageWaitMs = 2000;

struct CFree
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using CReply = std::unique_ptr<T, CFree>;

enum EBand { kBandAbove, kBandNormal, kBandBelow };

}  // namespace

// The requests of one pass, sent all together, the replies read after into
// each window's CWindowInfo.
class CX11Desktop::CPass
{
public:
    CPass(xcb_connection_t* pConnection, const xcb_atom_t* pAtoms) : m_pConnection(pConnection), m_pAtoms(pAtoms) {}

    // Asks what of kAsk... the window's info does not hold yet.
    void Ask(xcb_window_t wnd, CWindowInfo& info, unsigned nAsk)
    {
        nAsk &= ~info.nAsked;
        if (!nAsk || !info.bAlive)
            return;
        info.nAsked |= nAsk;
        CAsked asked = {};
        asked.pInfo = &info;
        asked.nAsk = nAsk;
        if (nAsk & kAskAttributes)
            asked.attributes = xcb_get_window_attributes(m_pConnection, wnd);
        if (nAsk & kAskHidden)
            asked.hidden = Property(wnd, m_pAtoms[kVelmoraHidden], XCB_ATOM_CARDINAL);
        if (nAsk & kAskWmState)
            asked.wmState = Property(wnd, m_pAtoms[kWmState], XCB_ATOM_ANY);
        if (nAsk & kAskNetName)
            asked.netName = Property(wnd, m_pAtoms[kNetWmName], m_pAtoms[kUtf8String]);
        if (nAsk & kAskName)
            asked.name = Property(wnd, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
        if (nAsk & kAskState)
            asked.state = Property(wnd, m_pAtoms[kNetWmState], XCB_ATOM_ATOM);
        if (nAsk & kAskDesktop)
            asked.desktop = Property(wnd, m_pAtoms[kNetWmDesktop], XCB_ATOM_CARDINAL);
        if (nAsk & kAskHints)
            asked.hints = Property(wnd, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
        m_vecAsked.push_back(asked);
    }

    // A window that is gone reads as not alive. The title is _NET_WM_NAME
    // when it has one, else WM_NAME.
    void Read(Display* pDisplay)
    {
        for (CAsked& asked : m_vecAsked) {
            CWindowInfo& info = *asked.pInfo;
            bool bAlive = true;
            if (asked.nAsk & kAskAttributes) {
                CReply<xcb_get_window_attributes_reply_t> pAttributes(
                    xcb_get_window_attributes_reply(m_pConnection, asked.attributes, nullptr));
                bAlive = pAttributes != nullptr;
                if (pAttributes) {
                    info.bOverrideRedirect = pAttributes->override_redirect != 0;
                    info.bInputOnly = pAttributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
                    info.bMapped = pAttributes->map_state != XCB_MAP_STATE_UNMAPPED;
                }
            }
            if (asked.nAsk & kAskHidden) {
                bAlive &= Values(asked.hidden, info.vecSaved);
                info.bHiddenByUs = info.vecSaved.size() >= kSavedStateStart;
            }
            if (asked.nAsk & kAskWmState) {
                std::vector<std::uint32_t> vecWmState;
                bAlive &= Values(asked.wmState, vecWmState);
                info.nWmState = vecWmState.empty() ? kNoWmState : vecWmState[0];
            }
            if (asked.nAsk & kAskNetName)
                bAlive &= Bytes(asked.netName, info.strNetName, nullptr);
            if (asked.nAsk & kAskName) {
                xcb_atom_t type = XCB_ATOM_NONE;
                std::string strName;
                bAlive &= Bytes(asked.name, strName, &type);
                info.strName = ToUtf8(pDisplay, strName, type);
            }
            if (asked.nAsk & kAskState)
                bAlive &= Values(asked.state, info.vecState);
            if (asked.nAsk & kAskDesktop)
                bAlive &= Values(asked.desktop, info.vecDesktop);
            if (asked.nAsk & kAskHints)
                bAlive &= Values(asked.hints, info.vecHints);
            info.bAlive &= bAlive;
            info.strTitle = !info.strNetName.empty() ? info.strNetName : info.strName;
        }
        m_vecAsked.clear();
    }

private:
    struct CAsked
    {
        CWindowInfo* pInfo;
        unsigned nAsk;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t hidden, wmState, netName, name, state, desktop, hints;
    };

    xcb_get_property_cookie_t Property(xcb_window_t wnd, xcb_atom_t property, xcb_atom_t type)
    {
        return xcb_get_property(m_pConnection, 0, wnd, property, type, 0, kMaxPropertyLength);
    }

    // False when the window is gone; a property of another type or format
    // reads as unset.
    bool Values(xcb_get_property_cookie_t cookie, std::vector<std::uint32_t>& vecValues)
    {
        xcb_generic_error_t* pError = nullptr;
        CReply<xcb_get_property_reply_t> pReply(xcb_get_property_reply(m_pConnection, cookie, &pError));
        std::free(pError);
        vecValues.clear();
        if (!pReply)
            return false;
        if (pReply->format == 32) {
            const std::uint32_t* pValues = static_cast<const std::uint32_t*>(xcb_get_property_value(pReply.get()));
            vecValues.assign(pValues, pValues + xcb_get_property_value_length(pReply.get()) / 4);
        }
        return true;
    }

    bool Bytes(xcb_get_property_cookie_t cookie, std::string& strBytes, xcb_atom_t* pType)
    {
        xcb_generic_error_t* pError = nullptr;
        CReply<xcb_get_property_reply_t> pReply(xcb_get_property_reply(m_pConnection, cookie, &pError));
        std::free(pError);
        strBytes.clear();
        if (!pReply)
            return false;
        if (pReply->format == 8) {
            strBytes.assign(static_cast<const char*>(xcb_get_property_value(pReply.get())),
                            xcb_get_property_value_length(pReply.get()));
            if (pType)
                *pType = pReply->type;
        }
        return true;
    }

    // WM_NAME in whatever encoding its type names (STRING, COMPOUND_TEXT,
    // UTF8_STRING), as UTF-8. The segments of a list are joined: the title is
    // the whole text.
    static std::string ToUtf8(Display* pDisplay, const std::string& strText, xcb_atom_t type)
    {
        if (strText.empty())
            return std::string();
        XTextProperty property;
        property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(strText.data()));
        property.encoding = type;
        property.format = 8;
        property.nitems = strText.size();
        char** ppList = nullptr;
        int nCount = 0;
        if (::Xutf8TextPropertyToTextList(pDisplay, &property, &ppList, &nCount) < Success || !ppList)
            return strText;   // an encoding Xlib cannot read: the bytes as they are
        std::string strUtf8;
        for (int i = 0; i < nCount; ++i)
            strUtf8 += ppList[i];
        ::XFreeStringList(ppList);
        return strUtf8;
    }

    xcb_connection_t* m_pConnection;
    const xcb_atom_t* m_pAtoms;
    std::vector<CAsked> m_vecAsked;
};

namespace {

bool HasAtom(const std::vector<std::uint32_t>& vecAtoms, xcb_atom_t atom)
{
    return std::find(vecAtoms.begin(), vecAtoms.end(), atom) != vecAtoms.end();
}

EBand BandOf(const std::vector<std::uint32_t>& vecState, const xcb_atom_t* pAtoms)
{
    if (HasAtom(vecState, pAtoms[kNetWmStateAbove]))
        return kBandAbove;
    if (HasAtom(vecState, pAtoms[kNetWmStateBelow]))
        return kBandBelow;
    return kBandNormal;
}

std::vector<std::uint32_t> SavedState(const std::vector<std::uint32_t>& vecSaved)
{
    return std::vector<std::uint32_t>(vecSaved.begin() + kSavedStateStart, vecSaved.end());
}

int s_nTrappedError = 0;

int TrapError(Display*, XErrorEvent* pEvent)
{
    if (!s_nTrappedError)
        s_nTrappedError = pEvent->error_code;
    return 0;
}

}  // namespace

CX11Desktop::CX11Desktop(Display* pDisplay)
    : m_pDisplay(pDisplay),
      m_pConnection(::XGetXCBConnection(pDisplay)),
      m_wndRoot(DefaultRootWindow(pDisplay)),
      m_nClientMask(xcb_get_setup(m_pConnection)->resource_id_mask),
      m_bManaged(false),
      m_bInfoUsed(true),
      m_nNumLockMask(0)
{
    Atom atoms[kAtomCount];
    ::XInternAtoms(pDisplay, const_cast<char**>(kAtomNames), kAtomCount, False, atoms);
    m_vecAtoms.assign(atoms, atoms + kAtomCount);
    m_bManaged = HasWindowManager();
}

int CX11Desktop::GetHotKeyId(const XEvent& event) const
{
    if (event.type != KeyPress || event.xkey.root != m_wndRoot)
        return -1;
    const unsigned kKeyboardModifiers = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    unsigned nModifiers = event.xkey.state & kKeyboardModifiers & ~IgnoredModifiers();
    for (const CHotKey& hotKey : m_vecHotKeys) {
        if (hotKey.keyCode == event.xkey.keycode && hotKey.nModifiers == nModifiers)
            return hotKey.nId;
    }
    return -1;
}

WindowHandle CX11Desktop::GetDesktopWindow()
{
    return m_wndRoot;
}

WindowHandle CX11Desktop::GetTopWindow(WindowHandle hParent)
{
    if (hParent != m_wndRoot)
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
    if (it != m_mapInfo.end() ? !it->second.bAlive : LiveWindows({hWnd}).empty())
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

// On X11 a key grab belongs to the connection, not to a window: the key
// events come to the root window on the caller's connection, whichever window
// hWnd is, and GetHotKeyId tells them apart.
bool CX11Desktop::RegisterHotKey(WindowHandle, int nId, unsigned fsModifiers, unsigned nVirtKey)
{
    if (fsModifiers & ~static_cast<unsigned>(kModAlt))
        return false;
    KeySym keySym = NoSymbol;
    if (nVirtKey >= 'A' && nVirtKey <= 'Z')
        keySym = XK_a + (nVirtKey - 'A');
    else if (nVirtKey >= '0' && nVirtKey <= '9')
        keySym = XK_0 + (nVirtKey - '0');
    KeyCode keyCode = keySym == NoSymbol ? 0 : ::XKeysymToKeycode(m_pDisplay, keySym);
    if (!keyCode)
        return false;
    unsigned nModifiers = (fsModifiers & kModAlt) ? Mod1Mask : 0;
    m_nNumLockMask = ReadNumLockMask();

    // A grab held by another client is refused with BadAccess, which comes
    // back as an error event: catch it with a handler of our own, around a
    // round trip, and give the caller's handler back.
    const unsigned kLocks[] = {0, LockMask, m_nNumLockMask, LockMask | m_nNumLockMask};
    int nLocks = m_nNumLockMask ? 4 : 2;
    ::XSync(m_pDisplay, False);
    s_nTrappedError = 0;
    XErrorHandler pOld = ::XSetErrorHandler(TrapError);
    for (int i = 0; i < nLocks; ++i)
        ::XGrabKey(m_pDisplay, keyCode, nModifiers | kLocks[i], m_wndRoot, False, GrabModeAsync, GrabModeAsync);
    ::XSync(m_pDisplay, False);
    bool bGranted = s_nTrappedError == 0;
    if (!bGranted) {
        // A key can be ungrabbed only by the client that grabbed it: this
        // gives back ours and leaves the other program's alone.
        for (int i = 0; i < nLocks; ++i)
            ::XUngrabKey(m_pDisplay, keyCode, nModifiers | kLocks[i], m_wndRoot);
        ::XSync(m_pDisplay, False);
    }
    ::XSetErrorHandler(pOld);
    if (bGranted)
        m_vecHotKeys.push_back(CHotKey{nId, keyCode, nModifiers});
    return bGranted;
}

void CX11Desktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    // The press's pass has just said whether a window manager is there.
    std::vector<WindowHandle> vecLive = LiveWindows(vecTopFirst);
    bool bManaged = m_bManaged;
    std::vector<xcb_void_cookie_t> vecRequests;
    for (std::size_t i = 1; i < vecLive.size(); ++i) {
        if (bManaged) {
            // The frames are the window manager's: it restacks them.
            const std::uint32_t data[5] = {kSourcePager, static_cast<std::uint32_t>(vecLive[i - 1]), XCB_STACK_MODE_BELOW, 0, 0};
            vecRequests.push_back(SendToRoot(vecLive[i], m_vecAtoms[kNetRestackWindow], data));
        } else {
            const std::uint32_t values[2] = {static_cast<std::uint32_t>(vecLive[i - 1]), XCB_STACK_MODE_BELOW};
            vecRequests.push_back(xcb_configure_window_checked(m_pConnection, static_cast<xcb_window_t>(vecLive[i]),
                                                               XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values));
        }
    }
    Finish(vecRequests, true);
}

void CX11Desktop::BringToFront(WindowHandle hWnd)
{
    xcb_window_t wnd = static_cast<xcb_window_t>(hWnd);
    std::vector<xcb_void_cookie_t> vecRequests;
    if (m_bManaged) {
        const std::uint32_t data[5] = {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0};
        vecRequests.push_back(SendToRoot(hWnd, m_vecAtoms[kNetActiveWindow], data));
    } else {
        const std::uint32_t values[1] = {XCB_STACK_MODE_ABOVE};
        vecRequests.push_back(xcb_configure_window_checked(m_pConnection, wnd, XCB_CONFIG_WINDOW_STACK_MODE, values));
        vecRequests.push_back(xcb_set_input_focus_checked(m_pConnection, XCB_INPUT_FOCUS_PARENT, wnd, XCB_CURRENT_TIME));
    }
    Finish(vecRequests, true);
}

// Under a window manager the client that it names active, without one the
// root's child that holds the input focus.
WindowHandle CX11Desktop::GetForegroundWindow()
{
    if (m_bManaged) {
        CReply<xcb_get_property_reply_t> pActive(xcb_get_property_reply(
            m_pConnection, xcb_get_property(m_pConnection, 0, m_wndRoot, m_vecAtoms[kNetActiveWindow], XCB_ATOM_WINDOW, 0, 1), nullptr));
        return pActive && xcb_get_property_value_length(pActive.get()) == 4
                   ? *static_cast<const xcb_window_t*>(xcb_get_property_value(pActive.get()))
                   : 0;
    }
    CReply<xcb_get_input_focus_reply_t> pFocus(xcb_get_input_focus_reply(m_pConnection, xcb_get_input_focus(m_pConnection), nullptr));
    xcb_window_t wnd = pFocus ? pFocus->focus : static_cast<xcb_window_t>(XCB_NONE);
    while (wnd != XCB_NONE && wnd != XCB_INPUT_FOCUS_POINTER_ROOT && wnd != m_wndRoot) {
        CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, wnd), nullptr));
        if (!pTree)
            return 0;
        if (pTree->parent == m_wndRoot)
            return wnd;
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

// The walk's windows, top first. Under a window manager: its clients from
// _NET_CLIENT_LIST_STACKING (bottom to top there), less those in WM_STATE
// Withdrawn that it has yet to drop from the list; never its frames. A client
// with no WM_STATE at all is in: openbox sets none on a window it takes on
// onto another desktop until that desktop is shown. Without one: the root's children, which
// XQueryTree gives bottom to top, less the override-redirect ones (menus,
// tooltips), the InputOnly ones and the unmapped ones. In both cases, the
// windows Velmora withdrew: under a window manager they are no clients any
// more, and go to the top of the band (above, normal, below) that they will
// come back to, in the order they had among themselves.
void CX11Desktop::ReadWindows()
{
    xcb_get_property_cookie_t stacking = xcb_get_property(m_pConnection, 0, m_wndRoot, m_vecAtoms[kNetClientListStacking],
                                                          XCB_ATOM_WINDOW, 0, kMaxPropertyLength);
    xcb_query_tree_cookie_t tree = xcb_query_tree(m_pConnection, m_wndRoot);
    // A later pass of the same list (see below) has the same window manager.
    bool bContinued = !m_bInfoUsed;
    bool bManaged = bContinued ? m_bManaged : HasWindowManager();
    CReply<xcb_get_property_reply_t> pStacking(xcb_get_property_reply(m_pConnection, stacking, nullptr));
    CReply<xcb_query_tree_reply_t> pTree(xcb_query_tree_reply(m_pConnection, tree, nullptr));

    std::vector<xcb_window_t> vecClients;
    if (bManaged && pStacking && pStacking->format == 32) {
        const xcb_window_t* pWindows = static_cast<const xcb_window_t*>(xcb_get_property_value(pStacking.get()));
        vecClients.assign(pWindows, pWindows + xcb_get_property_value_length(pStacking.get()) / 4);
    } else {
        bManaged = false;
    }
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

    // What each window needs, in two rounds: the title's WM_NAME only where
    // there is no _NET_WM_NAME, and what showing a withdrawn window needs
    // only of those.
    const unsigned kAskClient = kAskHidden | kAskWmState | kAskNetName | kAskState | kAskDesktop;
    const unsigned kAskChild = bManaged ? kAskHidden : kAskAttributes | kAskHidden | kAskNetName;
    enum ESource { kClientList, kRootChild, kJustShown };
    std::vector<std::pair<WindowHandle, ESource>> vecAsked;
    for (std::vector<xcb_window_t>::reverse_iterator it = vecClients.rbegin(); it != vecClients.rend(); ++it)
        vecAsked.push_back(std::make_pair(*it, kClientList));
    for (std::vector<xcb_window_t>::reverse_iterator it = vecChildren.rbegin(); it != vecChildren.rend(); ++it)
        vecAsked.push_back(std::make_pair(*it, kRootChild));
    // A window just mapped may be in neither list: reparented into its frame
    // before the window manager lists it.
    for (const std::pair<const WindowHandle, std::chrono::steady_clock::time_point>& shown : m_mapShown)
        vecAsked.push_back(std::make_pair(shown.first, kJustShown));
    CPass pass(m_pConnection, m_vecAtoms.data());
    for (const std::pair<WindowHandle, ESource>& asked : vecAsked)
        pass.Ask(static_cast<xcb_window_t>(asked.first), mapRead[asked.first], asked.second == kRootChild ? kAskChild : kAskClient);
    pass.Read(m_pDisplay);
    for (const std::pair<WindowHandle, ESource>& asked : vecAsked) {
        CWindowInfo& info = mapRead[asked.first];
        unsigned nAsk = info.strNetName.empty() ? kAskName : 0;
        if (info.bHiddenByUs)
            nAsk |= kAskAttributes | kAskNetName | kAskName | (bManaged ? kAskHints : 0);
        pass.Ask(static_cast<xcb_window_t>(asked.first), info, nAsk);
    }
    pass.Read(m_pDisplay);

    typedef std::pair<WindowHandle, const CWindowInfo*> CEntry;
    std::vector<CEntry> vecListed, vecOurs, vecShown;
    std::unordered_map<WindowHandle, bool> mapTaken;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    for (const std::pair<WindowHandle, ESource>& asked : vecAsked) {
        const CWindowInfo& info = mapRead[asked.first];
        if (!info.bAlive || !mapTaken.emplace(asked.first, true).second)
            continue;
        CEntry entry(asked.first, &info);
        if (bManaged) {
            std::unordered_map<WindowHandle, std::chrono::steady_clock::time_point>::iterator itShown = m_mapShown.find(asked.first);
            bool bJustShown = itShown != m_mapShown.end() && now - itShown->second < std::chrono::milliseconds(kManageWaitMs);
            if (info.bHiddenByUs) {
                vecOurs.push_back(entry);
            } else if (bJustShown) {
                vecShown.push_back(entry);
            } else if (asked.second == kClientList && info.nWmState != kWithdrawnState) {
                vecListed.push_back(entry);
                if (itShown != m_mapShown.end())
                    m_mapShown.erase(itShown);
            }
        } else if (!info.bOverrideRedirect && !info.bInputOnly && (info.bMapped || info.bHiddenByUs)) {
            vecListed.push_back(entry);   // the withdrawn ones keep their place in the stacking order
        }
    }
    std::stable_sort(vecOurs.begin(), vecOurs.end(), [](const CEntry& a, const CEntry& b) {
        return a.second->vecSaved[kSavedRank] < b.second->vecSaved[kSavedRank];
    });
    std::stable_sort(vecShown.begin(), vecShown.end(), [&](const CEntry& a, const CEntry& b) {
        return m_mapShown[a.first] > m_mapShown[b.first];   // the last shown comes out on top
    });
    if (!bManaged)
        m_mapShown.clear();

    // The windows Velmora just showed, above those it withdrew, each to the
    // top of its band.
    std::vector<CEntry> vecUnlisted = vecShown;
    vecUnlisted.insert(vecUnlisted.end(), vecOurs.begin(), vecOurs.end());
    const xcb_atom_t* pAtoms = m_vecAtoms.data();
    auto fnBand = [pAtoms](const CEntry& entry) {
        return BandOf(entry.second->bHiddenByUs ? SavedState(entry.second->vecSaved) : entry.second->vecState, pAtoms);
    };
    std::stable_sort(vecUnlisted.begin(), vecUnlisted.end(), [&](const CEntry& a, const CEntry& b) { return fnBand(a) < fnBand(b); });

    std::vector<CEntry> vecMerged;
    std::size_t nUnlisted = 0;
    for (const CEntry& listed : vecListed) {
        while (nUnlisted < vecUnlisted.size() && fnBand(vecUnlisted[nUnlisted]) <= fnBand(listed))
            vecMerged.push_back(vecUnlisted[nUnlisted++]);
        vecMerged.push_back(listed);
    }
    vecMerged.insert(vecMerged.end(), vecUnlisted.begin() + nUnlisted, vecUnlisted.end());

    m_bManaged = bManaged;
    m_vecOrder.clear();
    m_mapIndex.clear();
    for (const CEntry& entry : vecMerged) {
        m_mapIndex[entry.first] = m_vecOrder.size();
        m_vecOrder.push_back(entry.first);
    }
    m_mapInfo.swap(mapRead);
}

// What the last pass read of the window, completed with what it did not ask;
// a window it did not see is read now.
CX11Desktop::CWindowInfo& CX11Desktop::Info(WindowHandle hWnd, unsigned nAsk)
{
    m_bInfoUsed = true;
    CWindowInfo& info = m_mapInfo[hWnd];
    if (nAsk & kAskTitle) {
        if (!(info.nAsked & kAskNetName))
            nAsk |= kAskNetName | kAskName;
        else if (info.strNetName.empty())
            nAsk |= kAskName;
    }
    CPass pass(m_pConnection, m_vecAtoms.data());
    pass.Ask(static_cast<xcb_window_t>(hWnd), info, nAsk);
    pass.Read(m_pDisplay);
    return info;
}

void CX11Desktop::Apply(WindowHandle hWnd, int nCmdShow, bool bWait)
{
    // A press has read all of this in its pass already: what a window
    // manager forgets of the windows it hides, the hints of those it shows.
    unsigned nAsk = nCmdShow == kSwHide ? kAskState | kAskDesktop : kAskHints;
    CWindowInfo& info = Info(hWnd, kAskHidden | (m_bManaged ? nAsk : 0));
    std::vector<xcb_void_cookie_t> vecRequests;
    if (nCmdShow == kSwHide)
        Hide(hWnd, info, vecRequests);
    else
        Show(hWnd, info, vecRequests);
    Finish(vecRequests, bWait);
}

// A window manager forgets what it knew of a window once it is withdrawn: its
// state (maximised, sticky, above ...), its desktop, whether it was
// minimised. Velmora keeps them on the window itself until it shows it again.
// The withdrawal is XWithdrawWindow's, on our own requests so that an error
// (a window closed meanwhile) comes back to us and not to the caller's
// handler: the unmap and, for a window already unmapped because minimised,
// the synthetic UnmapNotify to the root that ICCCM asks for.
void CX11Desktop::Hide(WindowHandle hWnd, CWindowInfo& info, std::vector<xcb_void_cookie_t>& vecRequests)
{
    xcb_window_t wnd = static_cast<xcb_window_t>(hWnd);
    // A window that its program mapped again since is saved afresh.
    if (!info.bHiddenByUs || Info(hWnd, kAskAttributes).bMapped) {
        std::unordered_map<WindowHandle, std::size_t>::const_iterator it = m_mapIndex.find(hWnd);
        std::vector<std::uint32_t> vecSaved(kSavedStateStart);
        vecSaved[kSavedRank] = it == m_mapIndex.end() ? 0 : static_cast<std::uint32_t>(it->second);
        // Minimised is _NET_WM_STATE_HIDDEN: openbox puts the windows of the
        // other desktops in WM_STATE Iconic too.
        // Without a window manager nobody forgets anything: only the place is
        // kept, and the window's own properties stay as they are.
        if (m_bManaged) {
            vecSaved[kSavedFlags] = kSavedManaged | (HasAtom(info.vecState, m_vecAtoms[kNetWmStateHidden]) ? kSavedIconic : 0) |
                                    (info.vecDesktop.empty() ? 0 : kSavedHasDesktop);
            vecSaved[kSavedDesktop] = info.vecDesktop.empty() ? 0 : info.vecDesktop[0];
            vecSaved.insert(vecSaved.end(), info.vecState.begin(), info.vecState.end());
        }
        vecRequests.push_back(xcb_change_property_checked(m_pConnection, XCB_PROP_MODE_REPLACE, wnd, m_vecAtoms[kVelmoraHidden],
                                                          XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(vecSaved.size()),
                                                          vecSaved.data()));
        info.vecSaved = vecSaved;
        info.bHiddenByUs = true;
    }
    info.nAsked |= kAskAttributes;
    info.bMapped = false;
    vecRequests.push_back(xcb_unmap_window_checked(m_pConnection, wnd));
    xcb_unmap_notify_event_t event = {};
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = m_wndRoot;
    event.window = wnd;
    event.from_configure = 0;
    char buffer[32] = {};
    std::memcpy(buffer, &event, sizeof event);
    vecRequests.push_back(xcb_send_event_checked(m_pConnection, 0, m_wndRoot,
                                                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, buffer));
}

// What the window was is written back before it is mapped: a window manager
// reads _NET_WM_STATE, _NET_WM_DESKTOP and WM_HINTS' initial state when it
// takes a window on. The show command stays what the core gives (it means
// "show"): on X11 the window comes back as it was, maximised or minimised
// included, not in its normal size as SW_SHOWNORMAL gives on Windows.
void CX11Desktop::Show(WindowHandle hWnd, CWindowInfo& info, std::vector<xcb_void_cookie_t>& vecRequests)
{
    xcb_window_t wnd = static_cast<xcb_window_t>(hWnd);
    if (info.bHiddenByUs && (info.vecSaved[kSavedFlags] & kSavedManaged) && m_bManaged) {
        const std::vector<std::uint32_t>& vecSaved = info.vecSaved;
        std::vector<std::uint32_t> vecState = SavedState(vecSaved);
        vecRequests.push_back(xcb_change_property_checked(m_pConnection, XCB_PROP_MODE_REPLACE, wnd, m_vecAtoms[kNetWmState],
                                                          XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(vecState.size()),
                                                          vecState.data()));
        if (vecSaved[kSavedFlags] & kSavedHasDesktop)
            vecRequests.push_back(xcb_change_property_checked(m_pConnection, XCB_PROP_MODE_REPLACE, wnd, m_vecAtoms[kNetWmDesktop],
                                                              XCB_ATOM_CARDINAL, 32, 1, &vecSaved[kSavedDesktop]));
        std::vector<std::uint32_t> vecHints = info.vecHints;
        vecHints.resize(kHintsFields, 0);
        vecHints[kHintsFlags] |= kStateHint;
        vecHints[kHintsInitialState] = (vecSaved[kSavedFlags] & kSavedIconic) ? kIconicState : kNormalState;
        vecRequests.push_back(xcb_change_property_checked(m_pConnection, XCB_PROP_MODE_REPLACE, wnd, XCB_ATOM_WM_HINTS,
                                                          XCB_ATOM_WM_HINTS, 32, kHintsFields, vecHints.data()));
        info.vecState = vecState;
        info.vecHints = vecHints;
    }
    if (info.bHiddenByUs) {
        vecRequests.push_back(xcb_delete_property_checked(m_pConnection, wnd, m_vecAtoms[kVelmoraHidden]));
        info.bHiddenByUs = false;
        info.vecSaved.clear();
    }
    bool bAttention = HasAtom(info.vecState, m_vecAtoms[kNetWmStateDemandsAttention]);
    if (m_bManaged)
        AskNotToBeFocused(wnd, vecRequests);
    vecRequests.push_back(xcb_map_window_checked(m_pConnection, wnd));
    if (m_bManaged) {
        m_mapShown[hWnd] = std::chrono::steady_clock::now();
        // openbox marks a window that it takes on onto a desktop not shown as
        // demanding attention, as if it had just opened: it did not. The
        // window manager handles this after the map, which came first.
        if (!bAttention) {
            const std::uint32_t data[5] = {kStateRemove, m_vecAtoms[kNetWmStateDemandsAttention], 0, kSourcePager, 0};
            vecRequests.push_back(SendToRoot(hWnd, m_vecAtoms[kNetWmState], data));
        }
    }
}

// A window manager gives the focus to each window it takes on (openbox does,
// and sends GTK programs WM_TAKE_FOCUS, which they answer when they next run:
// after the press has brought its own window to the front, taking the focus
// back whenever their answer's time is not older than the press's). A press
// shows windows back, it opens none: a user time of 0 tells the window
// manager not to focus the window it takes on, and the press alone says
// which one comes to the front. The time is read from the window that
// _NET_WM_USER_TIME_WINDOW names when there is one (GTK's), so it goes there
// too. The program sets its time again at its next user input.
void CX11Desktop::AskNotToBeFocused(xcb_window_t wnd, std::vector<xcb_void_cookie_t>& vecRequests)
{
    const std::uint32_t nTime = 0;
    std::vector<xcb_window_t> vecWindows = {wnd};
    CReply<xcb_get_property_reply_t> pTimeWindow(xcb_get_property_reply(
        m_pConnection, xcb_get_property(m_pConnection, 0, wnd, m_vecAtoms[kNetWmUserTimeWindow], XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (pTimeWindow && pTimeWindow->format == 32 && xcb_get_property_value_length(pTimeWindow.get()) == 4)
        vecWindows.push_back(*static_cast<const xcb_window_t*>(xcb_get_property_value(pTimeWindow.get())));
    for (xcb_window_t wndTime : vecWindows)
        vecRequests.push_back(xcb_change_property_checked(m_pConnection, XCB_PROP_MODE_REPLACE, wndTime, m_vecAtoms[kNetWmUserTime],
                                                          XCB_ATOM_CARDINAL, 32, 1, &nTime));
}

// Waiting is one round trip: the first check syncs, the others are answered
// by then. Without waiting, the errors are dropped as they come.
void CX11Desktop::Finish(const std::vector<xcb_void_cookie_t>& vecRequests, bool bWait)
{
    for (xcb_void_cookie_t cookie : vecRequests) {
        if (bWait)
            std::free(xcb_request_check(m_pConnection, cookie));
        else
            xcb_discard_reply(m_pConnection, cookie.sequence);
    }
    xcb_flush(m_pConnection);
}

// EWMH: the root names a window that names itself; a window manager that has
// gone leaves the root's property pointing at nothing.
bool CX11Desktop::HasWindowManager()
{
    CReply<xcb_get_property_reply_t> pRoot(xcb_get_property_reply(
        m_pConnection, xcb_get_property(m_pConnection, 0, m_wndRoot, m_vecAtoms[kNetSupportingWmCheck], XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!pRoot || xcb_get_property_value_length(pRoot.get()) != 4)
        return false;
    xcb_window_t wndCheck = *static_cast<const xcb_window_t*>(xcb_get_property_value(pRoot.get()));
    CReply<xcb_get_property_reply_t> pCheck(xcb_get_property_reply(
        m_pConnection, xcb_get_property(m_pConnection, 0, wndCheck, m_vecAtoms[kNetSupportingWmCheck], XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    return pCheck && xcb_get_property_value_length(pCheck.get()) == 4 &&
           *static_cast<const xcb_window_t*>(xcb_get_property_value(pCheck.get())) == wndCheck;
}

std::vector<WindowHandle> CX11Desktop::LiveWindows(const std::vector<WindowHandle>& vecWindows)
{
    std::vector<xcb_get_window_attributes_cookie_t> vecCookies;
    for (WindowHandle hWnd : vecWindows)
        vecCookies.push_back(xcb_get_window_attributes(m_pConnection, static_cast<xcb_window_t>(hWnd)));
    std::vector<WindowHandle> vecLive;
    for (std::size_t i = 0; i < vecWindows.size(); ++i) {
        xcb_generic_error_t* pError = nullptr;
        CReply<xcb_get_window_attributes_reply_t> pReply(xcb_get_window_attributes_reply(m_pConnection, vecCookies[i], &pError));
        std::free(pError);
        if (pReply)
            vecLive.push_back(vecWindows[i]);
    }
    return vecLive;
}

xcb_void_cookie_t CX11Desktop::SendToRoot(WindowHandle hWnd, xcb_atom_t message, const std::uint32_t (&data)[5])
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(hWnd);
    event.type = message;
    std::memcpy(event.data.data32, data, sizeof data);
    char buffer[32] = {};
    std::memcpy(buffer, &event, sizeof event);
    return xcb_send_event_checked(m_pConnection, 0, m_wndRoot,
                                  XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, buffer);
}

unsigned CX11Desktop::ReadNumLockMask()
{
    unsigned nMask = 0;
    KeyCode numLock = ::XKeysymToKeycode(m_pDisplay, XK_Num_Lock);
    XModifierKeymap* pMap = ::XGetModifierMapping(m_pDisplay);
    if (!pMap)
        return 0;
    for (int nModifier = 0; nModifier < 8; ++nModifier) {
        for (int k = 0; k < pMap->max_keypermod; ++k) {
            if (numLock && pMap->modifiermap[nModifier * pMap->max_keypermod + k] == numLock)
                nMask |= 1u << nModifier;
        }
    }
    ::XFreeModifiermap(pMap);
    return nMask;
}

unsigned CX11Desktop::IgnoredModifiers() const
{
    return LockMask | m_nNumLockMask;
}
