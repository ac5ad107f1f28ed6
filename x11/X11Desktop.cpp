#include "X11Desktop.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

const char CX11Desktop::kHiddenPropertyName[] = "_VELMORA_HIDDEN";

namespace {

const char* const kAtomNames[] = {
    "WM_STATE", "WM_CHANGE_STATE", "UTF8_STRING", "_NET_WM_NAME", "_NET_WM_STATE", "_NET_WM_DESKTOP",
    "_NET_CLIENT_LIST_STACKING", "_NET_SUPPORTING_WM_CHECK", "_NET_ACTIVE_WINDOW", "_NET_RESTACK_WINDOW",
    "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_DEMANDS_ATTENTION",
    CX11Desktop::kHiddenPropertyName};
enum EAtom {
    kWmState, kWmChangeState, kUtf8String, kNetWmName, kNetWmState, kNetWmDesktop,
    kNetClientListStacking, kNetSupportingWmCheck, kNetActiveWindow, kNetRestackWindow,
    kNetWmStateAbove, kNetWmStateBelow, kNetWmStateHidden, kNetWmStateDemandsAttention, kVelmoraHidden, kAtomCount};
static_assert(sizeof kAtomNames / sizeof kAtomNames[0] == kAtomCount, "one name per atom");

// Velmora's property: CARDINALs, the window's place among the windows of the
// pass that hid it (0 at the top), flags, its desktop, then the atoms of its
// _NET_WM_STATE.
enum { kSavedRank, kSavedFlags, kSavedDesktop, kSavedStateStart };
enum { kSavedIconic = 1, kSavedHasDesktop = 2 };

// ICCCM WM_STATE and WM_HINTS values.
const std::uint32_t kWithdrawnState = 0, kNormalState = 1, kIconicState = 3;
const std::uint32_t kNoWmState = 0xFFFFFFFF;
enum { kHintsFlags = 0, kHintsInitialState = 2, kHintsFields = 9 };
const std::uint32_t kStateHint = 1 << 1;

// _NET_RESTACK_WINDOW and _NET_ACTIVE_WINDOW: Velmora acts for the user, as a
// pager does, so the window manager's focus-stealing rules do not apply.
const std::uint32_t kSourcePager = 2;
const std::uint32_t kStateRemove = 0;   // _NET_WM_STATE's action

const std::uint32_t kMaxPropertyLength = 1 << 16;   // 32-bit units

// How long a window just mapped may wait for the window manager to take it on
// (it maps the window when it gets to it, not when we ask): meanwhile a pass
// has it where it will come out. A program that withdrew it again meanwhile
// drops out of the walk after that.
const int kManageWaitMs = 2000;

struct CFree
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using CReply = std::unique_ptr<T, CFree>;

enum EBand { kBandAbove, kBandNormal, kBandBelow };

}  // namespace

// The requests of one pass, sent all together, the replies read after.
class CX11Desktop::CPass
{
public:
    CPass(xcb_connection_t* pConnection, const xcb_atom_t* pAtoms) : m_pConnection(pConnection), m_pAtoms(pAtoms) {}

    void Ask(xcb_window_t wnd, bool bAttributes)
    {
        CAsked asked;
        asked.wnd = wnd;
        asked.bAttributes = bAttributes;
        if (bAttributes)
            asked.attributes = xcb_get_window_attributes(m_pConnection, wnd);
        asked.hidden = Property(wnd, kVelmoraHidden, XCB_ATOM_CARDINAL);
        asked.wmState = Property(wnd, kWmState, XCB_ATOM_ANY);
        asked.netName = Property(wnd, kNetWmName, m_pAtoms[kUtf8String]);
        asked.name = xcb_get_property(m_pConnection, 0, wnd, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, kMaxPropertyLength);
        asked.state = Property(wnd, kNetWmState, XCB_ATOM_ATOM);
        asked.desktop = Property(wnd, kNetWmDesktop, XCB_ATOM_CARDINAL);
        asked.hints = xcb_get_property(m_pConnection, 0, wnd, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintsFields);
        m_vecAsked.push_back(asked);
    }

