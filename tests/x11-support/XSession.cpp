#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "XErrors.h"

// A const at namespace scope is local to its source file unless declared extern before: the
// declaration in XSession.h is what lets other files link to this one.
const char kChineseLocale[] = "zh_CN.UTF-8";

namespace {

// A look at least this often, for changes that no watched window reports.
const int kLookIntervalMs = 50;

}   // namespace

CXSession& Session()
{
    // Built at the first call. When the constructor throws, the object counts as not built, and
    // the next call tries to connect again.
    static CXSession s_session;
    return s_session;
}

CXSession::CXSession() : m_pDisplay(::XOpenDisplay(nullptr)), m_nPingSerial(0)
{
    if (!m_pDisplay)
        throw std::runtime_error("no X display: run the tests through x11-run.sh");
    m_root = DefaultRootWindow(m_pDisplay);
    // Windows of other programs come and go while they are looked at: the
    // errors of this connection are ignored.
    InstallXErrorHandler();
    // Answers to pings come to the root as substructure events.
    ::XSelectInput(m_pDisplay, m_root, SubstructureNotifyMask | PropertyChangeMask);
    ::XSync(m_pDisplay, False);
}

CXSession::~CXSession()
{
    ::XCloseDisplay(m_pDisplay);
}

Atom CXSession::GetAtom(const char* pszName) const
{
    // False has the server create a name it does not know yet, so a property nobody ever set reads
    // as missing instead of being asked for under atom None, which would be an X error.
    return ::XInternAtom(m_pDisplay, pszName, False);
}

