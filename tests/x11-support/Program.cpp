#include "Program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// How often a command's end is looked for.
const std::chrono::milliseconds kLookInterval(10);

pid_t Spawn(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv, const std::string& strErrorFile)
{
    std::vector<char*> vecArgv;
    for (const std::string& strArg : vecArgs)
        vecArgv.push_back(const_cast<char*>(strArg.c_str()));
    vecArgv.push_back(nullptr);
    // A setting given takes the place of the test's own: getenv reads the
    // first of a name.
    auto isGiven = [&](const char* pszVar) {
        for (const std::string& strGiven : vecEnv) {
            std::size_t nName = strGiven.find('=');
            if (strGiven.compare(0, nName, pszVar, std::strcspn(pszVar, "=")) == 0 && pszVar[nName] == '=')
                return true;
        }
        return false;
    };
    std::vector<std::string> vecAllEnv;
    for (char** pp = environ; *pp; ++pp)
        if (!isGiven(*pp))
            vecAllEnv.push_back(*pp);
    vecAllEnv.insert(vecAllEnv.end(), vecEnv.begin(), vecEnv.end());
    std::vector<char*> vecEnvp;
    for (std::string& strVar : vecAllEnv)
        vecEnvp.push_back(&strVar[0]);
    vecEnvp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!strErrorFile.empty())
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, strErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int nError = ::posix_spawnp(&pid, vecArgv[0], &actions, nullptr, vecArgv.data(), vecEnvp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (nError != 0)
        throw std::runtime_error("cannot start " + vecArgs[0]);
    return pid;
}

// The pid keeps test processes running at once apart, the counter the programs within one: process
// 4711 gets velmora-test-4711-1.stderr, then -2.
std::string ErrorFileName()
{
    static int s_nFiles = 0;
    const char* pszTmp = ::getenv("TMPDIR");
    return std::string(pszTmp ? pszTmp : "/tmp") + "/velmora-test-" + std::to_string(::getpid()) + "-" + std::to_string(++s_nFiles) +
        ".stderr";
}

}   // namespace

CProgram::CProgram(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv, bool bKeepErrors)
    : m_pid(0)
    , m_bReaped(false)
    , m_bStopped(false)
    , m_nStatus(0)
    , m_strErrorFile(bKeepErrors ? ErrorFileName() : std::string())
{
    m_pid = Spawn(vecArgs, vecEnv, m_strErrorFile);
}

CProgram::~CProgram()
{
    if (!m_bReaped) {
        if (m_bStopped)
            ::kill(m_pid, SIGCONT);
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (!m_strErrorFile.empty())
        ::unlink(m_strErrorFile.c_str());
}

void CProgram::Stop()
{
    ::kill(m_pid, SIGSTOP);
    m_bStopped = true;
    // Stopped once waitpid says so: from then on it reads nothing.
    int nStatus = 0;
    ::waitpid(m_pid, &nStatus, WUNTRACED);
}

void CProgram::Continue()
{
    ::kill(m_pid, SIGCONT);
    m_bStopped = false;
}

// The kernel's word, from /proc: state "T" is stopped by a signal.
bool CProgram::IsStopped()
{
    std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
    std::string strStat((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Searched from the end, since the name may hold a ')' itself. In "42 (sh) T 1" the last one
    // is at 6 and the state at 8.
    std::size_t nEnd = strStat.rfind(')');   // the state follows the command's name
    return nEnd != std::string::npos && nEnd + 2 < strStat.size() && strStat[nEnd + 2] == 'T';
}

bool CProgram::HasExited()
{
    if (m_bReaped)
        return true;
    int nStatus = 0;
    if (::waitpid(m_pid, &nStatus, WNOHANG) == m_pid && (WIFEXITED(nStatus) || WIFSIGNALED(nStatus))) {
        m_bReaped = true;
        m_nStatus = nStatus;
    }
    return m_bReaped;
}

void CProgram::Signal(int nSignal)
{
    ::kill(m_pid, nSignal);
}

bool CProgram::WaitForExit(std::chrono::milliseconds deadline)
{
    std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + deadline;
    while (!HasExited()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Gives what has been written so far; without bKeepErrors there is no file to open and the text is
// empty.
std::string CProgram::ErrorOutput() const
{
    std::ifstream file(m_strErrorFile);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int RunCommand(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv, std::chrono::milliseconds deadline)
{
    pid_t pid = 0;
    try {
        pid = Spawn(vecArgs, vecEnv, std::string());
    } catch (const std::runtime_error&) {
        return -1;
    }
    std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + deadline;
    int nStatus = 0;
    for (;;) {
        pid_t nDone = ::waitpid(pid, &nStatus, WNOHANG);
        // Looked at before the deadline, so a command that has just ended still gives its own
        // code, even with a deadline of zero.
        if (nDone == pid)
            return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        if (nDone < 0)
            return -1;
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &nStatus, 0);
            return -1;
        }
        std::this_thread::sleep_for(kLookInterval);
    }
}