    // What was read of each window asked for, in the order asked; false for a
    // window that is gone.
    struct CRead
    {
        xcb_window_t wnd;
        bool bAlive;
        bool bOverrideRedirect;
        bool bInputOnly;
        bool bMapped;
        std::uint32_t nWmState;   // kNoWmState when it has none
        CWindowInfo info;
    };
    std::vector<CRead> Read(Display* pDisplay)
    {
        std::vector<CRead> vecRead;
        vecRead.reserve(m_vecAsked.size());
        for (CAsked& asked : m_vecAsked) {
            CRead read = {};
            read.wnd = asked.wnd;
            read.bAlive = true;
            if (asked.bAttributes) {
                CReply<xcb_get_window_attributes_reply_t> pAttributes(
                    xcb_get_window_attributes_reply(m_pConnection, asked.attributes, nullptr));
                read.bAlive = pAttributes != nullptr;
                if (pAttributes) {
                    read.bOverrideRedirect = pAttributes->override_redirect != 0;
                    read.bInputOnly = pAttributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
                    read.bMapped = pAttributes->map_state != XCB_MAP_STATE_UNMAPPED;
                }
            }
            std::vector<std::uint32_t> vecWmState;
            std::string strNetName, strName;
            xcb_atom_t nameType = XCB_ATOM_NONE;
            read.bAlive &= Values(asked.hidden, read.info.vecSaved);
            read.bAlive &= Values(asked.wmState, vecWmState);
            read.bAlive &= Bytes(asked.netName, strNetName, nullptr);
            read.bAlive &= Bytes(asked.name, strName, &nameType);
            read.bAlive &= Values(asked.state, read.info.vecState);
            read.bAlive &= Values(asked.desktop, read.info.vecDesktop);
            read.bAlive &= Values(asked.hints, read.info.vecHints);
            read.nWmState = vecWmState.empty() ? kNoWmState : vecWmState[0];
            read.info.bHiddenByUs = read.info.vecSaved.size() >= kSavedStateStart;
            read.info.strTitle = !strNetName.empty() ? strNetName : ToUtf8(pDisplay, strName, nameType);
            vecRead.push_back(std::move(read));
        }
        m_vecAsked.clear();
        return vecRead;
    }

private:
    struct CAsked
    {
        xcb_window_t wnd;
        bool bAttributes;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t hidden, wmState, netName, name, state, desktop, hints;
    };

