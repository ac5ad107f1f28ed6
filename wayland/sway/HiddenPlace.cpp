#include "HiddenPlace.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

const char kPrefix[] = "_velmora_hidden:";

std::vector<std::string> Split(const std::string& str, char chSeparator, std::size_t nMax)
{
    std::vector<std::string> vecParts;
    std::size_t nStart = 0;
    while (vecParts.size() + 1 < nMax) {
        std::size_t nEnd = str.find(chSeparator, nStart);
        if (nEnd == std::string::npos)
            break;
        vecParts.push_back(str.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    vecParts.push_back(str.substr(nStart));
    return vecParts;
}

}   // namespace

CHiddenPlace CHiddenPlace::Of(const CSwayWindow& window, const CHiddenMark& mark)
{
    CHiddenPlace place;
    place.mark = mark;
    place.bFloating = window.bFloating;
    place.bFullscreen = window.bFullscreen;
    place.rect = window.rect;
    place.nId = window.nId;
    place.vecSiblings = window.vecSiblings;
    place.strWorkspace = window.strWorkspace;
    return place;
}

std::string CHiddenPlace::Mark() const
{
    std::ostringstream text;
    text << kPrefix << mark.hider.nProcessId << ':' << mark.hider.nStartTime << ':' << mark.nRank << ':' << (mark.bFront ? 1 : 0) << ':'
         << (bFloating ? 'F' : 'T') << ':' << (bFullscreen ? 1 : 0) << ':' << rect.x << ',' << rect.y << ',' << rect.cx << ',' << rect.cy
         << ':';
    for (std::size_t i = 0; i < vecSiblings.size(); ++i)
        text << (i ? "," : "") << vecSiblings[i];
    text << ':' << strWorkspace;
    return text.str();
}

bool CHiddenPlace::FromMark(const std::string& strMark, SwayId nWindow, CHiddenPlace& place)
{
    if (strMark.compare(0, sizeof(kPrefix) - 1, kPrefix) != 0)
        return false;
    std::vector<std::string> vecHeader = Split(strMark.substr(sizeof(kPrefix) - 1), ':', 5);
    if (vecHeader.size() != 5)
        return false;
    place = CHiddenPlace();
    place.nId = nWindow;
    place.mark.hider.nProcessId = static_cast<std::uint32_t>(std::strtoul(vecHeader[0].c_str(), nullptr, 10));
    place.mark.hider.nStartTime = std::strtoull(vecHeader[1].c_str(), nullptr, 10);
    place.mark.nRank = static_cast<std::uint32_t>(std::strtoul(vecHeader[2].c_str(), nullptr, 10));
    place.mark.bFront = vecHeader[3] == "1";
    std::vector<std::string> vecParts = Split(vecHeader[4], ':', 5);
    if (vecParts.size() != 5 || (vecParts[0] != "T" && vecParts[0] != "F"))
        return false;
    place.bFloating = vecParts[0] == "F";
    place.bFullscreen = vecParts[1] == "1";
    if (std::sscanf(vecParts[2].c_str(), "%d,%d,%d,%d", &place.rect.x, &place.rect.y, &place.rect.cx, &place.rect.cy) != 4)
        return false;
    if (!vecParts[3].empty())
        for (const std::string& strSibling : Split(vecParts[3], ',', std::string::npos))
            place.vecSiblings.push_back(std::atoll(strSibling.c_str()));
    place.strWorkspace = vecParts[4];
    return place.mark.hider.nProcessId > 0 && !place.strWorkspace.empty();
}

const std::string* CHiddenPlace::FindMark(const CSwayWindow& window)
{
    for (const std::string& strMark : window.vecMarks)
        if (strMark.compare(0, sizeof(kPrefix) - 1, kPrefix) == 0)
            return &strMark;
    return nullptr;
}
