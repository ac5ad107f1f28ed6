/*
 * Finds the program's path among the runtime's arguments and rewrites it for Wine: "/tmp/a.exe"
 * becomes "Z:\tmp\a.exe", while a path that does not begin with a slash comes back unchanged.
 */
#include "CommandLinePath.h"

#include <stdlib.h>

#include <stdexcept>

std::string ToWindowsPath(const std::string& strPath)
{
    if (strPath.empty() || strPath[0] != '/')
        return strPath;
    std::string strWindows = "Z:" + strPath;
    for (char& ch : strWindows) {
        if (ch == '/')
            ch = '\\';
    }
    return strWindows;
}

std::string PathFromCommandLine()
{
    for (int i = 1; i < __argc; ++i) {
        std::string strArg = __argv[i];
        if (strArg.compare(0, 2, "--") != 0)
            return ToWindowsPath(strArg);
    }
    throw std::runtime_error("no program given: pass the path of Velmora.exe as the first argument");
}
