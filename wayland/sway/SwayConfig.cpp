#include "SwayConfig.h"

#include <glib.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace {

// "Alt+Mod4+Q" -> "mod1+mod4+q": lower case, Alt as Mod1, modifiers sorted.
std::string Normalised(const std::string& strKey)
{
    gchar* pszLower = g_ascii_strdown(strKey.c_str(), -1);
    std::vector<std::string> vecParts;
    std::stringstream parts(pszLower);
    g_free(pszLower);
    std::string strPart;
    while (std::getline(parts, strPart, '+'))
        vecParts.push_back(strPart == "alt" ? "mod1" : strPart);
    if (vecParts.empty())
        return std::string();
    std::sort(vecParts.begin(), vecParts.end() - 1);
    std::string strNormalised;
    for (const std::string& str : vecParts)
        strNormalised += (strNormalised.empty() ? "" : "+") + str;
    return strNormalised;
}

}   // namespace

bool ConfigBindsKey(const std::string& strConfig, const char* pszKey)
{
    const std::string strWanted = Normalised(pszKey);
    std::map<std::string, std::string> mapVariables;
    std::istringstream lines(strConfig);
    std::string strLine;
    while (std::getline(lines, strLine)) {
        std::istringstream words(strLine);
        std::string strCommand;
        words >> strCommand;
        if (strCommand == "set") {
            std::string strName, strValue;
            words >> strName >> strValue;
            if (!strName.empty() && strName[0] == '$')
                mapVariables[strName] = strValue;
            continue;
        }
        if (strCommand != "bindsym")
            continue;
        std::string strKey;
        while (words >> strKey && strKey.compare(0, 2, "--") == 0) {
        }
        // The longest variable names first, so that $mod does not eat $mod2.
        std::vector<std::pair<std::string, std::string>> vecVariables(mapVariables.begin(), mapVariables.end());
        std::sort(vecVariables.begin(), vecVariables.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const auto& variable : vecVariables)
            for (std::size_t nAt; (nAt = strKey.find(variable.first)) != std::string::npos;)
                strKey.replace(nAt, variable.first.size(), variable.second);
        if (Normalised(strKey) == strWanted)
            return true;
    }
    return false;
}
