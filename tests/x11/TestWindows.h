#pragma once
// What the tests of the X11 side do on the display besides the desktop under
// test: connections of their own, windows made as another program would,
// real X programs started and stopped, and the focus as it moves.

#include <X11/Xlib.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Program.h"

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

// The events of the windows given (those of the mask) while the object
// lives, on a connection of its own. They come in the server's order: what
// happened before a change the caller has seen is recorded by then.
class CEventRecorder
{
protected:
    CEventRecorder(const std::vector<Window>& vecWindows, long nMask);
    // Each event come since the last call.
    void ReadEvents(const std::function<void(const XEvent&)>& fnEach);

private:
    CConnection m_connection;
};

// The windows among those given that the keyboard focus came to, in the
// order it came to them: once the focus is seen on a window, the windows
// focused before it have all been recorded.
class CFocusRecorder : private CEventRecorder
{
public:
    explicit CFocusRecorder(const std::vector<Window>& vecWindows);
    std::vector<Window> Focused();

private:
    std::vector<Window> m_vecFocused;
};

// The windows among those given that came on screen (viewable, whether
// covered or not: the server tells each a VisibilityNotify then).
class CViewRecorder : private CEventRecorder
{
public:
    explicit CViewRecorder(const std::vector<Window>& vecWindows);
    std::set<Window> Viewed();

private:
    std::set<Window> m_setViewed;
};

// Windows of a program the tests play, on a connection of its own.
class CTestWindows
{
public:
    Display* GetDisplay() const { return *m_connection; }

    // A mapped top-level window with this UTF-8 title as _NET_WM_NAME and
    // WM_NAME, ready once the window manager (if any) has taken it on.
    Window Create(const std::string& strTitle);
    // Many of them, mapped together, ready once all are.
    std::vector<Window> Create(const std::vector<std::string>& vecTitles);
    // An unmapped one, for the caller to give its properties first.
    Window CreateUnmapped(long nOverrideRedirect = 0, bool bInputOnly = false);
    Window CreateTitled(const std::string& strTitle);   // unmapped
    // A titled window transient for another (WM_TRANSIENT_FOR), as a
    // program's dialog is, mapped and ready.
    Window CreateTransient(Window wndParent, const std::string& strTitle);
    void Map(Window wnd);   // and wait until it is on screen

    // Asks the window manager to add or remove _NET_WM_STATE atoms, move to
    // a desktop, minimise; waits until it has done so.
    void SetState(Window wnd, bool bAdd, const char* pszAtom1, const char* pszAtom2 = nullptr);
    void MoveToDesktop(Window wnd, long nDesktop);
    void Minimise(Window wnd);

private:
    CConnection m_connection;
};

// A real X program, started with "-name INSTANCE" and its arguments, ready
// once its window is on screen; killed with the object.
class CXProgram
{
public:
    CXProgram(const std::string& strProgram, const std::string& strInstance, const std::vector<std::string>& vecArgs,
              const std::vector<std::string>& vecEnv = {});

    Window GetWindow() const { return m_wnd; }   // its top-level window with the title
    CProgram& Process() { return m_program; }

private:
    CProgram m_program;
    Window m_wnd;
};
