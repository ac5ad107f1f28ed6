#include "StackingHost.h"

#include <stdexcept>

#include "tests/win32/TestWindows.h"

CStackingHost::CStackingHost(const std::vector<std::string>& vecArgs) : m_process()
{
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string strPath(szPath);
    std::string strCommand = "\"" + strPath.substr(0, strPath.find_last_of("\\/") + 1) + "stacking_host.exe\"";
    for (const std::string& strArg : vecArgs)
        strCommand += " \"" + strArg + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!::CreateProcessA(nullptr, &strCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_process))
        throw std::runtime_error("stacking_host.exe did not start");
    for (const std::string& strArg : vecArgs) {
        std::string strTitle = IsStackingHostPrefix(strArg[0]) ? strArg.substr(1) : strArg;
        HWND hWnd = nullptr;
        if (!WaitFor([&] { return (hWnd = ::FindWindowA(nullptr, strTitle.c_str())) != nullptr && ::IsWindowVisible(hWnd); }))
            throw std::runtime_error("stacking_host.exe made no window " + strTitle);
        m_vecWindows.push_back(hWnd);
    }
}

CStackingHost::~CStackingHost()
{
    ::TerminateProcess(m_process.hProcess, 0);
    ::WaitForSingleObject(m_process.hProcess, 10000);
    ::CloseHandle(m_process.hThread);
    ::CloseHandle(m_process.hProcess);
    PumpMessages();
}

namespace {

int Ask(HWND hWnd, UINT uMsg)
{
    DWORD_PTR nAnswer = 0;
    if (!::SendMessageTimeoutA(hWnd, uMsg, 0, 0, SMTO_NORMAL, 5000, &nAnswer))
        return -1;
    return static_cast<int>(nAnswer);
}

}   // namespace

int LateRaises(HWND hWnd)
{
    return Ask(hWnd, kLateRaisesMessage);
}

int Activations(HWND hWnd)
{
    return Ask(hWnd, kActivationsMessage);
}
