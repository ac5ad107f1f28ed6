#include "TestWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <stdexcept>

#include "XSession.h"

namespace {

void Require(bool bCondition, const std::string& strWhat)
{
    if (!bCondition)
        throw std::runtime_error(strWhat);
}

// The instance part of WM_CLASS, empty when the window has none. Xlib allocates both strings, so
// both are freed once the name is copied.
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
Window FindByInstance(Window wnd, const std::string& strInstance)
{
    Display* pDisplay = Session().GetDisplay();
    Window wndRoot = 0, wndParent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    // A failed query counts as nothing found below this window, and the caller goes on with the
    // next sibling.
    if (!::XQueryTree(pDisplay, wnd, &wndRoot, &wndParent, &pChildren, &nChildren))
        return 0;
    Window wndFound = 0;
    // Depth first, ending at the first match. A window manager may have put the client inside a
    // frame, so a child that does not match is searched in its turn.
    for (unsigned i = 0; i < nChildren && !wndFound; ++i) {
        if (Instance(pDisplay, pChildren[i]) == strInstance && !Session().WmName(pChildren[i]).empty())
            wndFound = pChildren[i];
        else
            wndFound = FindByInstance(pChildren[i], strInstance);
    }
    if (pChildren)
        ::XFree(pChildren);
    return wndFound;
}

// Mapped and, under a window manager, taken on in the normal state.
bool IsOnScreen(Window wnd)
{
    CXSession& session = Session();
    // With no window manager nobody sets WM_STATE, so the map state alone has to do.
    return session.HasWindowManager() ? session.IsManaged(wnd) && session.WmState(wnd) == NormalState && session.IsMappedNow(wnd)
                                      : session.IsMappedNow(wnd);
}

}   // namespace

// A null name makes Xlib take the display from the DISPLAY variable. When the open fails the
// constructor throws, so the destructor never gets a null display to close.
CConnection::CConnection() : m_pDisplay(::XOpenDisplay(nullptr))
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

CEventRecorder::CEventRecorder(const std::vector<Window>& vecWindows, long nMask)
{
    for (Window wnd : vecWindows)
        ::XSelectInput(*m_connection, wnd, nMask);
    ::XSync(*m_connection, False);
}

void CEventRecorder::ReadEvents(const std::function<void(const XEvent&)>& fnEach)
{
    ::XSync(*m_connection, False);
    while (::XPending(*m_connection)) {
        XEvent event;
        ::XNextEvent(*m_connection, &event);
        fnEach(event);
    }
}

CFocusRecorder::CFocusRecorder(const std::vector<Window>& vecWindows) : CEventRecorder(vecWindows, FocusChangeMask)
{}

std::vector<Window> CFocusRecorder::Focused()
{
    ReadEvents([this](const XEvent& event) {
        // The focus on the window itself, not on a window inside it.
        if (event.type == FocusIn && event.xfocus.detail != NotifyInferior && event.xfocus.detail <= NotifyNonlinear)
            m_vecFocused.push_back(event.xfocus.window);
    });
    return m_vecFocused;
}

CViewRecorder::CViewRecorder(const std::vector<Window>& vecWindows) : CEventRecorder(vecWindows, VisibilityChangeMask)
{}

std::set<Window> CViewRecorder::Viewed()
{
    ReadEvents([this](const XEvent& event) {
        if (event.type == VisibilityNotify)
            m_setViewed.insert(event.xvisibility.window);
    });
    return m_setViewed;
}

Window CTestWindows::Create(const std::string& strTitle)
{
    Window wnd = CreateTitled(strTitle);
    Map(wnd);
    return wnd;
}

std::vector<Window> CTestWindows::Create(const std::vector<std::string>& vecTitles)
{
    std::vector<Window> vecWindows;
    for (const std::string& strTitle : vecTitles) {
        vecWindows.push_back(CreateTitled(strTitle));
        ::XMapWindow(*m_connection, vecWindows.back());
    }
    ::XSync(*m_connection, False);
    // On two cores beside two spinning loops, another entry running beside,
    // awesome had 100 up in 11.5 s at most, fluxbox in 2.2 s (three runs
    // each); awesome took longer than this once only with three entries at
    // a time on those cores.
    Require(Session().WaitFor([&] { return std::all_of(vecWindows.begin(), vecWindows.end(), IsOnScreen); }, std::chrono::seconds(60)),
            "test windows did not all come on screen");
    return vecWindows;
}

Window CTestWindows::CreateTransient(Window wndParent, const std::string& strTitle)
{
    // The title and the transient hint are set before the map, so that a window manager finds them
    // when it takes the window on.
    Window wnd = CreateTitled(strTitle);
    ::XSetTransientForHint(*m_connection, wnd, wndParent);
    Map(wnd);
    return wnd;
}

