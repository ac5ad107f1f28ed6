/*
 * Gives the tests a view of the X display and the means to act on it. State is read on one
 * connection, the one from Observer(), while windows and focus recorders have connections of their
 * own; a request must therefore be flushed or synced there before its effect can be seen here. The
 * usual path is to send a request, then let WaitUntil check a condition built from the property
 * readers, and have Require throw when time runs out. Where a window manager runs, its properties
 * are the source for stacking and activation; otherwise the server is asked directly.
 */
#include "X11TestDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

extern char** environ;

namespace {

// A look at least this often, for changes that no watched window reports.
const int kLookIntervalMs = 50;

// The connection the tests read the server's answers on and watch it with.
Display* Observer()
{
    // Opened at the first call and shared by the later ones. Should the open throw, the static
    // stays unbuilt and the next call tries again. The root's selection reports the properties a
    // window manager sets there and the changes among the root's children.
    static CConnection s_observer;
    static bool s_bWatching = false;
    if (!s_bWatching) {
        ::XSelectInput(*s_observer, DefaultRootWindow(*s_observer), PropertyChangeMask | SubstructureNotifyMask);
        s_bWatching = true;
    }
    return *s_observer;
}

// The 32-bit values of a property. Empty stands for a missing property, another type or format,
// and a window that is gone alike, so callers need no error path. At most 1 << 16 values are read.
std::vector<unsigned long> Cardinals(Window wnd, const char* pszName, Atom type)
{
    Display* pDisplay = Observer();
    Atom actualType = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    std::vector<unsigned long> vecValues;
    if (::XGetWindowProperty(pDisplay, wnd, ::XInternAtom(pDisplay, pszName, False), 0, 1 << 16, False, type, &actualType,
                             &nFormat, &nItems, &nAfter, &pData) == Success && pData) {
        if (nFormat == 32) {
            // Xlib hands format 32 data over as longs, 8 bytes each on a 64-bit Linux, so reading
            // them as 32-bit integers would give wrong values.
            const unsigned long* pValues = reinterpret_cast<const unsigned long*>(pData);
            vecValues.assign(pValues, pValues + nItems);
        }
        ::XFree(pData);
    }
    return vecValues;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;   // windows of the tests' programs close under their feet
}

// Built before main, so the handler is in place before a test runs; Xlib's default one would end
// the process. It holds for all connections of the process until another XSetErrorHandler call
// replaces it.
struct CErrorsIgnored
{
    CErrorsIgnored() { ::XSetErrorHandler(IgnoreErrors); }
} s_errorsIgnored;

// Requests to a window manager go to the root, with the masks it listens on there; the window
// meant is named inside the event. The fifth data value stays 0. The flush sends the message
// without waiting for an answer.
void SendToRoot(Display* pDisplay, Window wnd, const char* pszMessage, long l0, long l1 = 0, long l2 = 0, long l3 = 0)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = wnd;
    event.xclient.message_type = ::XInternAtom(pDisplay, pszMessage, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    ::XSendEvent(pDisplay, DefaultRootWindow(pDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    ::XFlush(pDisplay);
}

void Require(bool bCondition, const std::string& strWhat)
{
    if (!bCondition)
        throw std::runtime_error(strWhat);
}

std::string Instance(Display* pDisplay, Window wnd)
{
    XClassHint hint = {};
    std::string strInstance;
    if (::XGetClassHint(pDisplay, wnd, &hint)) {
        strInstance = hint.res_name ? hint.res_name : "";
        ::XFree(hint.res_name);
        ::XFree(hint.res_class);
    }
    return strInstance;
}

// The top-level window of the program with this instance name: the one with
// a title (Xt programs give the name to more than one window).
Window FindByInstance(Display* pDisplay, Window wnd, const std::string& strInstance)
{
    Window wndRoot = 0, wndParent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    // A window that closed since its parent was listed fails here and counts as holding no match.
    if (!::XQueryTree(pDisplay, wnd, &wndRoot, &wndParent, &pChildren, &nChildren))
        return 0;
    Window wndFound = 0;
    // Depth first, until the first match. With a frame in between, the client is found at the
    // second level: root, frame, client.
    for (unsigned i = 0; i < nChildren && !wndFound; ++i) {
        if (Instance(pDisplay, pChildren[i]) == strInstance && !WmName(pChildren[i]).empty())
            wndFound = pChildren[i];
        else
            wndFound = FindByInstance(pDisplay, pChildren[i], strInstance);
    }
    if (pChildren)
        ::XFree(pChildren);
    return wndFound;
}

bool IsOnScreen(Window wnd)
{
    // WM_STATE may turn Normal before the window is mapped, as CLateMappingWm has it, so the map
    // state is asked as well.
    return HasWindowManager() ? IsManaged(wnd) && WmState(wnd) == NormalState && IsMappedNow(wnd) : IsMappedNow(wnd);
}

}  // namespace

CConnection::CConnection()
    : m_pDisplay(::XOpenDisplay(nullptr))
{
    Require(m_pDisplay != nullptr, "no X display: run the tests through x11-run.sh");
}

CConnection::~CConnection()
{
    ::XCloseDisplay(m_pDisplay);
}

Atom CConnection::Intern(const char* pszName) const
{
    return ::XInternAtom(m_pDisplay, pszName, False);
}

// Checks the condition, then sleeps until an event or the next look. Even a timeout of 0 gives two
// checks, the second one at the deadline, so a change that comes during the last sleep still
// counts.
bool WaitUntil(const std::function<bool()>& fnCondition, int nTimeoutMs)
{
    Display* pDisplay = Observer();
    // The steady clock does not jump when the system time is set.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;) {
        if (fnCondition())
            return true;
        std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return fnCondition();
        // The events only serve to end the sleep, and their content is dropped. They have to be
        // taken out, or they would pile up in Xlib's queue. If one arrives between the check and
        // this loop, its change is seen at the next look.
        while (::XPending(pDisplay)) {
            XEvent event;
            ::XNextEvent(pDisplay, &event);
        }
        // Rounded down, so 0.4 ms left gives 0; the 1 added below keeps poll from returning at
        // once in a busy loop. With 30 ms left it sleeps 31 at most, with 2000 left 50.
        long nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd fd = {ConnectionNumber(pDisplay), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(std::min<long>(nLeft + 1, kLookIntervalMs)));
    }
}

// XSelectInput replaces this connection's earlier mask for the window. Calling this on the root
// would thus lose the SubstructureNotifyMask that Observer() selected.
void Watch(Window wnd)
{
    ::XSelectInput(Observer(), wnd, PropertyChangeMask | StructureNotifyMask);
    ::XFlush(Observer());
}

CFocusRecorder::CFocusRecorder(const std::vector<Window>& vecWindows)
{
    for (Window wnd : vecWindows)
        ::XSelectInput(*m_connection, wnd, FocusChangeMask);
    ::XSync(*m_connection, False);
}

// The sync fetches what the server has sent so far. The list is kept between calls, so each result
// starts with the windows of the earlier ones.
std::vector<Window> CFocusRecorder::Focused()
{
    ::XSync(*m_connection, False);
    while (::XPending(*m_connection)) {
        XEvent event;
        ::XNextEvent(*m_connection, &event);
        // The focus on the window itself, not on a window inside it.
        if (event.type == FocusIn && event.xfocus.detail != NotifyInferior && event.xfocus.detail <= NotifyNonlinear)
            m_vecFocused.push_back(event.xfocus.window);
    }
    return m_vecFocused;
}

bool HasWindowManager()
{
    Window wndRoot = DefaultRootWindow(Observer());
    // The root names a window, and that window must name itself: if the root says 0x400001, the
    // property on 0x400001 must say so too. A manager that has died may leave the root's property
    // behind, but its window is gone, the second read is empty and the answer is no.
    std::vector<unsigned long> vecCheck = Cardinals(wndRoot, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !vecCheck.empty() && Cardinals(vecCheck[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == vecCheck;
}

// The bytes of WM_NAME as they stand, with no conversion from their encoding; _NET_WM_NAME is not
// looked at. Empty when there is no name.
std::string WmName(Window wnd)
{
    XTextProperty property = {};
    std::string strName;
    if (::XGetWMName(Observer(), wnd, &property) && property.value) {
        strName.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        ::XFree(property.value);
    }
    return strName;
}

std::set<std::string> NetWmState(Window wnd)
{
    std::set<std::string> setNames;
    for (unsigned long atom : Cardinals(wnd, "_NET_WM_STATE", XA_ATOM)) {
        char* pszName = ::XGetAtomName(Observer(), atom);
        if (pszName) {
            setNames.insert(pszName);
            ::XFree(pszName);
        }
    }
    return setNames;
}

long NetWmDesktop(Window wnd)
{
    std::vector<unsigned long> vecDesktop = Cardinals(wnd, "_NET_WM_DESKTOP", XA_CARDINAL);
    // -2 means that the property is missing. A window on all desktops has 0xFFFFFFFF, which the
    // unsigned cast keeps at 4294967295 where long has 64 bits, even if Xlib extended the sign;
    // comparing with -1 would fail there.
    return vecDesktop.empty() ? -2 : static_cast<long>(static_cast<std::uint32_t>(vecDesktop[0]));
}

long WmState(Window wnd)
{
    // The property's type is WM_STATE itself, so any type is accepted. Its first value is the
    // state; -1 for a missing one differs from WithdrawnState, which is 0.
    std::vector<unsigned long> vecState = Cardinals(wnd, "WM_STATE", AnyPropertyType);
    return vecState.empty() ? -1 : static_cast<long>(vecState[0]);
}

long CurrentDesktop()
{
    std::vector<unsigned long> vecDesktop = Cardinals(DefaultRootWindow(Observer()), "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    return vecDesktop.empty() ? -1 : static_cast<long>(vecDesktop[0]);
}

bool IsMappedNow(Window wnd)
{
    XWindowAttributes attributes;
    // IsViewable asks that the ancestors be mapped too, so a client mapped inside an unmapped
    // frame does not count.
    return ::XGetWindowAttributes(Observer(), wnd, &attributes) && attributes.map_state == IsViewable;
}

// A minimised window is managed too; a withdrawn one and one without WM_STATE are not.
bool IsManaged(Window wnd)
{
    long nState = WmState(wnd);
    return nState == NormalState || nState == IconicState;
}

// A length of 0 fetches no data, only the type, which is None for a missing property. It also
// keeps its initial None when the call fails, as for a window that is gone.
bool HasProperty(Window wnd, const char* pszName)
{
    Display* pDisplay = Observer();
    Atom actualType = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    ::XGetWindowProperty(pDisplay, wnd, ::XInternAtom(pDisplay, pszName, False), 0, 0, False, AnyPropertyType, &actualType,
                         &nFormat, &nItems, &nAfter, &pData);
    if (pData)
        ::XFree(pData);
    return actualType != None;
}

std::vector<Window> ClientsTopFirst()
{
    Display* pDisplay = Observer();
    std::vector<Window> vecWindows;
    if (HasWindowManager()) {
        // The list runs from bottom to top, and inserting at the front turns it round: A, B, C
        // becomes C, B, A.
        for (unsigned long wnd : Cardinals(DefaultRootWindow(pDisplay), "_NET_CLIENT_LIST_STACKING", XA_WINDOW))
            vecWindows.insert(vecWindows.begin(), wnd);
        return vecWindows;
    }
    Window wndRoot = 0, wndParent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    if (::XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &wndRoot, &wndParent, &pChildren, &nChildren)) {
        // The server lists children from bottom to top as well, so this counts down: with 3
        // children i is 2, 1, 0, and with none the body is not entered. Unlike the manager's list,
        // which is taken whole, this one leaves out windows that are not viewable.
        for (unsigned i = nChildren; i-- > 0;) {
            if (IsMappedNow(pChildren[i]))
                vecWindows.push_back(pChildren[i]);
        }
        ::XFree(pChildren);
    }
    return vecWindows;
}

Window ActiveWindow()
{
    if (HasWindowManager()) {
        std::vector<unsigned long> vecActive = Cardinals(DefaultRootWindow(Observer()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return vecActive.empty() ? 0 : vecActive[0];
    }
    // With no manager the input focus stands in. It may be None (0) or PointerRoot (1), neither of
    // which is a window.
    Window wndFocus = 0;
    int nRevert = 0;
    ::XGetInputFocus(Observer(), &wndFocus, &nRevert);
    return wndFocus;
}

// The order comes from ClientsTopFirst, not from the argument: asked for A and B while the stack
// is C, B, A, it gives B, A. A window not in the stack is left out, so the result can be shorter
// than the argument.
std::vector<Window> InStackingOrder(const std::vector<Window>& vecWindows)
{
    std::vector<Window> vecOrdered;
    for (Window wnd : ClientsTopFirst()) {
        if (std::find(vecWindows.begin(), vecWindows.end(), wnd) != vecWindows.end())
            vecOrdered.push_back(wnd);
    }
    return vecOrdered;
}

CTestWindows::CTestWindows()
{
}

Window CTestWindows::Create(const std::string& strTitle)
{
    Display* pDisplay = *m_connection;
    Window wnd = CreateUnmapped();
    ::XChangeProperty(pDisplay, wnd, m_connection.Intern("_NET_WM_NAME"), m_connection.Intern("UTF8_STRING"), 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(strTitle.data()), static_cast<int>(strTitle.size()));
    ::XChangeProperty(pDisplay, wnd, XA_WM_NAME, m_connection.Intern("UTF8_STRING"), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(strTitle.data()), static_cast<int>(strTitle.size()));
    // Mapped last, so that the window already has both titles when a window manager takes it on.
    Map(wnd);
    return wnd;
}

Window CTestWindows::CreateUnmapped(long nOverrideRedirect, bool bInputOnly)
{
    Display* pDisplay = *m_connection;
    XSetWindowAttributes attributes = {};
    // A window manager leaves an override-redirect window alone and sets no WM_STATE on it. Map
    // would wait for that in vain under a manager, so a caller has to map such a window itself.
    attributes.override_redirect = nOverrideRedirect;
    Window wnd = ::XCreateWindow(pDisplay, DefaultRootWindow(pDisplay), 10, 10, 200, 100, 0, CopyFromParent,
                                 bInputOnly ? InputOnly : InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    // Placed where the program asks, as xterm -geometry does: a window
    // manager gives it back there, not where its placement policy would.
    XSizeHints hints = {};
    hints.flags = USPosition | USSize;
    hints.x = 10;
    hints.y = 10;
    hints.width = 200;
    hints.height = 100;
    ::XSetWMNormalHints(pDisplay, wnd, &hints);
    ::XSync(pDisplay, False);
    // Watched from the observer's connection, so the sync above must first have made the window
    // known to the server.
    Watch(wnd);
    return wnd;
}

void CTestWindows::Map(Window wnd)
{
    ::XMapWindow(*m_connection, wnd);
    ::XSync(*m_connection, False);
    Require(WaitUntil([&] { return IsOnScreen(wnd); }), "a test window did not come on screen: WM_STATE " +
                                                            std::to_string(WmState(wnd)) + ", mapped " + std::to_string(IsMappedNow(wnd)) +
                                                            ", managed " + std::to_string(IsManaged(wnd)) + ", desktop " + std::to_string(NetWmDesktop(wnd)) + " of " + std::to_string(CurrentDesktop()));
}

void CTestWindows::SetState(Window wnd, bool bAdd, const char* pszAtom1, const char* pszAtom2)
{
    // 1 adds and 0 removes; the closing 2 is the source indication of a pager.
    SendToRoot(*m_connection, wnd, "_NET_WM_STATE", bAdd ? 1 : 0, m_connection.Intern(pszAtom1),
               pszAtom2 ? m_connection.Intern(pszAtom2) : 0, 2);
    Require(WaitUntil([&] {
                std::set<std::string> setState = NetWmState(wnd);
                return setState.count(pszAtom1) == (bAdd ? 1u : 0u) && (!pszAtom2 || setState.count(pszAtom2) == (bAdd ? 1u : 0u));
            }),
            std::string("the window manager did not set ") + pszAtom1);
}

void CTestWindows::MoveToDesktop(Window wnd, long nDesktop)
{
    SendToRoot(*m_connection, wnd, "_NET_WM_DESKTOP", nDesktop, 2);
    // For all desktops the caller has to give 0xFFFFFFFF, the form in which NetWmDesktop returns
    // it.
    Require(WaitUntil([&] { return NetWmDesktop(wnd) == nDesktop; }), "the window manager did not move a window");
}

void CTestWindows::Minimise(Window wnd)
{
    ::XIconifyWindow(*m_connection, wnd, DefaultScreen(*m_connection));
    ::XFlush(*m_connection);
    Require(WaitUntil([&] { return WmState(wnd) == IconicState; }), "the window manager did not minimise a window");
}

void CTestWindows::Activate(Window wnd)
{
    // The 2 says that a pager asks, and CurrentTime stands where a real event's time would go.
    SendToRoot(*m_connection, wnd, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    // Without a window manager nobody acts on the message, and this passes only if the window has
    // the focus anyway.
    Require(WaitUntil([&] { return ActiveWindow() == wnd; }), "the window manager did not activate a window");
}

CXProgram::CXProgram(const std::string& strProgram, const std::string& strInstance, const std::vector<std::string>& vecArgs)
    : m_pid(0), m_wnd(0), m_bStopped(false)
{
    std::vector<std::string> vecAll = {strProgram, "-name", strInstance};
    vecAll.insert(vecAll.end(), vecArgs.begin(), vecArgs.end());
    // These pointers lead into the strings of vecAll, which must stay alive and unchanged until
    // the spawn. The null pointer ends the list.
    std::vector<char*> vecArgv;
    for (const std::string& strArg : vecAll)
        vecArgv.push_back(const_cast<char*>(strArg.c_str()));
    vecArgv.push_back(nullptr);
    // Looks the program up in PATH and hands on this process's environment, DISPLAY included. It
    // returns an error number, 0 for success, and does not set errno.
    Require(::posix_spawnp(&m_pid, vecArgv[0], nullptr, nullptr, vecArgv.data(), environ) == 0, "cannot start " + strProgram);
    Display* pDisplay = Observer();
    Require(WaitUntil([&] {
                // Searched again at each look: the window may not exist yet, or not have its
                // title.
                m_wnd = FindByInstance(pDisplay, DefaultRootWindow(pDisplay), strInstance);
                return m_wnd && IsOnScreen(m_wnd);
            }),
            strProgram + " did not show its window");
    Watch(m_wnd);
}

// SIGKILL cannot be caught, so waitpid returns; it also reaps the child, which would otherwise
// stay a zombie. Until then the pid cannot go to another process, so the signals have to come
// first.
CXProgram::~CXProgram()
{
    if (m_bStopped)
        ::kill(m_pid, SIGCONT);
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

// SIGSTOP cannot be caught either. The program keeps its X connection and its windows but answers
// nothing until Continue. Without WUNTRACED, waitpid would wait for its end instead.
void CXProgram::Stop()
{
    ::kill(m_pid, SIGSTOP);
    m_bStopped = true;
    int nStatus = 0;
    ::waitpid(m_pid, &nStatus, WUNTRACED);   // returns once it is stopped
}

void CXProgram::Continue()
{
    ::kill(m_pid, SIGCONT);
    m_bStopped = false;
}
