/*
 * Starts child processes for the end-to-end tests and sees to it that they are waited for. Spawn
 * does the starting for both uses: CProgram keeps a process running beside the test and kills it
 * when destroyed, while RunCommand blocks until its command has ended. A pid may be waited for to
 * its end only once, which m_bReaped keeps track of.
 */
#include "Program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv)
{
    std::vector<char*> vecArgv;
    for (const std::string& strArg : vecArgs)
        vecArgv.push_back(const_cast<char*>(strArg.c_str()));
    vecArgv.push_back(nullptr);
    std::vector<std::string> vecAllEnv;
    for (char** pp = environ; *pp; ++pp)
        vecAllEnv.push_back(*pp);
    vecAllEnv.insert(vecAllEnv.end(), vecEnv.begin(), vecEnv.end());
    std::vector<char*> vecEnvp;
    // Pointers are taken only now that the list is complete: growing it could move the strings and
    // leave earlier pointers dangling.
    for (std::string& strVar : vecAllEnv)
        vecEnvp.push_back(&strVar[0]);
    vecEnvp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, vecArgv[0], nullptr, nullptr, vecArgv.data(), vecEnvp.data()) != 0)
        throw std::runtime_error("cannot start " + vecArgs[0]);
    return pid;
}

}   // namespace

CProgram::CProgram(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv)
    : m_pid(Spawn(vecArgs, vecEnv)), m_bReaped(false)
{
}

CProgram::~CProgram()
{
    // Once waited for, the pid is free for the system to give to another process, which the kill
    // would then hit.
    if (m_bReaped)
        return;
    ::kill(m_pid, SIGKILL);
    int nStatus = 0;
    ::waitpid(m_pid, &nStatus, 0);
}

void CProgram::Stop()
{
    ::kill(m_pid, SIGSTOP);
    // Stopped once waitpid says so: from then on it reads nothing.
    int nStatus = 0;
    ::waitpid(m_pid, &nStatus, WUNTRACED);
}

void CProgram::Continue()
{
    ::kill(m_pid, SIGCONT);
}

bool CProgram::HasExited()
{
    if (m_bReaped)
        return true;
    int nStatus = 0;
    // With WNOHANG a program still running gives 0 and the answer stays false. An ended one is
    // reaped by this very call, so that must be remembered.
    if (::waitpid(m_pid, &nStatus, WNOHANG) == m_pid && (WIFEXITED(nStatus) || WIFSIGNALED(nStatus)))
        m_bReaped = true;
    return m_bReaped;
}

int RunCommand(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv)
{
    pid_t pid = Spawn(vecArgs, vecEnv);
    int nStatus = 0;
    if (::waitpid(pid, &nStatus, 0) != pid)
        return -1;
    // A command ended by a signal has no exit code and gives -1.
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}
