#include "TestedExe.h"

#include <cstdlib>
#include <stdexcept>

#include "ResourceReader.h"

std::string ToWindowsPath(const std::string& strPath)
{
    // Wine maps the Unix root at Z:, whatever the current drive is.
    std::string str = (!strPath.empty() && strPath[0] == '/') ? "Z:" + strPath : strPath;
    for (char& ch : str)
    {
        if (ch == '/')
            ch = '\\';
    }
    return str;
}

std::string TestedExePath()
{
    // GoogleTest's main keeps argv to itself; the runtime's copy has it all.
    for (int i = 1; i < __argc; ++i)
    {
        const std::string strArg = __argv[i];
        if (strArg.compare(0, 2, "--") != 0)
            return ToWindowsPath(strArg);
    }
    throw std::runtime_error("no executable given: pass the path of Velmora.exe as the first argument");
}

const CResourceModule& TestedResources()
{
    static const CResourceModule s_module(TestedExePath());
    return s_module;
}
