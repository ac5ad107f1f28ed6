#pragma once
// A simulated desktop that behaves as the real window system does where the
// hiding logic leans on it: a Z-order with a topmost band, owned windows kept
// above their owners, activation that raises and passes over disabled
// windows, programs that raise their windows again late after being shown,
// windows of several threads that may stop answering or vanish, a clock, a
// hotkey table and a record of message boxes.
//
// A show command left with a thread (ShowWindowAsync) is carried out when
// time passes (Wait): each thread that answers carries out one of its
// commands a millisecond, in the order given, the threads side by side. On
// X11 the server carries it out at once.
//
// Where the platforms differ: on Windows, SW_HIDE moves the window neither in
// the Z-order nor, from another program, out of activation; so a topmost
// window hidden (a tooltip) stays where it stood, above the dialog when it
// was made after it. Wine raises a window that it hides, and hiding the
// active window activates the next. SW_SHOWNORMAL restores and activates;
// SW_SHOWNA shows the window in the state it had, raised, not activated.

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hiding/Desktop.h"

// Wine raises a window that it hides. On X11 a press withdraws and maps
// windows: the walk has only the windows on screen and those a press
// withdrew, a window comes back in the size it had (minimised, maximised),
// not in its normal size, and a program never keeps a press waiting (the
// server carries requests out), so no thread there stops answering.
enum class SimPlatform
{
    Windows,
    Wine,
    X11
};
enum class SimSize
{
    Normal,
    Minimised,
    Maximised
};

inline const char* SimPlatformName(SimPlatform platform)
{
    return platform == SimPlatform::Windows ? "Windows" : platform == SimPlatform::Wine ? "Wine" : "X11";
}

struct SimWindowSpec
{
    std::string strTitle;
    ThreadId thread = 2;   // another program's; the dialog's is CSimDesktop::kDialogThread
    bool bVisible = true;
    bool bTopmost = false;
    SimSize size = SimSize::Normal;
    WindowHandle hOwner = 0;   // an owned window stays above its owner
    bool bDisabled = false;    // never activated in another's place
    // Raises itself once more a while after each time it is shown or
    // activated, when time passes (winefile under Wine).
    bool bRaisesLate = false;
    // The handle of a closed window, handed out again. Windows does so once
    // a handle's reuse count has come round, X11 once its client has gone
    // and the server gives the id to another.
    WindowHandle hReuse = 0;
    // Takes no mark: on Windows an elevated program's window, which refuses
    // the properties of a program that is not.
    bool bUnmarkable = false;
    // Windows only: visible by its style, yet not on the user's screen (on
    // another virtual desktop, a suspended app's frame, a part of the shell).
    bool bCloaked = false;
    // Windows only: of a process of higher integrity than Velmora's; what is
    // left with it is dropped, and it takes no mark and gives none up
    // (User Interface Privilege Isolation: SetProp and RemoveProp fail).
    bool bElevated = false;
};

struct SimFlip
{
    WindowHandle hWnd;
    int nCmdShow;
    bool bAsync;
    bool bCarriedOut;   // by the window's thread, so far
};

class CSimDesktop : public CDesktop
{
public:
    static const ThreadId kDialogThread = 1;

    explicit CSimDesktop(SimPlatform platform = SimPlatform::Windows);

