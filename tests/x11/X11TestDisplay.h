#pragma once
// What the tests of the X11 side stand on: connections to the test's own X
// server (x11-run.sh starts one per test program), windows made as another
// program would, real X programs started and stopped, the server's view of a
// window read independently of the desktop under test, and waiting for a
// condition with a deadline, woken by the server's events.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "x11/X11Desktop.h"

// One client connection; closed with the object.
class CConnection
{
public:
    CConnection();
    ~CConnection();
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    Display* operator*() const { return m_pDisplay; }
    Atom Intern(const char* pszName) const;

private:
    Display* m_pDisplay;
};

// The desktop under test, with the message box the application would show
// recorded instead.
class CTestDesktop : public CX11Desktop
{
public:
    explicit CTestDesktop(Display* pDisplay) : CX11Desktop(pDisplay) {}
    void ShowMessage(const char* pszText) override { m_vecMessages.push_back(pszText); }

    std::vector<std::string> m_vecMessages;
};

// Waits until the condition holds or the deadline has passed; between two
// looks it sleeps on the watching connection until the server reports a
// change of any window the tests watch (or a short time, for changes no event
// reports). The result is the condition's last answer.
bool WaitUntil(const std::function<bool()>& fnCondition, int nTimeoutMs = 15000);
// From now on, changes of the window's properties and mapping wake WaitUntil.
void Watch(Window wnd);

// The windows among those given that the keyboard focus came to while the
// object lived, in the order it came to them, on a connection of its own.
// Focus events come in the server's order: once the focus is seen on a
// window, the windows focused before it have all been recorded.
class CFocusRecorder
{
public:
    explicit CFocusRecorder(const std::vector<Window>& vecWindows);
    std::vector<Window> Focused();

private:
    CConnection m_connection;
    std::vector<Window> m_vecFocused;
};

// The server's answers, on a connection of the tests' own.
bool HasWindowManager();
std::string WmName(Window wnd);               // the raw WM_NAME bytes
std::set<std::string> NetWmState(Window wnd);  // atom names
long NetWmDesktop(Window wnd);                 // -2 when unset
long WmState(Window wnd);                      // -1 when unset
long CurrentDesktop();                         // -1 without a window manager
bool IsMappedNow(Window wnd);
bool IsManaged(Window wnd);                    // in WM_STATE Normal or Iconic
bool HasProperty(Window wnd, const char* pszName);
std::vector<Window> ClientsTopFirst();         // managed clients, or the root's mapped children
Window ActiveWindow();                         // _NET_ACTIVE_WINDOW, or the input focus
// The given windows in the order the stacking has them, top first.
std::vector<Window> InStackingOrder(const std::vector<Window>& vecWindows);

// Windows of a program the tests play, on a connection of its own.
class CTestWindows
{
public:
    CTestWindows();
    Display* GetDisplay() const { return *m_connection; }

    // A mapped top-level window with this UTF-8 title as _NET_WM_NAME and
    // WM_NAME, ready once the window manager (if any) has taken it on.
    Window Create(const std::string& strTitle);
    // An unmapped one, for the caller to give its properties first.
    Window CreateUnmapped(long nOverrideRedirect = 0, bool bInputOnly = false);
    void Map(Window wnd);   // and wait until it is on screen

    // Asks the window manager to add or remove _NET_WM_STATE atoms, move to
    // a desktop, minimise; waits until it has done so.
    void SetState(Window wnd, bool bAdd, const char* pszAtom1, const char* pszAtom2 = nullptr);
    void MoveToDesktop(Window wnd, long nDesktop);
    void Minimise(Window wnd);
    void Activate(Window wnd);

private:
    CConnection m_connection;
};

// A real X program, started with "-name INSTANCE" and its arguments, ready
// once its window is on screen; killed with the object.
class CXProgram
{
public:
    CXProgram(const std::string& strProgram, const std::string& strInstance, const std::vector<std::string>& vecArgs);
    ~CXProgram();

    Window GetWindow() const { return m_wnd; }   // its top-level window with the title
    pid_t GetPid() const { return m_pid; }
    void Stop();
    void Continue();

private:
    pid_t m_pid;
    Window m_wnd;
    bool m_bStopped;
};
