#pragma once
// A desktop and a whitelist that pass every call on and add up how long each
// kind of call took: what the parts of a press cost on the real platform.

#include <string>
#include <vector>

#include "BenchWindows.h"
#include "hiding/Desktop.h"
#include "hiding/Whitelist.h"

enum EPart
{
    kPartWalk,     // the Z-order: top window, window below
    kPartTitle,    // reading a title
    kPartFind,     // find by title in the whitelist, and its count
    kPartLookup,   // visibility and thread of a window
    kPartAnswer,   // the question whether a program answers
    kPartDialog,   // the dialog's own flip
    kPartHide,     // ShowWindow(SW_HIDE) of another program's window
    kPartShow,     // ShowWindow(SW_SHOWNORMAL) of another program's window
    kPartAsync,    // ShowWindowAsync
    kPartStack,    // putting the stacking back
    kPartFront,    // bringing a window to the front, and reading which is
    kPartWait,     // letting the programs carry out the flips left with them
    kPartMark,     // the marks on the windows a press hides, and taking them away
    kPartReach,    // cloaked, out of reach, a ghost
    kPartCount
};

const char* PartName(int nPart);

class CTimedDesktop : public CDesktop
{
public:
    CTimedDesktop(CDesktop& desktop, WindowHandle hDialog) : m_desktop(desktop), m_hDialog(hDialog) {}

    void Reset();
    const CStats& Part(int nPart) const { return m_parts[nPart]; }
    CStats& Part(int nPart) { return m_parts[nPart]; }
    // The questions that found a program not answering in time.
    int Unanswered() const { return m_nUnanswered; }

    // Calls that took longer than kSlowCallMs, in the order made.
    static constexpr double kSlowCallMs = 50;
    struct CSlowCall
    {
        int m_nPart;
        WindowHandle m_hWnd;
        double m_dAtMs;   // from Reset
        double m_dMs;
    };
    const std::vector<CSlowCall>& SlowCalls() const { return m_vecSlow; }

    WindowHandle GetDesktopWindow() override;
    WindowHandle GetTopWindow(WindowHandle hParent) override;
    WindowHandle GetWindowBelow(WindowHandle hWnd) override;
    bool GetZOrder(std::vector<WindowHandle>& vecTopFirst) override;
    void GetTitle(WindowHandle hWnd, std::string& strTitle) override;
    bool IsWindowVisible(WindowHandle hWnd) override;
    void ShowWindow(WindowHandle hWnd, int nCmdShow) override;
    void ShowWindowAsync(WindowHandle hWnd, int nCmdShow) override;
    ThreadId GetWindowThreadId(WindowHandle hWnd) override;
    bool IsThreadAnswering(WindowHandle hWnd) override;
    bool IsCloaked(WindowHandle hWnd) override;
    bool IsOutOfReach(WindowHandle hWnd) override;
    WindowHandle GetGhostedWindow(WindowHandle hWnd) override;
    void StackWindows(const std::vector<WindowHandle>& vecTopFirst) override;
    void BringToFront(WindowHandle hWnd) override;
    WindowHandle GetForegroundWindow() override;
    unsigned Now() override;
    void Wait(unsigned nMs) override;
    bool RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey) override;
    void ShowMessage(const char* pszText) override;
    bool SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark) override;
    bool GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark) override;
    void ClearHiddenMark(WindowHandle hWnd) override;
    bool IsHiderAlive(const CHider& hider) override;
    CHider ThisHider() override;
    void ReleaseHider(const CHider& hider) override;

private:
    // Times one call into part nPart.
    class CTimer
    {
    public:
        CTimer(CTimedDesktop& owner, int nPart, WindowHandle hWnd = 0) : m_owner(owner), m_nPart(nPart), m_hWnd(hWnd), m_dStart(NowMs()) {}
        ~CTimer();

    private:
        CTimedDesktop& m_owner;
        int m_nPart;
        WindowHandle m_hWnd;
        double m_dStart;
    };

    CDesktop& m_desktop;
    WindowHandle m_hDialog;
    CStats m_parts[kPartCount];
    std::vector<CSlowCall> m_vecSlow;
    double m_dResetAt = 0;
    int m_nUnanswered = 0;
};

class CTimedWhitelist : public CWhitelist
{
public:
    CTimedWhitelist(CWhitelist& whitelist, CStats& find) : m_whitelist(whitelist), m_find(find) {}

    int GetCount() override;
    void InsertAtFront(const char* pszTitle) override;
    int FindTitle(const char* pszTitle) override;

private:
    CWhitelist& m_whitelist;
    CStats& m_find;
};
