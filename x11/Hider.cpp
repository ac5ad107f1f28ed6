#include "Hider.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// 0 when the process is gone or its stat cannot be read.
std::uint64_t StartTime(std::uint32_t nProcessId)
{
    std::ifstream stat("/proc/" + std::to_string(nProcessId) + "/stat");
    std::string strStat;
    if (!std::getline(stat, strStat))
        return 0;
    // The command's name, field 2, is in parentheses and may hold any of
    // them: the fields after it start after the last one.
    std::string::size_type nEnd = strStat.rfind(')');
    if (nEnd == std::string::npos)
        return 0;
    std::istringstream fields(strStat.substr(nEnd + 1));
    std::string strField;
    for (int nField = 3; nField <= 22 && fields >> strField; ++nField) {
        if (nField == 22)
            return std::strtoull(strField.c_str(), nullptr, 10);
    }
    return 0;
}

std::string HostName()
{
    char szHost[256] = {};
    if (::gethostname(szHost, sizeof szHost - 1) != 0)
        return std::string();
    return szHost;
}

}   // namespace

const CHider& ThisProcessHider()
{
    static const CHider hider = [] {
        CHider self;
        self.nProcessId = static_cast<std::uint32_t>(::getpid());
        self.nStartTime = StartTime(self.nProcessId);
        self.strHost = HostName();
        return self;
    }();
    return hider;
}

bool IsHiderRunning(const CHider& hider)
{
    if (hider.strHost != ThisProcessHider().strHost)
        return true;
    if (hider.nProcessId == 0 || (::kill(static_cast<pid_t>(hider.nProcessId), 0) != 0 && errno != EPERM))
        return false;
    return StartTime(hider.nProcessId) == hider.nStartTime;
}
