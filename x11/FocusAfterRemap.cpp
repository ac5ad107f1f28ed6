#include "FocusAfterRemap.h"

#include <algorithm>

namespace {

// A manager that focuses the window again and again, or restacks it, is not
// fought for long.
const int kMaxGiveBacks = 3;

bool Holds(const std::vector<std::uint32_t>& vecWindows, std::uint32_t wnd)
{
    return std::find(vecWindows.begin(), vecWindows.end(), wnd) != vecWindows.end();
}

}   // namespace

void CFocusAfterRemap::Stop()
{
    m_vecMapped.clear();
    m_wndFront = 0;
    m_vecShown.clear();
    m_vecWithdrawn.clear();
    m_nGivenBack = 0;
    m_nRestacks = 0;
}

void CFocusAfterRemap::NoteMapped(std::uint32_t wnd, std::uint32_t nMapSequence)
{
    m_vecMapped.push_back(std::make_pair(wnd, nMapSequence));
}

// A window withdrawn while the show was still looking at the front counts
// from its withdrawal.
void CFocusAfterRemap::Start(std::uint32_t wndFront, const std::vector<std::uint32_t>& vecShown)
{
    m_wndFront = wndFront;
    m_vecShown = vecShown;
    m_vecWithdrawn.erase(std::remove_if(m_vecWithdrawn.begin(), m_vecWithdrawn.end(),
                                        [&](const std::pair<std::uint32_t, std::uint32_t>& withdrawn) {
                                            return withdrawn.first == wndFront || !Holds(vecShown, withdrawn.first);
                                        }),
                         m_vecWithdrawn.end());
}

bool CFocusAfterRemap::IsWithdrawn(std::uint32_t wnd) const
{
    return std::any_of(m_vecWithdrawn.begin(), m_vecWithdrawn.end(),
                       [&](const std::pair<std::uint32_t, std::uint32_t>& withdrawn) { return withdrawn.first == wnd; });
}

void CFocusAfterRemap::OnWithdrawn(std::uint32_t wnd, std::uint32_t nSerial, unsigned nNowMs)
{
    bool bAfterItsMap = std::any_of(m_vecMapped.begin(), m_vecMapped.end(), [&](const std::pair<std::uint32_t, std::uint32_t>& mapped) {
        return mapped.first == wnd && static_cast<std::uint32_t>(nSerial - mapped.second) < 0x80000000u;
    });
    if (!bAfterItsMap || (m_wndFront && (wnd == m_wndFront || !Holds(m_vecShown, wnd))))
        return;
    std::pair<std::uint32_t, std::uint32_t> withdrawn(wnd, nSerial);
    if (std::find(m_vecWithdrawn.begin(), m_vecWithdrawn.end(), withdrawn) != m_vecWithdrawn.end())
        return;
    m_vecWithdrawn.push_back(withdrawn);
    m_nWithdrawnAt = nNowMs;
    m_nGivenBack = 0;
    m_nRestacks = 0;
}

bool CFocusAfterRemap::IsWatching(unsigned nNowMs) const
{
    return m_wndFront && !m_vecWithdrawn.empty() && nNowMs - m_nWithdrawnAt < kRemapWatchMs;
}

CFocusAfterRemap::EStep CFocusAfterRemap::Look(std::uint32_t wndActive, bool bOwnOrNone, unsigned nNowMs)
{
    if (!IsWatching(nNowMs))
        return kOver;
    if (wndActive == m_wndFront)
        return kWait;
    if ((bOwnOrNone || IsWithdrawn(wndActive)) && m_nGivenBack < kMaxGiveBacks) {
        ++m_nGivenBack;
        return kGiveBack;
    }
    Stop();
    return kOver;
}

bool CFocusAfterRemap::TakeRestack()
{
    if (m_nRestacks == kMaxGiveBacks)
        return false;
    ++m_nRestacks;
    return true;
}
