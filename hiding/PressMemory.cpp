#include "PressMemory.h"

#include <algorithm>

void CPressMemory::ForgetClosedWindows(CDesktop& desktop)
{
    for (std::map<WindowHandle, CEntry>::iterator it = m_mapWindows.begin(); it != m_mapWindows.end();) {
        // A closed window gives thread 0 and a reused handle another owner; either mismatch drops
        // the entry.
        if (desktop.GetWindowThreadId(it->first) != it->second.thread)
            it = m_mapWindows.erase(it);
        else
            ++it;
    }
}

const CPressMemory::CEntry* CPressMemory::Find(WindowHandle hWnd, ThreadId thread) const
{
    std::map<WindowHandle, CEntry>::const_iterator it = m_mapWindows.find(hWnd);
    return it != m_mapWindows.end() && it->second.thread == thread ? &it->second : nullptr;
}

bool CPressMemory::IsHiddenByUs(WindowHandle hWnd, ThreadId thread) const
{
    const CEntry* pEntry = Find(hWnd, thread);
    return pEntry && pEntry->bHidden;
}

bool CPressMemory::GetPendingVisibility(WindowHandle hWnd, ThreadId thread, bool& bVisible) const
{
    const CEntry* pEntry = Find(hWnd, thread);
    if (!pEntry || !pEntry->bPending)
        return false;
    bVisible = !pEntry->bHidden;
    return true;
}

void CPressMemory::NoteAnswering(WindowHandle hWnd, ThreadId thread)
{
    std::map<WindowHandle, CEntry>::iterator it = m_mapWindows.find(hWnd);
    if (it == m_mapWindows.end())
        return;
    // A finished show needs no entry, but a hide keeps its own, or no later press could show the
    // window again.
    if (it->second.thread != thread || !it->second.bHidden)
        m_mapWindows.erase(it);
    else
        it->second.bPending = false;
}

// A window shown by a press whose program carried it out owes nothing more.
void CPressMemory::NoteFlip(WindowHandle hWnd, ThreadId thread, int nCmdShow, bool bAnswering, std::size_t nRank)
{
    bool bHidden = nCmdShow == kSwHide;
    // An unanswered show is stored with bHidden false and bPending true: if the program still
    // hangs at the next press, the window counts as visible and gets a hide.
    if (!bHidden && bAnswering)
        m_mapWindows.erase(hWnd);
    else
        m_mapWindows[hWnd] = CEntry{thread, bHidden, !bAnswering, nRank};
}

std::size_t CPressMemory::GetHiddenRank(WindowHandle hWnd, ThreadId thread) const
{
    const CEntry* pEntry = Find(hWnd, thread);
    return pEntry && pEntry->bHidden ? pEntry->nRank : 0;
}

void CPressMemory::NoteHiddenFront(WindowHandle hWnd, ThreadId thread)
{
    m_hHiddenFront = hWnd;
    m_hiddenFrontThread = thread;
}

bool CPressMemory::WasHiddenInFront(WindowHandle hWnd, ThreadId thread) const
{
    // The null test matters because m_hHiddenFront is 0 when no front window was hidden.
    return hWnd && hWnd == m_hHiddenFront && thread == m_hiddenFrontThread;
}

void CPressMemory::NoteAskedOrder(const std::vector<std::pair<WindowHandle, ThreadId>>& vecTopFirst)
{
    m_vecAskedOrder = vecTopFirst;
}

void CPressMemory::TakeAskedOrder(CDesktop& desktop, std::vector<WindowHandle>& vecTopFirst) const
{
    std::vector<std::size_t> vecPlaces;   // in vecTopFirst, of the windows asked, top first
    std::vector<std::size_t> vecAsked;    // the same windows' places in the order asked
    for (std::size_t i = 0; i < vecTopFirst.size(); ++i) {
        std::vector<std::pair<WindowHandle, ThreadId>>::const_iterator it =
            std::find_if(m_vecAskedOrder.begin(), m_vecAskedOrder.end(),
                         [&](const std::pair<WindowHandle, ThreadId>& asked) { return asked.first == vecTopFirst[i]; });
        if (it != m_vecAskedOrder.end() && desktop.GetWindowThreadId(it->first) == it->second) {
            vecPlaces.push_back(i);
            vecAsked.push_back(static_cast<std::size_t>(it - m_vecAskedOrder.begin()));
        }
    }
    std::vector<std::size_t> vecSorted = vecAsked;
    std::sort(vecSorted.begin(), vecSorted.end());
    for (std::size_t i = 0; i < vecPlaces.size(); ++i)
        vecTopFirst[vecPlaces[i]] = m_vecAskedOrder[vecSorted[i]].first;
}
