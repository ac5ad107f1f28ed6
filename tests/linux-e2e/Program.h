#pragma once
// A program that a test starts, ended (and waited for) when the test ends.

#include <sys/types.h>

#include <string>
#include <vector>

class CProgram
{
public:
    // Searched for in PATH; the environment is the test's, with the extra
    // settings given ("NAME=value").
    explicit CProgram(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv = {});
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    void Stop();       // SIGSTOP: the program handles nothing until Continue
    void Continue();
    bool HasExited();

private:
    pid_t m_pid;
    bool m_bReaped;
};

// Runs a command to its end; its exit code, -1 if it did not start.
int RunCommand(const std::vector<std::string>& vecArgs, const std::vector<std::string>& vecEnv = {});