// The title goes out as bytes with their count, without a closing zero. Nothing is synced after
// the last change, so it may still wait in Xlib's buffer: a caller that does not go on to Map has
// to flush before another connection reads the title.
Window CTestWindows::CreateTitled(const std::string& strTitle)
{
    Display* pDisplay = *m_connection;
    Window wnd = CreateUnmapped();
    ::XChangeProperty(pDisplay, wnd, m_connection.Intern("_NET_WM_NAME"), m_connection.Intern("UTF8_STRING"), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(strTitle.data()), static_cast<int>(strTitle.size()));
    ::XChangeProperty(pDisplay, wnd, XA_WM_NAME, m_connection.Intern("UTF8_STRING"), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(strTitle.data()), static_cast<int>(strTitle.size()));
    return wnd;
}

Window CTestWindows::CreateUnmapped(long nOverrideRedirect, bool bInputOnly)
{
    Display* pDisplay = *m_connection;
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = nOverrideRedirect;
    // An InputOnly window must have border 0 and depth 0, which is the value of CopyFromParent, so
    // one call serves both classes.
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
    // The sync above comes first because the session has its own connection: the window must exist
    // on the server before it is watched from there.
    Session().Watch(wnd);
    return wnd;
}

void CTestWindows::Map(Window wnd)
{
    // XMapWindow only asks. Under a window manager the request is redirected to it, and the window
    // shows when the manager gets to it, hence the wait.
    CXSession& session = Session();
    ::XMapWindow(*m_connection, wnd);
    ::XSync(*m_connection, False);
    Require(session.WaitFor([&] { return IsOnScreen(wnd); }),
            "a test window did not come on screen: WM_STATE " + std::to_string(session.WmState(wnd)) + ", mapped " +
                std::to_string(session.IsMappedNow(wnd)) + ", desktop " + std::to_string(session.Desktop(wnd)) + " of " +
                std::to_string(session.CurrentDesktop()));
}

void CTestWindows::SetState(Window wnd, bool bAdd, const char* pszAtom1, const char* pszAtom2)
{
    CXSession& session = Session();
    // In this message 1 adds and 0 removes, and the last 2 is the source indication of a pager. An
    // absent second atom goes as 0.
    session.SendToRoot(wnd, "_NET_WM_STATE", bAdd ? 1 : 0, m_connection.Intern(pszAtom1), pszAtom2 ? m_connection.Intern(pszAtom2) : 0, 2);
    Require(session.WaitFor([&] {
        std::set<std::string> setState = session.NetWmState(wnd);
        // A set counts 0 or 1, so adding waits for 1 and removing for 0, for both atoms if two are
        // given.
        return setState.count(pszAtom1) == (bAdd ? 1u : 0u) && (!pszAtom2 || setState.count(pszAtom2) == (bAdd ? 1u : 0u));
    }),
            std::string("the window manager did not set ") + pszAtom1);
}

void CTestWindows::MoveToDesktop(Window wnd, long nDesktop)
{
    Session().SendToRoot(wnd, "_NET_WM_DESKTOP", nDesktop, 2);
    Require(Session().WaitFor([&] { return Session().Desktop(wnd) == nDesktop; }), "the window manager did not move a window");
}

void CTestWindows::Minimise(Window wnd)
{
    ::XIconifyWindow(*m_connection, wnd, DefaultScreen(*m_connection));
    ::XFlush(*m_connection);
    // XIconifyWindow sends the root a message that a window manager has to act on; with none
    // running, nobody sets IconicState and this throws.
    Require(Session().WaitFor([&] { return Session().WmState(wnd) == IconicState; }), "the window manager did not minimise a window");
}

namespace {

std::vector<std::string> ProgramArgs(const std::string& strProgram, const std::string& strInstance, const std::vector<std::string>& vecArgs)
{
    // Xt programs take "-name" as the instance part of WM_CLASS, which is what FindByInstance
    // looks for.
    std::vector<std::string> vecAll = {strProgram, "-name", strInstance};
    vecAll.insert(vecAll.end(), vecArgs.begin(), vecArgs.end());
    return vecAll;
}

}   // namespace

CXProgram::CXProgram(const std::string& strProgram, const std::string& strInstance, const std::vector<std::string>& vecArgs,
                     const std::vector<std::string>& vecEnv)
    : m_program(ProgramArgs(strProgram, strInstance, vecArgs), vecEnv)
    , m_wnd(0)
{
    // The search is made anew at each look, since the window may not exist yet or may still lack
    // its title. Should this throw, m_program is already built and its destructor still runs.
    Require(Session().WaitFor([&] {
        m_wnd = FindByInstance(Session().Root(), strInstance);
        return m_wnd && IsOnScreen(m_wnd);
    }),
            strProgram + " did not show its window");
    Session().Watch(m_wnd);
}