    // A new window goes to the top of its band; a visible one becomes active.
    // Reusing a handle that names a live window is a fault of the test.
    WindowHandle Create(const SimWindowSpec& spec);
    WindowHandle Create(const std::string& strTitle, ThreadId thread = 2, bool bVisible = true);
    void Destroy(WindowHandle hWnd);   // and the windows it owns
    void SetTitle(WindowHandle hWnd, const std::string& strTitle);
    void SetVisible(WindowHandle hWnd, bool bVisible);   // by the window's own program
    void Minimise(WindowHandle hWnd);
    void BringToTop(WindowHandle hWnd);
    void Freeze(ThreadId thread);   // not on X11
    void Thaw(ThreadId thread);     // runs what was left with the thread meanwhile
    // Windows only: the system's ghost for the window of a frozen program,
    // in its place, visible, the window itself hidden by the system; and the
    // program recovering, which puts its window back where its ghost was
    // visible, then carries out what was left with it.
    static const ThreadId kGhostThread = 999;
    WindowHandle Ghost(WindowHandle hHung);
    void Recover(ThreadId thread);
    int ReachQuestions() const { return m_nReachQuestions; }
    // Windows only, at any time: the shell or its program cloaks or uncloaks
    // the window (moved to another virtual desktop, its app suspended); its
    // program counts as of higher integrity than the current Velmora (one
    // started as administrator hid the window, and one that is not runs now).
    void SetCloaked(WindowHandle hWnd, bool bCloaked);
    void SetElevated(WindowHandle hWnd, bool bElevated);
    // Set off the next time the clock moves on a millisecond (Wait), once.
    std::function<void()> m_fnOnWait;
    void SetDisabled(WindowHandle hWnd, bool bDisabled);
    // Time passes: every program that answers carries out its late raises.
    void RunLateRaises();
    int PendingLateRaises() const { return static_cast<int>(m_vecLateRaises.size()); }

    // Runs before each step of a Z-order pass: "other programs" act mid-walk.
    std::function<void()> m_fnOnZOrderStep;
    // Runs while a message box is open, as the box's own loop would.
    std::function<void()> m_fnWhileMessageBox;

    bool IsVisible(WindowHandle hWnd) const;
    // What the window will show once its thread has carried out the show
    // commands left with it.
    bool IsVisibleOnceCaughtUp(WindowHandle hWnd) const;
    bool IsAlive(WindowHandle hWnd) const;
    SimSize GetSize(WindowHandle hWnd) const;
    WindowHandle GetOwner(WindowHandle hWnd) const;
    WindowHandle GetActive() const { return m_hActive; }
    const std::vector<WindowHandle>& ZOrder() const { return m_vecOrder; }
    const std::vector<std::string>& MessageBoxes() const { return m_vecBoxes; }
    const std::vector<SimFlip>& Flips() const { return m_vecFlips; }
    void ClearFlips() { m_vecFlips.clear(); }
    int AnswerQuestions(ThreadId thread) const;
    int BlockedCalls() const { return m_nBlockedCalls; }   // show commands that waited on a frozen thread
    bool IsHotKeyHeldBy(WindowHandle hWnd, unsigned fsModifiers, unsigned nVirtKey) const;
    void HoldHotKey(unsigned fsModifiers, unsigned nVirtKey);   // by another program

