#pragma once
// The test's own connection to the X server that the programs under test
// share: what a window manager, a pager or xprop would see of their windows,
// and waits on it with a deadline.

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

const std::chrono::milliseconds kDeadline(20000);   // a busy 2-core machine stays far below it

class CXSession
{
public:
    CXSession();
    ~CXSession();
    CXSession(const CXSession&) = delete;
    CXSession& operator=(const CXSession&) = delete;

    Display* GetDisplay() const { return m_pDisplay; }
    Atom GetAtom(const char* pszName) const;
    bool HasWindowManager();

    // Every client window with this title (_NET_WM_NAME, else WM_NAME in
    // whatever encoding), managed, withdrawn or never mapped.
    std::vector<Window> FindClients(const std::string& strTitle);
    std::string Title(Window window);
    std::string TextProperty(Window window, const char* pszProperty);
    std::vector<std::string> TextListProperty(Window window, const char* pszProperty);
    // The type of the property as the server keeps it, e.g. "COMPOUND_TEXT".
    std::string PropertyType(Window window, const char* pszProperty);
    std::vector<unsigned long> CardinalsProperty(Window window, const char* pszProperty, Atom type);
    unsigned long Pid(Window window);

    // On screen: mapped, or under a window manager one of its clients (a
    // minimised window, or one on another desktop, is on screen in this sense).
    bool IsShown(Window window);
    // Withdrawn: unmapped and, under a window manager, no longer managed.
    bool IsWithdrawn(Window window);
    std::set<std::string> NetWmState(Window window);
    long Desktop(Window window);
    // The clients in stacking order, bottom first: _NET_CLIENT_LIST_STACKING
    // under a window manager, else the root's children.
    std::vector<Window> Stacking();
    // The top one of those on screen, leaving out override-redirect windows
    // (menus, tooltips).
    Window TopWindow();
    // The window in front: _NET_ACTIVE_WINDOW, else the input focus.
    Window ActiveWindow();

    // Waits until the condition holds, looking again as the server changes;
    // false when the deadline passed first.
    bool WaitFor(const std::function<bool()>& fnCondition, std::chrono::milliseconds deadline = kDeadline);
    // Asks the program that owns the window a _NET_WM_PING and waits for its
    // answer: the program has by then handled every event it was sent before.
    bool Ping(Window window, std::chrono::milliseconds deadline = kDeadline);
    // Asks the window's program to close it (WM_DELETE_WINDOW).
    void Close(Window window);

private:
    bool GetProperty(Window window, const char* pszProperty, Atom type, std::vector<unsigned char>& vecData,
                     Atom* pActualType = nullptr, int* pFormat = nullptr);
    void Drain();

    Display* m_pDisplay;
    Window m_root;
    unsigned long m_nPingSerial;
    std::set<unsigned long> m_setPongs;
};
