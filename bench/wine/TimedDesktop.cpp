#include "TimedDesktop.h"

const char* PartName(int nPart)
{
    static const char* const s_apszNames[kPartCount] = {"walk",
                                                        "titles",
                                                        "find",
                                                        "lookups",
                                                        "answer",
                                                        "dialog",
                                                        "ShowWindow hide",
                                                        "ShowWindow show",
                                                        "async",
                                                        "restack",
                                                        "front",
                                                        "wait",
                                                        "marks",
                                                        "cloaked, reach, ghosts"};
    return s_apszNames[nPart];
}

// Runs after the forwarded call has returned, so the whole call is measured, even when it is left
// by an exception.
CTimedDesktop::CTimer::~CTimer()
{
    double dMs = NowMs() - m_dStart;
    m_owner.m_parts[m_nPart].m_vecMs.push_back(dMs);
    // A slow call is listed in addition to its normal entry. One begun 200 ms after Reset that
    // takes 80 ms is kept with 200 and 80; one of exactly 50 ms is not listed.
    if (dMs > kSlowCallMs)
        m_owner.m_vecSlow.push_back(CSlowCall{m_nPart, m_hWnd, m_dStart - m_owner.m_dResetAt, dMs});
}

void CTimedDesktop::Reset()
{
    for (CStats& part : m_parts)
        part.m_vecMs.clear();
    m_vecSlow.clear();
    // Slow calls give their start relative to this moment, so Reset has to come before the calls
    // to be measured.
    m_dResetAt = NowMs();
    m_nUnanswered = 0;
}

WindowHandle CTimedDesktop::GetDesktopWindow()
{
    CTimer timer(*this, kPartWalk);
    return m_desktop.GetDesktopWindow();
}

WindowHandle CTimedDesktop::GetTopWindow(WindowHandle hParent)
{
    CTimer timer(*this, kPartWalk);
    return m_desktop.GetTopWindow(hParent);
}

WindowHandle CTimedDesktop::GetWindowBelow(WindowHandle hWnd)
{
    CTimer timer(*this, kPartWalk);
    return m_desktop.GetWindowBelow(hWnd);
}

void CTimedDesktop::GetTitle(WindowHandle hWnd, std::string& strTitle)
{
    CTimer timer(*this, kPartTitle, hWnd);
    m_desktop.GetTitle(hWnd, strTitle);
}

bool CTimedDesktop::IsWindowVisible(WindowHandle hWnd)
{
    CTimer timer(*this, kPartLookup);
    return m_desktop.IsWindowVisible(hWnd);
}

void CTimedDesktop::ShowWindow(WindowHandle hWnd, int nCmdShow)
{
    // The dialog is tested first, so both its hide and its show count as kPartDialog; other
    // windows are split by command.
    CTimer timer(*this, hWnd == m_hDialog ? kPartDialog : nCmdShow == kSwHide ? kPartHide : kPartShow, hWnd);
    m_desktop.ShowWindow(hWnd, nCmdShow);
}

void CTimedDesktop::ShowWindowAsync(WindowHandle hWnd, int nCmdShow)
{
    CTimer timer(*this, kPartAsync, hWnd);
    m_desktop.ShowWindowAsync(hWnd, nCmdShow);
}

ThreadId CTimedDesktop::GetWindowThreadId(WindowHandle hWnd)
{
    CTimer timer(*this, kPartLookup);
    return m_desktop.GetWindowThreadId(hWnd);
}

bool CTimedDesktop::GetZOrder(std::vector<WindowHandle>& vecTopFirst)
{
    CTimer timer(*this, kPartWalk);
    return m_desktop.GetZOrder(vecTopFirst);
}

bool CTimedDesktop::IsCloaked(WindowHandle hWnd)
{
    CTimer timer(*this, kPartReach, hWnd);
    return m_desktop.IsCloaked(hWnd);
}

bool CTimedDesktop::IsOutOfReach(WindowHandle hWnd)
{
    CTimer timer(*this, kPartReach, hWnd);
    return m_desktop.IsOutOfReach(hWnd);
}

WindowHandle CTimedDesktop::GetGhostedWindow(WindowHandle hWnd)
{
    CTimer timer(*this, kPartReach, hWnd);
    return m_desktop.GetGhostedWindow(hWnd);
}

bool CTimedDesktop::IsThreadAnswering(WindowHandle hWnd)
{
    CTimer timer(*this, kPartAnswer, hWnd);
    bool bAnswers = m_desktop.IsThreadAnswering(hWnd);
    // Counts questions, not programs: one program that fails to answer twice adds 2.
    m_nUnanswered += bAnswers ? 0 : 1;
    return bAnswers;
}

void CTimedDesktop::StackWindows(const std::vector<WindowHandle>& vecTopFirst)
{
    CTimer timer(*this, kPartStack);
    m_desktop.StackWindows(vecTopFirst);
}

void CTimedDesktop::BringToFront(WindowHandle hWnd)
{
    CTimer timer(*this, kPartFront, hWnd);
    m_desktop.BringToFront(hWnd);
}

WindowHandle CTimedDesktop::GetForegroundWindow()
{
    CTimer timer(*this, kPartFront);
    return m_desktop.GetForegroundWindow();
}

unsigned CTimedDesktop::Now()
{
    return m_desktop.Now();
}

void CTimedDesktop::Wait(unsigned nMs)
{
    CTimer timer(*this, kPartWait);
    m_desktop.Wait(nMs);
}

bool CTimedDesktop::RegisterHotKey(WindowHandle hWnd, int nId, unsigned fsModifiers, unsigned nVirtKey)
{
    return m_desktop.RegisterHotKey(hWnd, nId, fsModifiers, nVirtKey);
}

void CTimedDesktop::ShowMessage(const char* pszText)
{
    m_desktop.ShowMessage(pszText);
}

bool CTimedDesktop::SetHiddenMark(WindowHandle hWnd, const CHiddenMark& mark)
{
    CTimer timer(*this, kPartMark, hWnd);
    return m_desktop.SetHiddenMark(hWnd, mark);
}

bool CTimedDesktop::GetHiddenMark(WindowHandle hWnd, CHiddenMark& mark)
{
    CTimer timer(*this, kPartMark, hWnd);
    return m_desktop.GetHiddenMark(hWnd, mark);
}

void CTimedDesktop::ClearHiddenMark(WindowHandle hWnd)
{
    CTimer timer(*this, kPartMark, hWnd);
    m_desktop.ClearHiddenMark(hWnd);
}

bool CTimedDesktop::IsHiderAlive(const CHider& hider)
{
    CTimer timer(*this, kPartMark);
    return m_desktop.IsHiderAlive(hider);
}

CHider CTimedDesktop::ThisHider()
{
    return m_desktop.ThisHider();
}

void CTimedDesktop::ReleaseHider(const CHider& hider)
{
    CTimer timer(*this, kPartMark);
    m_desktop.ReleaseHider(hider);
}

int CTimedWhitelist::GetCount()
{
    double dStart = NowMs();
    int nCount = m_whitelist.GetCount();
    // Goes into the same CStats as the title searches, so its number of entries is counts and
    // searches together.
    m_find.m_vecMs.push_back(NowMs() - dStart);
    return nCount;
}

void CTimedWhitelist::InsertAtFront(const char* pszTitle)
{
    m_whitelist.InsertAtFront(pszTitle);
}

int CTimedWhitelist::FindTitle(const char* pszTitle)
{
    double dStart = NowMs();
    int nFound = m_whitelist.FindTitle(pszTitle);
    m_find.m_vecMs.push_back(NowMs() - dStart);
    return nFound;
}