bool CXSession::HasWindowManager()
{
    // A manager that died can leave its property on the root, so the named window must confirm it.
    // If the root says 0x400001 and that window also says 0x400001, there is a manager; if the
    // window is gone, the second read is empty, differs from the first, and the answer is false.
    std::vector<unsigned long> vecCheck = CardinalsProperty(m_root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !vecCheck.empty() && CardinalsProperty(vecCheck[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == vecCheck;
}

bool CXSession::GetProperty(Window window, const char* pszProperty, Atom type, std::vector<unsigned char>& vecData, Atom* pActualType,
                            int* pFormat)
{
    vecData.clear();
    Atom actualType = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    // The length counts 32-bit units, so 1 << 24 asks for up to 64 MiB and takes an ordinary
    // property in one read.
    int nResult = ::XGetWindowProperty(m_pDisplay, window, GetAtom(pszProperty), 0, 1 << 24, False, type, &actualType, &nFormat, &nItems,
                                       &nAfter, &pData);
    // A missing property is a Success with type None. One of another type than asked for comes
    // back with its real type and no items, so this method then returns true with vecData empty.
    if (nResult != Success || actualType == None) {
        if (pData)
            ::XFree(pData);
        return false;
    }
    // Xlib hands format 32 items over as C longs, whatever their size: three items take 24 bytes
    // where a long has 8, not 12. Formats 8 and 16 are packed, so three 16-bit items take 6.
    std::size_t nBytes = nFormat == 32 ? nItems * sizeof(long) : nItems * static_cast<std::size_t>(nFormat / 8);
    vecData.assign(pData, pData + nBytes);
    ::XFree(pData);
    if (pActualType)
        *pActualType = actualType;
    if (pFormat)
        *pFormat = nFormat;
    return true;
}

std::string CXSession::TextProperty(Window window, const char* pszProperty)
{
    std::vector<std::string> vecTexts = TextListProperty(window, pszProperty);
    return vecTexts.empty() ? std::string() : vecTexts.front();
}

std::vector<std::string> CXSession::TextListProperty(Window window, const char* pszProperty)
{
    std::vector<std::string> vecTexts;
    XTextProperty text = {};
    Status bGot = ::XGetTextProperty(m_pDisplay, window, &text, GetAtom(pszProperty));
    if (!bGot || !text.value)
        return vecTexts;
    if (text.encoding == GetAtom("UTF8_STRING")) {
        // Items each ended by a NUL, the last one's optional.
        std::string strAll(reinterpret_cast<char*>(text.value), text.nitems);
        // "a", NUL, "b" gives two items with or without a NUL at the end, and an empty item
        // between two NULs is kept. After an unterminated last item nStart lands one past the
        // size, which ends the loop.
        std::size_t nStart = 0;
        while (nStart < strAll.size()) {
            std::size_t nEnd = strAll.find('\0', nStart);
            if (nEnd == std::string::npos)
                nEnd = strAll.size();
            vecTexts.push_back(strAll.substr(nStart, nEnd - nStart));
            nStart = nEnd + 1;
        }
    } else {
        char** ppList = nullptr;
        int nCount = 0;
        // A positive result counts characters that could not be converted, and the list is still
        // usable; only negative results are errors.
        if (::Xutf8TextPropertyToTextList(m_pDisplay, &text, &ppList, &nCount) >= Success && ppList) {
            for (int i = 0; i < nCount; ++i)
                vecTexts.push_back(ppList[i]);
            ::XFreeStringList(ppList);
        }
    }
    ::XFree(text.value);
    return vecTexts;
}

std::string CXSession::PropertyType(Window window, const char* pszProperty)
{
    std::vector<unsigned char> vecData;
    Atom type = None;
    if (!GetProperty(window, pszProperty, AnyPropertyType, vecData, &type))
        return std::string();
    char* pszName = ::XGetAtomName(m_pDisplay, type);
    std::string strName(pszName ? pszName : "");
    if (pszName)
        ::XFree(pszName);
    return strName;
}

bool CXSession::HasProperty(Window window, const char* pszProperty)
{
    std::vector<unsigned char> vecData;
    return GetProperty(window, pszProperty, AnyPropertyType, vecData);
}

std::vector<unsigned long> CXSession::CardinalsProperty(Window window, const char* pszProperty, Atom type)
{
    std::vector<unsigned char> vecData;
    std::vector<unsigned long> vecValues;
    int nFormat = 0;
    // The bytes are read as longs below, which holds only for format 32: any other format would be
    // misread, so it counts as no values.
    if (!GetProperty(window, pszProperty, type, vecData, nullptr, &nFormat) || nFormat != 32)
        return vecValues;
    const long* pValues = reinterpret_cast<const long*>(vecData.data());
    for (std::size_t i = 0; i < vecData.size() / sizeof(long); ++i)
        vecValues.push_back(static_cast<unsigned long>(pValues[i]));
    return vecValues;
}

std::string CXSession::Title(Window window)
{
    std::string strTitle = TextProperty(window, "_NET_WM_NAME");
    // An empty _NET_WM_NAME falls back to WM_NAME just as a missing one does.
    return strTitle.empty() ? TextProperty(window, "WM_NAME") : strTitle;
}

std::string CXSession::WmName(Window window)
{
    XTextProperty property = {};
    std::string strName;
    if (::XGetWMName(m_pDisplay, window, &property) && property.value) {
        strName.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        ::XFree(property.value);
    }
    return strName;
}

unsigned long CXSession::Pid(Window window)
{
    std::vector<unsigned long> vecPid = CardinalsProperty(window, "_NET_WM_PID", XA_CARDINAL);
    return vecPid.empty() ? 0 : vecPid.front();
}

std::vector<Window> CXSession::Clients()
{
    // Clients are the root's children without a window manager and the
    // frames' children under one, or their children where the frame holds a
    // container of its own (icewm): three levels are looked at. A frame may
    // have a class of its own (i3's "i3-frame"): every level is looked into.
    std::vector<Window> vecFound;
    // A std::function, since the lambda has to call itself by name.
    std::function<void(Window, int)> fnVisit = [&](Window parent, int nDepth) {
        Window root = 0, parentOut = 0;
        Window* pChildren = nullptr;
        unsigned nChildren = 0;
        // A window that closed since its parent was listed is passed over, and the walk goes on
        // with its siblings.
        if (!::XQueryTree(m_pDisplay, parent, &root, &parentOut, &pChildren, &nChildren))
            return;
        std::vector<Window> vecChildren(pChildren, pChildren + nChildren);
        if (pChildren)
            ::XFree(pChildren);
        for (Window child : vecChildren) {
            std::vector<unsigned char> vecClass;
            if (GetProperty(child, "WM_CLASS", XA_STRING, vecClass))
                vecFound.push_back(child);
            // Depth 0 is the root's children, such as a frame, 1 a container in it, 2 the client
            // in that; nothing below is visited. A match does not stop the descent, so a frame
            // with a class and its client are both found, the frame first.
            if (nDepth < 2)
                fnVisit(child, nDepth + 1);
        }
    };
    fnVisit(m_root, 0);
    return vecFound;
}

std::vector<Window> CXSession::FindClients(const std::string& strTitle)
{
    std::vector<Window> vecFound;
    for (Window window : Clients())
        if (Title(window) == strTitle)
            vecFound.push_back(window);
    return vecFound;
}

// Under a window manager a window is on screen while the manager has it as a
// client. WM_STATE does not say as much: openbox gives a window that it
// manages on another desktop, never shown there yet, no WM_STATE at all.
bool CXSession::IsShown(Window window)
{
    if (HasWindowManager()) {
        std::vector<unsigned long> vecClients = CardinalsProperty(DefaultRootWindow(m_pDisplay), "_NET_CLIENT_LIST", XA_WINDOW);
        return std::find(vecClients.begin(), vecClients.end(), window) != vecClients.end();
    }
    XWindowAttributes attributes = {};
    // Mapped is enough here even when an ancestor is not. IsManaged catches a window that a
    // manager without EWMH has minimised: unmapped, but in WM_STATE Iconic.
    return (::XGetWindowAttributes(m_pDisplay, window, &attributes) && attributes.map_state != IsUnmapped) || IsManaged(window);
}

bool CXSession::IsWithdrawn(Window window)
{
    XWindowAttributes attributes = {};
    // A destroyed window has no attributes and is not withdrawn: a wait for withdrawal does not
    // end because the window was destroyed.
    if (!::XGetWindowAttributes(m_pDisplay, window, &attributes) || attributes.map_state != IsUnmapped)
        return false;
    std::vector<unsigned long> vecState = CardinalsProperty(window, "WM_STATE", GetAtom("WM_STATE"));
    // ICCCM lets a manager either remove WM_STATE or set it to Withdrawn, so both are accepted.
    return !IsShown(window) && (vecState.empty() || vecState[0] == WithdrawnState);
}

bool CXSession::IsMappedNow(Window window)
{
    XWindowAttributes attributes = {};
    // IsViewable needs the ancestors mapped as well: a client mapped inside an unmapped frame is
    // false here.
    return ::XGetWindowAttributes(m_pDisplay, window, &attributes) && attributes.map_state == IsViewable;
}

long CXSession::WmState(Window window)
{
    std::vector<unsigned long> vecState = CardinalsProperty(window, "WM_STATE", AnyPropertyType);
    // Unset has to differ from WithdrawnState, which is 0. The property's second value, the icon
    // window, is left out.
    return vecState.empty() ? -1 : static_cast<long>(vecState[0]);
}

bool CXSession::IsManaged(Window window)
{
    long nState = WmState(window);
    return nState == NormalState || nState == IconicState;
}

long CXSession::CurrentDesktop()
{
    std::vector<unsigned long> vecDesktop = CardinalsProperty(m_root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    return vecDesktop.empty() ? -1 : static_cast<long>(vecDesktop[0]);
}

std::set<std::string> CXSession::NetWmState(Window window)
{
    std::set<std::string> setStates;
    for (unsigned long atom : CardinalsProperty(window, "_NET_WM_STATE", XA_ATOM)) {
        char* pszName = ::XGetAtomName(m_pDisplay, atom);
        if (pszName) {
            setStates.insert(pszName);
            ::XFree(pszName);
        }
    }
    return setStates;
}

long CXSession::Desktop(Window window)
{
    // Xlib hands 32-bit values over as longs, sign-extended: all desktops
    // (0xFFFFFFFF) must not read as unset.
    std::vector<unsigned long> vecDesktop = CardinalsProperty(window, "_NET_WM_DESKTOP", XA_CARDINAL);
    // With a 64-bit long, all desktops arrives as -1 and the cut to 32 bits makes it 4294967295,
    // while unset stays -1.
    return vecDesktop.empty() ? -1 : static_cast<long>(static_cast<std::uint32_t>(vecDesktop.front()));
}

// The server's own order, whatever a window manager lists (xfwm4 lists no
// stacking, jwm lists it top first).
std::vector<Window> CXSession::Stacking()
{
    std::vector<Window> vecWindows;
    std::vector<unsigned long> vecListed = CardinalsProperty(m_root, "_NET_CLIENT_LIST", XA_WINDOW);
    std::set<Window> setListed(vecListed.begin(), vecListed.end());
    // XQueryTree lists children bottom first, and that order is kept. From a panel, a frame
    // holding client c and a menu, in this order, come panel, c, menu: children without a client
    // stay in, so callers that want clients alone must filter.
    for (Window child : Children(m_root)) {
        std::vector<Window> vecClients;
        AddClientsInside(child, setListed, vecClients);
        if (vecClients.empty())
            vecWindows.push_back(child);
        else
            vecWindows.insert(vecWindows.end(), vecClients.begin(), vecClients.end());
    }
    return vecWindows;
}

unsigned long CXSession::GetIdMask() const
{
    // The setup data belongs to the connection and must not be freed.
    return xcb_get_setup(::XGetXCBConnection(m_pDisplay))->resource_id_mask;
}

Window CXSession::TopLevelOf(Window window)
{
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    // Climbs until the parent is the root. The root itself has no parent and is returned as it is;
    // if a query fails, the last window reached is returned, which for a vanished window is the
    // one passed in.
    while (::XQueryTree(m_pDisplay, window, &root, &parent, &pChildren, &nChildren)) {
        if (pChildren)
            ::XFree(pChildren);
        if (parent == root || !parent)
            break;
        window = parent;
    }
    return window;
}

std::vector<Window> CXSession::Children(Window window)
{
    std::vector<Window> vecChildren;
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    if (::XQueryTree(m_pDisplay, window, &root, &parent, &pChildren, &nChildren)) {
        vecChildren.assign(pChildren, pChildren + nChildren);
        if (pChildren)
            ::XFree(pChildren);
    }
    return vecChildren;
}

void CXSession::AddClientsInside(Window window, const std::set<Window>& setListed, std::vector<Window>& vecClients)
{
    // The descent stops at a client, so its own subwindows are not added beside it. Any WM_STATE
    // value counts, Withdrawn too. The depth is not limited, unlike in Clients.
    if (WmState(window) != -1 || setListed.count(window)) {
        vecClients.push_back(window);
        return;
    }
    for (Window child : Children(window))
        AddClientsInside(child, setListed, vecClients);
}

std::string CFrameGeometry::Text() const
{
    // A negative place keeps its sign after the plus: 200 by 100 at -5, 0 reads "200x100+-5+0".
    return std::to_string(nWidth) + "x" + std::to_string(nHeight) + "+" + std::to_string(nX) + "+" + std::to_string(nY);
}

CFrameGeometry CXSession::FrameGeometry(Window window)
{
    // Without a reparenting manager TopLevelOf gives a top-level window back unchanged, so the
    // same path yields its own geometry.
    return OwnGeometry(TopLevelOf(window));
}

CFrameGeometry CXSession::OwnGeometry(Window window)
{
    Window root = 0;
    int nX = 0, nY = 0;
    unsigned nWidth = 0, nHeight = 0, nBorder = 0, nDepth = 0;
    // Zeros stand for a window that is gone, so two vanished windows compare equal. The size
    // leaves out the border.
    if (!::XGetGeometry(m_pDisplay, window, &root, &nX, &nY, &nWidth, &nHeight, &nBorder, &nDepth))
        return {0, 0, 0, 0};
    return {nX, nY, nWidth, nHeight};
}

std::vector<unsigned char> CXSession::RawProperty(Window window, const char* pszProperty)
{
    std::vector<unsigned char> vecData;
    // A missing property and an empty one both give no bytes; HasProperty tells them apart.
    GetProperty(window, pszProperty, AnyPropertyType, vecData);
    return vecData;
}

std::string CXSession::Describe(Window window)
{
    XWindowAttributes attributes = {};
    bool bMapped = ::XGetWindowAttributes(m_pDisplay, window, &attributes) && attributes.map_state != IsUnmapped;
    std::string strText = std::to_string(window) + " \"" + Title(window) + "\": " + (bMapped ? "mapped" : "unmapped") + ", WM_STATE " +
        std::to_string(WmState(window)) + ", desktop " + std::to_string(Desktop(window)) + ", frame " + FrameGeometry(window).Text() +
        ", _NET_WM_STATE {";
    for (const std::string& strState : NetWmState(window))
        strText += " " + strState;
    return strText + " }";
}

std::set<Window> CXSession::ManagerWindowsShown()
{
    return ManagerWindows(true);
}

std::set<Window> CXSession::ManagerWindows(bool bMappedOnly)
{
    std::set<Window> setShown;
    std::vector<unsigned long> vecCheck = CardinalsProperty(m_root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (vecCheck.empty())
        return setShown;
    unsigned long nMask = GetIdMask();
    std::vector<unsigned long> vecListed = CardinalsProperty(m_root, "_NET_CLIENT_LIST", XA_WINDOW);
    std::set<Window> setListed(vecListed.begin(), vecListed.end());
    for (Window child : Children(m_root)) {
        std::vector<Window> vecClients;
        AddClientsInside(child, setListed, vecClients);
        // Ids made by one client share the bits outside the mask: with a mask of 0x1fffff,
        // 0x400001 and 0x400007 both leave 0x400000 and so have the same maker. The mapping is
        // asked last, as it costs another round trip.
        if ((child & ~nMask) == (vecCheck[0] & ~nMask) && vecClients.empty() && (!bMappedOnly || IsMappedNow(child)))
            setShown.insert(child);
    }
    return setShown;
}

std::vector<Window> CXSession::StackedTopFirst(const std::vector<Window>& vecWindows)
{
    std::vector<Window> vecStacked;
    std::vector<Window> vecAll = Stacking();
    for (auto it = vecAll.rbegin(); it != vecAll.rend(); ++it) {
        // The walk goes over the stacking, not the given list, so a window given twice comes out
        // once, and the result is shorter than the list when some are not shown.
        if (std::find(vecWindows.begin(), vecWindows.end(), *it) != vecWindows.end() && IsShown(*it))
            vecStacked.push_back(*it);
    }
    return vecStacked;
}

Window CXSession::TopWindow()
{
    std::vector<Window> vecStacking = Stacking();
    for (auto it = vecStacking.rbegin(); it != vecStacking.rend(); ++it) {
        XWindowAttributes attributes = {};
        // The stacking still holds the manager's own windows; under an EWMH manager IsShown drops
        // those it does not list as clients.
        if (::XGetWindowAttributes(m_pDisplay, *it, &attributes) && !attributes.override_redirect && IsShown(*it))
            return *it;
    }
    return None;
}

Window CXSession::ActiveWindow()
{
    if (HasWindowManager()) {
        std::vector<unsigned long> vecActive = CardinalsProperty(m_root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return vecActive.empty() ? None : vecActive.front();
    }
    Window focus = None;
    int nRevert = 0;
    ::XGetInputFocus(m_pDisplay, &focus, &nRevert);
    // This may be PointerRoot or None instead of a window, so compare it before using it in a
    // request.
    return focus;
}

void CXSession::Drain()
{
    // XPending also sends buffered requests and reads what has arrived. Events other than ping
    // answers are dropped: their only use is to end the poll in WaitFor.
    while (::XPending(m_pDisplay)) {
        XEvent event;
        ::XNextEvent(m_pDisplay, &event);
        if (event.type == ClientMessage && event.xclient.message_type == GetAtom("WM_PROTOCOLS") &&
            static_cast<Atom>(event.xclient.data.l[0]) == GetAtom("_NET_WM_PING"))
            m_setPongs.insert(static_cast<unsigned long>(event.xclient.data.l[1]));
    }
}

bool CXSession::WaitFor(const std::function<bool()>& fnCondition, std::chrono::milliseconds deadline)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        Drain();
        // Called again and again, so the condition must bear repetition. Its own queries can move
        // events from the socket into Xlib's queue, where poll does not see them; the look
        // interval bounds the delay this causes.
        if (fnCondition())
            return true;
        auto now = std::chrono::steady_clock::now();
        // One last look, so that a change that came during the final wait still counts.
        if (now >= end)
            return fnCondition();
        // Look again when the server tells of a change, at the latest after
        // a short while (not every change is an event to this client).
        pollfd fd = {ConnectionNumber(m_pDisplay), POLLIN, 0};
        // With 120 ms left this waits at most 50, with 20 left at most 20. The result of poll does
        // not matter: event, timeout or signal, the loop looks again.
        int nWaitMs = static_cast<int>(
            std::min<long long>(kLookIntervalMs, std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()));
        ::poll(&fd, 1, nWaitMs);
    }
}

bool CXSession::Ping(Window window, std::chrono::milliseconds deadline)
{
    // The first serial is 65537 and each ping takes the next, so a late answer to a ping that
    // timed out is not taken for this one's.
    unsigned long nSerial = ++m_nPingSerial + 0x10000;
    // The timestamp is the serial, which the answer gives back.
    SendProtocol(window, "_NET_WM_PING", static_cast<long>(nSerial), static_cast<long>(window));
    return WaitFor([&] { return m_setPongs.count(nSerial) > 0; }, deadline);
}

// XSelectInput replaces this connection's whole mask on the window. Not for the root: that would
// drop the SubstructureNotifyMask through which ping answers arrive.
void CXSession::Watch(Window window)
{
    ::XSelectInput(m_pDisplay, window, PropertyChangeMask | StructureNotifyMask);
    ::XFlush(m_pDisplay);
}

// The event names the window but is delivered to the root, where a manager listens by its
// SubstructureRedirectMask. It is only flushed, so the manager has not acted yet on return: wait
// for the effect.
void CXSession::SendToRoot(Window window, const char* pszMessage, long l0, long l1, long l2, long l3)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = GetAtom(pszMessage);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    ::XSendEvent(m_pDisplay, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    ::XFlush(m_pDisplay);
}

// Under a manager the server passes the request on to it instead of restacking a managed window.
// XSync waits for the server, not for the manager.
void CXSession::Raise(Window window)
{
    ::XRaiseWindow(m_pDisplay, window);
    ::XSync(m_pDisplay, False);
}

// Under a window manager, as a pager asks it (source 2): the window
// manager's focus-stealing rules stay out of the tests' way.
bool CXSession::Activate(Window window)
{
    if (HasWindowManager()) {
        SendToRoot(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    } else {
        ::XRaiseWindow(m_pDisplay, window);
        ::XSetInputFocus(m_pDisplay, window, RevertToParent, CurrentTime);
        ::XSync(m_pDisplay, False);
    }
    // Both branches only ask. Focusing a window that is not viewable is an X error, which the
    // handler ignores, so it shows here as a wait that runs out.
    return WaitFor([&] { return ActiveWindow() == window; });
}

void CXSession::Close(Window window)
{
    SendProtocol(window, "WM_DELETE_WINDOW", CurrentTime);
}

// With NoEventMask the event goes to the client that created the window, whatever events it
// selected. Whether the window lists the protocol in WM_PROTOCOLS is not checked, and on return
// the program may not have read the message yet.
void CXSession::SendProtocol(Window window, const char* pszProtocol, long l1, long l2)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = GetAtom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(GetAtom(pszProtocol));
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    ::XSendEvent(m_pDisplay, window, False, NoEventMask, &event);
    ::XSync(m_pDisplay, False);
}