    xcb_get_property_cookie_t Property(xcb_window_t wnd, EAtom property, xcb_atom_t type)
    {
        return xcb_get_property(m_pConnection, 0, wnd, m_pAtoms[property], type, 0, kMaxPropertyLength);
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
      m_nNumLockMask(0)
{
    Atom atoms[kAtomCount];
    ::XInternAtoms(pDisplay, const_cast<char**>(kAtomNames), kAtomCount, False, atoms);
    m_vecAtoms.assign(atoms, atoms + kAtomCount);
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
    strTitle = Info(hWnd).strTitle;
}

// Only what Velmora withdrew counts as hidden. Other unmapped windows are not
// walked at all (toolkits keep many), and a minimised window is on screen as
// far as a press goes: it is hidden with the rest and comes back minimised.
bool CX11Desktop::IsWindowVisible(WindowHandle hWnd)
{
    return !Info(hWnd).bHiddenByUs;
}

void CX11Desktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
    Apply(hWnd, nCmdShow, true);
}

// An X request is carried out by the server, not by the window's program,
// which hears of it afterwards: nothing here waits on the program in either
// form. The asynchronous one only leaves out the round trip.
void CX11Desktop::ShowWindowAsync(WindowHandle hWnd, int nCmdShow)
{
    Apply(hWnd, nCmdShow, false);
}

ThreadId CX11Desktop::GetWindowThreadId(WindowHandle hWnd)
{
    if (!m_mapInfo.count(hWnd) && LiveWindows({hWnd}).empty())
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
    std::vector<WindowHandle> vecLive = LiveWindows(vecTopFirst);
    bool bManaged = HasWindowManager();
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
    if (HasWindowManager()) {
        const std::uint32_t data[5] = {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0};
        vecRequests.push_back(SendToRoot(hWnd, m_vecAtoms[kNetActiveWindow], data));
    } else {
        const std::uint32_t values[1] = {XCB_STACK_MODE_ABOVE};
        vecRequests.push_back(xcb_configure_window_checked(m_pConnection, wnd, XCB_CONFIG_WINDOW_STACK_MODE, values));
        vecRequests.push_back(xcb_set_input_focus_checked(m_pConnection, XCB_INPUT_FOCUS_PARENT, wnd, XCB_CURRENT_TIME));
    }
    Finish(vecRequests, true);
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
    bool bManaged = HasWindowManager();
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

    CPass pass(m_pConnection, m_vecAtoms.data());
    for (std::vector<xcb_window_t>::reverse_iterator it = vecClients.rbegin(); it != vecClients.rend(); ++it)
        pass.Ask(*it, false);
    for (std::vector<xcb_window_t>::reverse_iterator it = vecChildren.rbegin(); it != vecChildren.rend(); ++it)
        pass.Ask(*it, true);
    // A window just mapped may be in neither list: reparented into its frame
    // before the window manager lists it.
    for (const std::pair<const WindowHandle, std::chrono::steady_clock::time_point>& shown : m_mapShown)
        pass.Ask(static_cast<xcb_window_t>(shown.first), true);
    std::vector<CPass::CRead> vecRead = pass.Read(m_pDisplay);

    std::vector<const CPass::CRead*> vecListed, vecOurs, vecShown;
    std::unordered_map<WindowHandle, bool> mapTaken;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < vecRead.size(); ++i) {
        const CPass::CRead& read = vecRead[i];
        if (!read.bAlive || !mapTaken.emplace(read.wnd, true).second)
            continue;
        bool bFromTree = i >= vecClients.size();
        if (bManaged) {
            std::unordered_map<WindowHandle, std::chrono::steady_clock::time_point>::iterator itShown = m_mapShown.find(read.wnd);
            if (read.info.bHiddenByUs) {
                vecOurs.push_back(&read);
            } else if (!bFromTree && read.nWmState != kWithdrawnState) {
                vecListed.push_back(&read);
                if (itShown != m_mapShown.end())
                    m_mapShown.erase(itShown);
            } else if (itShown != m_mapShown.end() && now - itShown->second < std::chrono::milliseconds(kManageWaitMs)) {
                vecShown.push_back(&read);
            }
        } else if (!read.bOverrideRedirect && !read.bInputOnly && (read.bMapped || read.info.bHiddenByUs)) {
            vecListed.push_back(&read);   // the withdrawn ones keep their place in the stacking order
        }
    }
    std::stable_sort(vecOurs.begin(), vecOurs.end(), [](const CPass::CRead* pA, const CPass::CRead* pB) {
        return pA->info.vecSaved[kSavedRank] < pB->info.vecSaved[kSavedRank];
    });
    std::stable_sort(vecShown.begin(), vecShown.end(), [&](const CPass::CRead* pA, const CPass::CRead* pB) {
        return m_mapShown[pA->wnd] > m_mapShown[pB->wnd];   // the last shown comes out on top
    });
    if (!bManaged)
        m_mapShown.clear();

    // The windows no client list has: shown ones the window manager has yet
    // to take on, above those Velmora withdrew; each to the top of its band.
    std::vector<const CPass::CRead*> vecUnlisted = vecShown;
    vecUnlisted.insert(vecUnlisted.end(), vecOurs.begin(), vecOurs.end());
    const xcb_atom_t* pAtoms = m_vecAtoms.data();
    auto fnBand = [pAtoms](const CPass::CRead* pRead) {
        return BandOf(pRead->info.bHiddenByUs ? SavedState(pRead->info.vecSaved) : pRead->info.vecState, pAtoms);
    };
    std::stable_sort(vecUnlisted.begin(), vecUnlisted.end(),
                     [&](const CPass::CRead* pA, const CPass::CRead* pB) { return fnBand(pA) < fnBand(pB); });

