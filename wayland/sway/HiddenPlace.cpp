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

CHiddenPlace CHiddenPlace::Of(const CSwayWindow& window, int nPid)
{
    CHiddenPlace place;
    place.nPid = nPid;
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
    std::ostringstream mark;
    mark << kPrefix << nPid << ':' << (bFloating ? 'F' : 'T') << ':' << (bFullscreen ? 1 : 0) << ':' << rect.x << ',' << rect.y << ','
         << rect.cx << ',' << rect.cy << ':';
    for (std::size_t i = 0; i < vecSiblings.size(); ++i)
        mark << (i ? "," : "") << vecSiblings[i];
    mark << ':' << strWorkspace;
    return mark.str();
}

bool CHiddenPlace::FromMark(const std::string& strMark, SwayId nWindow, CHiddenPlace& place)
{
    if (strMark.compare(0, sizeof(kPrefix) - 1, kPrefix) != 0)
        return false;
    std::vector<std::string> vecParts = Split(strMark.substr(sizeof(kPrefix) - 1), ':', 6);
    if (vecParts.size() != 6 || (vecParts[1] != "T" && vecParts[1] != "F"))
        return false;
    place = CHiddenPlace();
    place.nId = nWindow;
    place.nPid = std::atoi(vecParts[0].c_str());
    place.bFloating = vecParts[1] == "F";
    place.bFullscreen = vecParts[2] == "1";
    if (std::sscanf(vecParts[3].c_str(), "%d,%d,%d,%d", &place.rect.x, &place.rect.y, &place.rect.cx, &place.rect.cy) != 4)
        return false;
    if (!vecParts[4].empty())
        for (const std::string& strSibling : Split(vecParts[4], ',', std::string::npos))
            place.vecSiblings.push_back(std::atoll(strSibling.c_str()));
    place.strWorkspace = vecParts[5];
    return place.nPid > 0 && !place.strWorkspace.empty();
}

const std::string* CHiddenPlace::FindMark(const CSwayWindow& window)
{
    for (const std::string& strMark : window.vecMarks)
        if (strMark.compare(0, sizeof(kPrefix) - 1, kPrefix) == 0)
            return &strMark;
    return nullptr;
}
