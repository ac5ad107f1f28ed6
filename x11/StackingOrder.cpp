#include "StackingOrder.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The clients whose frame is known take, among themselves, the order of
// their frames; each of the others keeps its place in the list.
void OrderByFrames(std::vector<const CSeenWindow*>& vecClients)
{
    std::vector<std::size_t> vecSlots;
    std::vector<const CSeenWindow*> vecFramed;
    for (std::size_t i = 0; i < vecClients.size(); ++i) {
        if (vecClients[i]->nFramePlace != kNoFramePlace) {
            vecSlots.push_back(i);
            vecFramed.push_back(vecClients[i]);
        }
    }
    std::stable_sort(vecFramed.begin(), vecFramed.end(),
                     [](const CSeenWindow* pA, const CSeenWindow* pB) { return pA->nFramePlace < pB->nFramePlace; });
    for (std::size_t i = 0; i < vecSlots.size(); ++i)
        vecClients[vecSlots[i]] = vecFramed[i];
}

}   // namespace

CStackingOrder OrderWindows(const std::vector<CSeenWindow>& vecSeen, bool bClients)
{
    CStackingOrder order;
    std::vector<const CSeenWindow*> vecListed, vecOurs, vecShown;
    std::unordered_set<std::uint32_t> setTaken;
    for (const CSeenWindow& seen : vecSeen) {
        if (!setTaken.insert(seen.wnd).second)
            continue;
        if (!bClients) {
            if (!seen.bOverrideRedirect && !seen.bInputOnly && (seen.bMapped || seen.bWithdrawnByUs))
                vecListed.push_back(&seen);   // the withdrawn ones keep their place
        } else if (seen.bWithdrawnByUs) {
            vecOurs.push_back(&seen);
        } else if (seen.seenIn == kSeenAsClient && (!seen.bWmStateWithdrawn || (seen.bInFrame && seen.bMapped && !seen.bShownByUs)) &&
                   !seen.bInputOnly) {
            vecListed.push_back(&seen);
            if (seen.bShownByUs && (seen.bInFrame || seen.bWmStateNormal) && !(seen.bWmStateNormal && !seen.bMapped))
                order.vecTakenOn.push_back(seen.wnd);
        } else if (seen.bShownByUs) {
            vecShown.push_back(&seen);
        }
    }
    if (bClients)
        OrderByFrames(vecListed);
    std::stable_sort(vecOurs.begin(), vecOurs.end(), [](const CSeenWindow* pA, const CSeenWindow* pB) { return pA->nRank < pB->nRank; });
    std::stable_sort(vecShown.begin(), vecShown.end(),
                     [](const CSeenWindow* pA, const CSeenWindow* pB) { return pA->nShownOrder > pB->nShownOrder; });

    // The windows shown and not yet taken on above those withdrawn, each to
    // the top of its band.
    std::vector<const CSeenWindow*> vecUnlisted = vecShown;
    vecUnlisted.insert(vecUnlisted.end(), vecOurs.begin(), vecOurs.end());
    std::stable_sort(vecUnlisted.begin(), vecUnlisted.end(),
                     [](const CSeenWindow* pA, const CSeenWindow* pB) { return pA->band < pB->band; });
    std::vector<const CSeenWindow*> vecWalk;
    std::size_t nUnlisted = 0;
    for (const CSeenWindow* pListed : vecListed) {
        while (nUnlisted < vecUnlisted.size() && vecUnlisted[nUnlisted]->band <= pListed->band)
            vecWalk.push_back(vecUnlisted[nUnlisted++]);
        vecWalk.push_back(pListed);
    }
    vecWalk.insert(vecWalk.end(), vecUnlisted.begin() + static_cast<std::ptrdiff_t>(nUnlisted), vecUnlisted.end());

    for (const CSeenWindow* pSeen : vecWalk)
        order.vecTopFirst.push_back(pSeen->wnd);
    return order;
}
