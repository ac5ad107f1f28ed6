/*
 * Walks the wanted order from the second window down and asks for each window to go below the one
 * before it. The top window gets no request of its own, so an order of one window or none yields
 * an empty list.
 */
#include "RestackRequests.h"

#include <algorithm>

std::vector<CRestackRequest> RestackRequests(const std::vector<std::uint32_t>& vecTopFirst,
                                             const std::unordered_map<std::uint32_t, std::uint32_t>& mapTransientFor)
{
    std::unordered_map<std::uint32_t, std::size_t> mapPlace;
    // emplace keeps the first place of a window listed twice.
    for (std::size_t i = 0; i < vecTopFirst.size(); ++i)
        mapPlace.emplace(vecTopFirst[i], i);
    std::vector<CRestackRequest> vecRequests;
    for (std::size_t i = 1; i < vecTopFirst.size(); ++i) {
        // Its ancestors still to be placed below it, innermost first; a
        // cycle of WM_TRANSIENT_FOR ends at a window met before.
        std::vector<std::uint32_t> vecAncestors;
        std::unordered_map<std::uint32_t, std::uint32_t>::const_iterator it = mapTransientFor.find(vecTopFirst[i]);
        while (it != mapTransientFor.end()) {
            std::unordered_map<std::uint32_t, std::size_t>::const_iterator itPlace = mapPlace.find(it->second);
            // An ancestor outside the order, or already placed, ends the climb; those beyond it
            // are not looked at.
            if (itPlace == mapPlace.end() || itPlace->second <= i ||
                std::find(vecAncestors.begin(), vecAncestors.end(), it->second) != vecAncestors.end())
                break;
            vecAncestors.push_back(it->second);
            it = mapTransientFor.find(it->second);
        }
        // For the order A, T, P with T transient for P, the requests are P below A, T below A,
        // then P below T.
        for (std::vector<std::uint32_t>::reverse_iterator itAncestor = vecAncestors.rbegin(); itAncestor != vecAncestors.rend();
             ++itAncestor)
            vecRequests.push_back(CRestackRequest{*itAncestor, vecTopFirst[i - 1]});
        vecRequests.push_back(CRestackRequest{vecTopFirst[i], vecTopFirst[i - 1]});
    }
    return vecRequests;
}