    WindowHandle GetDesktopWindow() override;
    WindowHandle GetTopWindow(WindowHandle hParent) override;
    WindowHandle GetWindowBelow(WindowHandle hWnd) override;
    void GetTitle(WindowHandle hWnd, std::string& strTitle) override;
    bool IsWindowVisible(WindowHandle hWnd) override;
    void ShowWindow(WindowHandle hWnd, int nCmdShow) override;
    void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) override;
    ThreadId GetWindowThreadId(WindowHandle hWnd) override;
    bool IsThreadAnswering(WindowHandle hWnd) override;
    bool IsCloaked(WindowHandle hWnd) override;
    bool IsOutOfReach(WindowHandle hWnd) override;
    WindowHandle GetGhostedWindow(WindowHandle hWnd) override;
    // Holds the order while the programs settle, as the Windows build does
    // by watching it: late raises already set off are let happen, then the
    // order is put back.
    void StackWindows(const std::vector<WindowHandle>& vecTopFirst) override;
    // The restack left for later, as the X11 desktop leaves it to the
    // dialog's loop until the window manager has taken the windows on:
    // StackWindows only keeps the order, FinishRestack carries it out, and
    // a hide asked before gives it up.
    void DeferRestacks() { m_bDefersRestacks = true; }
    void FinishRestack();
    bool IsRestackPending() override { return m_bRestackPending; }
    void BringToFront(WindowHandle hWnd) override;
    WindowHandle GetForegroundWindow() override;
    unsigned Now() override;
    void Wait(unsigned nMs) override;
    bool RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey) override;
    void ShowMessage(const char* pszText) override;
    // The marks live on the windows, as a window property or an X property
    // does: they go with the window, and outlast the Velmora that set them.
    bool SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark) override;
    bool GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark) override;
    void ClearHiddenMark(WindowHandle hWnd) override;
    bool IsHiderAlive(const CHider& hider) override;
    // On Windows a mark names its hider by a name that the hider's first mark
    // makes and that lives until it is let go of (a global atom), outlasting
    // the hider's process; a mark whose hider's name is gone reads as a hider
    // that cannot be told, as an atom deleted or handed out again does.
    CHider ThisHider() override { return m_currentHider; }
    void ReleaseHider(const CHider& hider) override;
    bool IsHiderNamed(const CHider& hider) const;

    // The Velmora processes: one runs from the start, and the calls above
    // come from the current one. StartVelmora starts another, which becomes
    // the current one (nProcessId 0: a new id; else that id, handed out
    // again); EndVelmora ends one without its cleaning up, its windows left
    // to the test.
    CHider StartVelmora(std::uint32_t nProcessId = 0);
    void SetCurrentVelmora(const CHider& hider) { m_currentHider = hider; }
    void EndVelmora(const CHider& hider);
    const CHider& CurrentVelmora() const { return m_currentHider; }
    bool HasHiddenMark(WindowHandle hWnd) const;

private:
    struct SimWindow
    {
        SimWindowSpec spec;
        bool bAlive = true;
        bool bWithdrawnByPress = false;   // X11: Velmora's property is on it
        bool bMarked = false;
        CHiddenMark mark;
    };

    SimWindow* Find(WindowHandle hWnd);
    bool IsWalked(WindowHandle hWnd) const;
    bool IsBeyondPrivilege(const SimWindow& window) const;
    const SimWindow* Find(WindowHandle hWnd) const;
    void Apply(WindowHandle hWnd, int nCmdShow);
    void Hide(WindowHandle hWnd);
    void Show(WindowHandle hWnd, bool bActivate);
    void Activate(WindowHandle hWnd);
    void NoteShownOrActivated(WindowHandle hWnd);
    void KeepOwnedAbove(WindowHandle hOwner);
    void ActivateNextAfter(WindowHandle hHidden);
    void Raise(WindowHandle hWnd);   // to the top of its band
    void Unlink(WindowHandle hWnd);

    SimPlatform m_platform;
    WindowHandle m_hNext;
    std::map<WindowHandle, SimWindow> m_mapWindows;
    std::vector<WindowHandle> m_vecOrder;   // top first; the topmost band first
    WindowHandle m_hActive;
    std::set<ThreadId> m_setFrozen;
    struct SimCommand
    {
        WindowHandle hWnd;
        int nCmdShow;
        std::size_t nFlip;   // into m_vecFlips
    };
    void RunCommand(const SimCommand& command);

    std::map<ThreadId, std::deque<SimCommand>> m_mapQueued;
    std::map<WindowHandle, WindowHandle> m_mapGhosts;   // ghost to the window it stands for
    int m_nReachQuestions = 0;
    unsigned m_nNowMs;
    std::map<ThreadId, int> m_mapQuestions;
    std::map<std::pair<unsigned, unsigned>, WindowHandle> m_mapHotKeys;
    std::vector<std::string> m_vecBoxes;
    std::vector<SimFlip> m_vecFlips;
    std::vector<WindowHandle> m_vecLateRaises;   // in the order they were set off
    int m_nBlockedCalls;
    CHider m_currentHider;
    std::vector<CHider> m_vecLiveHiders;
    std::vector<CHider> m_vecNamedHiders;
    std::uint32_t m_nNextProcessId;
    std::uint64_t m_nStarts;
    bool m_bDefersRestacks = false;
    bool m_bRestackPending = false;
    std::vector<WindowHandle> m_vecPendingRestack;   // top first
};
