#include "x11/HerbstluftwmLayout.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "x11/XcbRequests.h"

extern char** environ;

namespace {

// Between two tags' layouts in one chain's output: no layout holds it.
const char kSeparator[] = "velmora:end-of-layout";

// The tags, named as herbstluftwm lists them (_NET_DESKTOP_NAMES, UTF-8,
// each name ended by a NUL).
std::vector<std::string> TagNames(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms)
{
    std::string strNames;
    xcb_atom_t type = XCB_ATOM_NONE;
    if (!ReadBytes(pConnection, AskProperty(pConnection, wndRoot, atoms[kNetDesktopNames], atoms[kUtf8String]), strNames, &type))
        return {};
    std::vector<std::string> vecNames;
    std::string::size_type nStart = 0;
    while (nStart < strNames.size()) {
        std::string::size_type nEnd = strNames.find('\0', nStart);
        if (nEnd == std::string::npos)
            nEnd = strNames.size();
        vecNames.push_back(strNames.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return vecNames;
}

std::string HexId(xcb_window_t wnd)
{
    char szId[16];
    std::snprintf(szId, sizeof szId, "0x%x", static_cast<unsigned>(wnd));
    return szId;
}

// Whether the layout names the window: ids stand between a space and a
// space or a closing parenthesis.
bool Names(const std::string& strLayout, xcb_window_t wnd)
{
    std::string strId = " " + HexId(wnd);
    for (std::string::size_type nAt = strLayout.find(strId); nAt != std::string::npos; nAt = strLayout.find(strId, nAt + 1)) {
        std::string::size_type nAfter = nAt + strId.size();
        if (nAfter < strLayout.size() && (strLayout[nAfter] == ' ' || strLayout[nAfter] == ')'))
            return true;
    }
    return false;
}

}   // namespace

void CHerbstluftwmLayout::Read(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms, const std::string& strWmName)
{
    m_vecKept.clear();
    if (strWmName != "herbstluftwm")
        return;
    std::vector<std::string> vecTags = TagNames(pConnection, wndRoot, atoms);
    if (vecTags.empty())
        return;
    // One herbstclient for every tag: dump, then the separator on a line.
    std::vector<std::string> vecArgs = {"herbstclient", "chain", "--"};
    for (const std::string& strTag : vecTags)
        vecArgs.insert(vecArgs.end(), {"dump", strTag, "--", "echo", kSeparator, "--"});
    vecArgs.pop_back();
    std::string strOutput;
    if (!RunWithDeadline(vecArgs, kHerbstclientWaitMs, &strOutput))
        return;
    std::string::size_type nStart = 0;
    for (const std::string& strTag : vecTags) {
        std::string::size_type nEnd = strOutput.find(kSeparator, nStart);
        if (nEnd == std::string::npos)
            break;
        std::string strLayout = strOutput.substr(nStart, nEnd - nStart);
        while (!strLayout.empty() && (strLayout.back() == '\n' || strLayout.back() == ' '))
            strLayout.pop_back();
        if (!strLayout.empty() && strLayout.front() == '(')
            m_vecKept.push_back({strTag, strLayout});
        nStart = nEnd + sizeof kSeparator;
    }
}

void CHerbstluftwmLayout::Give(const std::unordered_set<xcb_window_t>& setShown)
{
    std::vector<std::string> vecArgs = {"herbstclient", "chain", "--"};
    for (const CTagLayout& kept : m_vecKept) {
        for (xcb_window_t wnd : setShown) {
            if (Names(kept.strLayout, wnd)) {
                vecArgs.insert(vecArgs.end(), {"load", kept.strTag, kept.strLayout, "--"});
                break;
            }
        }
    }
    m_vecKept.clear();
    if (vecArgs.size() == 3)
        return;
    vecArgs.pop_back();
    RunWithDeadline(vecArgs, kHerbstclientWaitMs, nullptr);
}

bool RunWithDeadline(const std::vector<std::string>& vecArgs, int nDeadlineMs, std::string* pOutput)
{
    int pipeOut[2];
    if (::pipe2(pipeOut, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, pipeOut[1], 1);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> vecArgv;
    for (const std::string& strArg : vecArgs)
        vecArgv.push_back(const_cast<char*>(strArg.c_str()));
    vecArgv.push_back(nullptr);
    pid_t pid = 0;
    int nSpawn = ::posix_spawnp(&pid, vecArgv[0], &actions, nullptr, vecArgv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeOut[1]);
    if (nSpawn != 0) {
        ::close(pipeOut[0]);
        return false;
    }
    // Its output until it closes it, then its end, both by the deadline.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nDeadlineMs);
    auto fnLeftMs = [&] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count()));
    };
    bool bOpen = true;
    while (bOpen && fnLeftMs() > 0) {
        pollfd fd = {pipeOut[0], POLLIN, 0};
        if (::poll(&fd, 1, fnLeftMs()) <= 0)
            continue;
        char buffer[4096];
        ssize_t nRead = ::read(pipeOut[0], buffer, sizeof buffer);
        if (nRead > 0 && pOutput)
            pOutput->append(buffer, static_cast<std::size_t>(nRead));
        bOpen = nRead > 0 || (nRead < 0 && errno == EINTR);
    }
    ::close(pipeOut[0]);
    int nStatus = 0;
    pid_t nDone = ::waitpid(pid, &nStatus, WNOHANG);
    while (nDone == 0 && fnLeftMs() > 0) {
        ::usleep(1000);
        nDone = ::waitpid(pid, &nStatus, WNOHANG);
    }
    if (nDone == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &nStatus, 0);
        return false;
    }
    return nDone == pid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}
