#pragma once
// The tests' own connection to the X server that the programs under test
// share, one per test program: what a window manager, a pager or xprop would
// see of their windows, the few things a user does to them (raise, activate,
// close), and waits on it with a deadline, woken by the server's events.

#include <X11/Xlib.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Program.h"

// The locale in which X programs store text properties as COMPOUND_TEXT.
extern const char kChineseLocale[];

// Where a window is on the screen: its frame's place and size under a
// window manager (the top-level window holding it), its own without one.
struct CFrameGeometry
{
    int nX, nY;
    unsigned nWidth, nHeight;

    bool operator==(const CFrameGeometry& other) const
    {
        return nX == other.nX && nY == other.nY && nWidth == other.nWidth && nHeight == other.nHeight;
    }
    std::string Text() const;   // as X geometry strings go: "WxH+X+Y"
};

class CXSession
{
public:
    CXSession();
    ~CXSession();
    CXSession(const CXSession&) = delete;
    CXSession& operator=(const CXSession&) = delete;

    Display* GetDisplay() const { return m_pDisplay; }
    Window Root() const { return m_root; }
    // The id bits a client chooses; the others name the client.
    unsigned long GetIdMask() const;
    // The root's child that the window is or sits in (a window manager's frame).
    Window TopLevelOf(Window window);
    Atom GetAtom(const char* pszName) const;
    // EWMH: the root names a window that names itself.
    bool HasWindowManager();

    // Every client window (one with a WM_CLASS), managed, withdrawn or never
    // mapped; and those of them with this title (_NET_WM_NAME, else WM_NAME in
    // whatever encoding).
    std::vector<Window> Clients();
    std::vector<Window> FindClients(const std::string& strTitle);
    std::string Title(Window window);
    std::string WmName(Window window);   // the raw WM_NAME bytes
    std::string TextProperty(Window window, const char* pszProperty);
    std::vector<std::string> TextListProperty(Window window, const char* pszProperty);
    // The type of the property as the server keeps it, e.g. "COMPOUND_TEXT".
    std::string PropertyType(Window window, const char* pszProperty);
    bool HasProperty(Window window, const char* pszProperty);
    std::vector<unsigned long> CardinalsProperty(Window window, const char* pszProperty, Atom type);
    unsigned long Pid(Window window);

    // On screen: mapped, or under a window manager one of its clients (a
    // minimised window, or one on another desktop, is on screen in this
    // sense): listed by an EWMH one, in WM_STATE Normal or Iconic under another.
    bool IsShown(Window window);
    // Withdrawn: unmapped and, under a window manager, no longer managed.
    bool IsWithdrawn(Window window);
    bool IsMappedNow(Window window);                   // viewable
    bool IsManaged(Window window);                     // in WM_STATE Normal or Iconic
    long WmState(Window window);                       // -1 when unset
    std::set<std::string> NetWmState(Window window);   // atom names
    long Desktop(Window window);                       // _NET_WM_DESKTOP (0xFFFFFFFF: all of them), -1 when unset
    long CurrentDesktop();                             // -1 without a window manager
    CFrameGeometry FrameGeometry(Window window);
    CFrameGeometry OwnGeometry(Window window);   // the window's, in its parent
    // The raw bytes of a property, for comparing before and after.
    std::vector<unsigned char> RawProperty(Window window, const char* pszProperty);
    // What a failure message says of the window: mapping, WM_STATE,
    // _NET_WM_STATE, desktop and frame.
    std::string Describe(Window window);
    // The clients in the server's stacking order, bottom first: the root's
    // children, a window manager's frames replaced by the clients inside.
    std::vector<Window> Stacking();
    // The window manager's own windows among the root's children that hold
    // no client, mapped (herbstluftwm's frames, its check window): made by
    // the client that made its _NET_SUPPORTING_WM_CHECK window. None without
    // an EWMH window manager.
    std::set<Window> ManagerWindowsShown();
    std::set<Window> ManagerWindows(bool bMappedOnly = false);   // the same, mapped or not
    // Those of the given windows that are shown, in their stacking order, top first.
    std::vector<Window> StackedTopFirst(const std::vector<Window>& vecWindows);
    // The top one of those on screen, leaving out override-redirect windows
    // (menus, tooltips).
    Window TopWindow();
    // The window in front: _NET_ACTIVE_WINDOW, else the input focus.
    Window ActiveWindow();

    // Gives the keyboard to the window as the user would by clicking it: a
    // window manager raises it too; without one it is raised here. False
    // when it did not come to the front by the deadline.
    bool Activate(Window window);
    void Raise(Window window);

    // From now on, changes of the window's properties and mapping wake WaitFor.
    void Watch(Window window);
    // Waits until the condition holds, looking again as the server changes;
    // false when the deadline passed first.
    bool WaitFor(const std::function<bool()>& fnCondition, std::chrono::milliseconds deadline = kDeadline);
    // Asks the program that owns the window a _NET_WM_PING and waits for its
    // answer: the program has by then handled every event it was sent before.
    bool Ping(Window window, std::chrono::milliseconds deadline = kDeadline);
    // Asks the window's program to close it (WM_DELETE_WINDOW).
    void Close(Window window);
    // A client message to the root about the window, as a pager sends it.
    void SendToRoot(Window window, const char* pszMessage, long l0, long l1 = 0, long l2 = 0, long l3 = 0);

private:
    bool GetProperty(Window window, const char* pszProperty, Atom type, std::vector<unsigned char>& vecData, Atom* pActualType = nullptr,
                     int* pFormat = nullptr);
    void Drain();
    std::vector<Window> Children(Window window);
    // The window when it is in WM_STATE or listed as a client (openbox sets
    // no WM_STATE on a window on a desktop not shown), else those inside it.
    void AddClientsInside(Window window, const std::set<Window>& setListed, std::vector<Window>& vecClients);
    // A WM_PROTOCOLS message to the window's program.
    void SendProtocol(Window window, const char* pszProtocol, long l1, long l2 = 0);

    Display* m_pDisplay;
    Window m_root;
    unsigned long m_nPingSerial;
    std::set<unsigned long> m_setPongs;
};

// The test program's session, made at first use.
CXSession& Session();
