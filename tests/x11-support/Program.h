#pragma once
// The programs a test starts: ended (and waited for) when the test ends, and
// commands run to their end within a deadline.

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

// Longer than anything the tests wait for takes on a busy 2-core machine.
const std::chrono::milliseconds kDeadline(20000);

class CProgram
{
public:
    // Searched for in PATH; the environment is the test's, with the extra
    // settings given ("NAME=value"). With bKeepErrors, what it writes to
    // stderr goes to a file of its own, for ErrorOutput.
    explicit CProgram(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv = {}, bool bKeepErrors = false);
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    void Stop();   // SIGSTOP: the program handles nothing until Continue
    void Continue();
    bool IsStopped();   // stopped now, as the kernel says
    bool HasExited();
    void Signal(int nSignal);
    bool WaitForExit(std::chrono::milliseconds deadline = kDeadline);
    // Once it has exited: its exit code, -1 when a signal ended it.
    int ExitCode() const { return WIFEXITED(m_nStatus) ? WEXITSTATUS(m_nStatus) : -1; }
    std::string ErrorOutput() const;

private:
    pid_t m_pid;
    bool m_bReaped;
    bool m_bStopped;
    int m_nStatus;
    std::string m_strErrorFile;
};

// Runs a command to its end; its exit code, or -1 if it did not start, was
// killed, or was still running at the deadline (it is killed then).
int RunCommand(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv = {},
               std::chrono::milliseconds deadline = kDeadline);
