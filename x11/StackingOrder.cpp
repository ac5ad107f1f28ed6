/*
 * Sorts the windows of one pass into listed, withdrawn and just shown, then merges the last two
 * into the listed ones by band. Without a window manager only the listed group is filled, so the
 * windows kept come out as read.
 */
#include "StackingOrder.h"

#include <algorithm>
#include <unordered_set>

CStackingOrder OrderWindows(const std::vector<CSeenWindow>& vecSeen, bool bManaged)
{
    CStackingOrder order;
    std::vector<const CSeenWindow*> vecListed, vecOurs, vecShown;
    std::unordered_set<WindowHandle> setTaken;
    for (const CSeenWindow& seen : vecSeen) {
        if (!setTaken.insert(seen.hWnd).second)
            continue;
        if (!bManaged) {
            if (!seen.bOverrideRedirect && !seen.bInputOnly && (seen.bMapped || seen.bWithdrawnByUs))
                vecListed.push_back(&seen);   // the withdrawn ones keep their place
        } else if (seen.bWithdrawnByUs) {
            // This test comes first, so a withdrawn window that is still in the client list counts
            // as withdrawn.
            vecOurs.push_back(&seen);
        } else if (seen.bJustShown) {
            vecShown.push_back(&seen);
        } else if (seen.seenIn == kSeenInClientList && !seen.bWmStateWithdrawn) {
            vecListed.push_back(&seen);
            if (seen.bShownByUs)
                order.vecTakenOn.push_back(seen.hWnd);
        }
    }
    std::stable_sort(vecOurs.begin(), vecOurs.end(), [](const CSeenWindow* pA, const CSeenWindow* pB) { return pA->nRank < pB->nRank; });
    std::stable_sort(vecShown.begin(), vecShown.end(),
                     [](const CSeenWindow* pA, const CSeenWindow* pB) { return pA->nShownOrder > pB->nShownOrder; });

    // The windows just shown above those withdrawn, each to the top of its band.
    std::vector<const CSeenWindow*> vecUnlisted = vecShown;
    vecUnlisted.insert(vecUnlisted.end(), vecOurs.begin(), vecOurs.end());
    // Shown windows were put in before withdrawn ones, and the stable sort keeps that order within
    // each band.
    std::stable_sort(vecUnlisted.begin(), vecUnlisted.end(),
                     [](const CSeenWindow* pA, const CSeenWindow* pB) { return pA->band < pB->band; });
    std::size_t nUnlisted = 0;
    for (const CSeenWindow* pListed : vecListed) {
        // Listed normal N and below B, with unlisted above U and normal V, give U, V, N, B. With <
        // in place of <=, V would land under N.
        while (nUnlisted < vecUnlisted.size() && vecUnlisted[nUnlisted]->band <= pListed->band)
            order.vecTopFirst.push_back(vecUnlisted[nUnlisted++]->hWnd);
        order.vecTopFirst.push_back(pListed->hWnd);
    }
    // What is left belongs to bands lower than any listed window's, or nothing was listed.
    for (; nUnlisted < vecUnlisted.size(); ++nUnlisted)
        order.vecTopFirst.push_back(vecUnlisted[nUnlisted]->hWnd);
    return order;
}