    m_bManaged = bManaged;
    m_vecOrder.clear();
    m_mapIndex.clear();
    m_mapInfo.clear();
    std::vector<const CPass::CRead*> vecMerged;
    std::size_t nUnlisted = 0;
    for (const CPass::CRead* pListed : vecListed) {
        while (nUnlisted < vecUnlisted.size() && fnBand(vecUnlisted[nUnlisted]) <= fnBand(pListed))
            vecMerged.push_back(vecUnlisted[nUnlisted++]);
        vecMerged.push_back(pListed);
    }
    vecMerged.insert(vecMerged.end(), vecUnlisted.begin() + nUnlisted, vecUnlisted.end());
    for (const CPass::CRead* pRead : vecMerged) {
        m_mapIndex[pRead->wnd] = m_vecOrder.size();
        m_vecOrder.push_back(pRead->wnd);
        m_mapInfo[pRead->wnd] = pRead->info;
    }
}

// What the last pass read of the window; a window it did not see is read now.
CX11Desktop::CWindowInfo& CX11Desktop::Info(WindowHandle hWnd)
{
    std::unordered_map<WindowHandle, CWindowInfo>::iterator it = m_mapInfo.find(hWnd);
    if (it != m_mapInfo.end())
        return it->second;
    CPass pass(m_pConnection, m_vecAtoms.data());
    pass.Ask(static_cast<xcb_window_t>(hWnd), false);
    std::vector<CPass::CRead> vecRead = pass.Read(m_pDisplay);
    if (!vecRead[0].bAlive) {
        static CWindowInfo s_gone;
        s_gone = CWindowInfo();
        return s_gone;
    }
    return m_mapInfo[hWnd] = vecRead[0].info;
}

void CX11Desktop::Apply(WindowHandle hWnd, int nCmdShow, bool bWait)
{
    CWindowInfo& info = Info(hWnd);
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
    if (!info.bHiddenByUs) {
        std::unordered_map<WindowHandle, std::size_t>::const_iterator it = m_mapIndex.find(hWnd);
        std::vector<std::uint32_t> vecSaved(kSavedStateStart);
        vecSaved[kSavedRank] = it == m_mapIndex.end() ? 0 : static_cast<std::uint32_t>(it->second);
        // Minimised is _NET_WM_STATE_HIDDEN: openbox puts the windows of the
        // other desktops in WM_STATE Iconic too.
        vecSaved[kSavedFlags] = (HasAtom(info.vecState, m_vecAtoms[kNetWmStateHidden]) ? kSavedIconic : 0) |
                                (info.vecDesktop.empty() ? 0 : kSavedHasDesktop);
        vecSaved[kSavedDesktop] = info.vecDesktop.empty() ? 0 : info.vecDesktop[0];
        vecSaved.insert(vecSaved.end(), info.vecState.begin(), info.vecState.end());
        vecRequests.push_back(xcb_change_property_checked(m_pConnection, XCB_PROP_MODE_REPLACE, wnd, m_vecAtoms[kVelmoraHidden],
                                                          XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(vecSaved.size()),
                                                          vecSaved.data()));
        info.vecSaved = vecSaved;
        info.bHiddenByUs = true;
    }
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
    if (info.bHiddenByUs) {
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
        vecRequests.push_back(xcb_delete_property_checked(m_pConnection, wnd, m_vecAtoms[kVelmoraHidden]));
        info.vecState = vecState;
        info.vecHints = vecHints;
        info.bHiddenByUs = false;
        info.vecSaved.clear();
    }
    bool bAttention = HasAtom(info.vecState, m_vecAtoms[kNetWmStateDemandsAttention]);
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
