#include "TestWindows.h"

#include <commctrl.h>

#include <stdexcept>

namespace {

const char kClassName[] = "VelmoraTestWindow";

void RegisterTestClass()
{
    // A class name can be registered only once in a process, and many tests make windows.
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    ::RegisterClassA(&wc);
    s_bRegistered = true;
}

std::string ThisDirectory()
{
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string strPath(szPath);
    // The added one keeps the trailing separator, so a file name can be appended directly. With no
    // separator, npos plus one wraps to 0 and the result is empty.
    return strPath.substr(0, strPath.find_last_of("\\/") + 1);
}

}   // namespace

HWND CreateTestWindow(const std::string& strTitle, bool bVisible, HWND hOwner, DWORD dwExStyle)
{
    RegisterTestClass();
    // Wine refuses to create a window with a title of 32K characters or
    // more, though it takes one afterwards.
    HWND hWnd = ::CreateWindowExA(dwExStyle, kClassName, "", WS_OVERLAPPEDWINDOW | (bVisible ? WS_VISIBLE : 0), 50, 50, 200, 120, hOwner,
                                  nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!hWnd)
        throw std::runtime_error("CreateWindowEx failed");
    ::SetWindowTextA(hWnd, strTitle.c_str());
    PumpMessages();
    return hWnd;
}

HWND CreateReportList(HWND hParent)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    HWND hList = ::CreateWindowExA(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 180, 100, hParent,
                                   reinterpret_cast<HMENU>(1000), ::GetModuleHandleA(nullptr), nullptr);
    if (!hList)
        throw std::runtime_error("no SysListView32");
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 150;
    column.pszText = const_cast<char*>("Title");
    ::SendMessageA(hList, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    return hList;
}

std::vector<std::string> ListItemTexts(HWND hList)
{
    std::vector<std::string> vecTexts;
    int nCount = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    std::vector<char> buffer(70000);
    for (int i = 0; i < nCount; ++i) {
        LVITEMA item = {};
        item.pszText = buffer.data();
        // The control cuts a text that does not fit this size.
        item.cchTextMax = static_cast<int>(buffer.size());
        int nLength = static_cast<int>(::SendMessageA(hList, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item)));
        vecTexts.emplace_back(buffer.data(), nLength);
    }
    return vecTexts;
}

void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool WaitFor(const std::function<bool()>& fnCondition, DWORD dwTimeoutMs)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    DWORD dwStart = ::GetTickCount();
    // The condition is tested before the deadline, so it gets at least one try even with a timeout
    // of 0. The wait ends after 10 ms at the latest, because another process can make the
    // condition true without sending a message here.
    for (;;) {
        PumpMessages();
        if (fnCondition())
            return true;
        if (::GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

CWindowHost::CWindowHost(const std::vector<std::string>& vecTitles) : m_process()
{
    std::string strCommand = "\"" + ThisDirectory() + "window_host.exe\"";
    for (const std::string& strTitle : vecTitles)
        strCommand += " \"" + strTitle + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!::CreateProcessA(nullptr, &strCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_process))
        throw std::runtime_error("window_host.exe did not start");
    for (const std::string& strTitle : vecTitles) {
        if (strTitle.compare(0, 2, "--") == 0)   // an option, not a window
            continue;
        std::string strName = strTitle[0] == '-' ? strTitle.substr(1) : strTitle;
        HWND hWnd = nullptr;
        if (!WaitFor([&] { return (hWnd = ::FindWindowA(nullptr, strName.c_str())) != nullptr; }))
            throw std::runtime_error("window_host.exe made no window " + strName);
        m_vecWindows.push_back(hWnd);
    }
}

CWindowHost::~CWindowHost()
{
    ::TerminateProcess(m_process.hProcess, 0);
    ::WaitForSingleObject(m_process.hProcess, 10000);
    ::CloseHandle(m_process.hThread);
    ::CloseHandle(m_process.hProcess);
    PumpMessages();
}

// Posting returns before the host has taken the message. Call WaitUntilFrozen before relying on
// the freeze.
void CWindowHost::Freeze(DWORD dwMs)
{
    ::PostMessageA(m_vecWindows.at(0), kFreezeMessage, 0, dwMs);
}

bool CWindowHost::WaitUntilFrozen(DWORD dwTimeoutMs)
{
    return WaitFor([&] { return !::SendMessageTimeoutA(m_vecWindows.at(0), WM_NULL, 0, 0, SMTO_NORMAL, 100, nullptr); }, dwTimeoutMs);
}

void CWindowHost::PutAway(std::size_t nIndex)
{
    ::PostMessageA(m_vecWindows.at(nIndex), kPutAwayMessage, 0, 0);
}

bool CWindowHost::WaitUntilHandled(DWORD dwTimeoutMs)
{
    // The counter is shared by all hosts and starts at 1, so neither the initial user data of 0
    // nor an earlier marker can pass for this one.
    static LONG_PTR s_nMarker = 0;
    LONG_PTR nMarker = ++s_nMarker;
    HWND hWnd = m_vecWindows.at(0);
    ::PostMessageA(hWnd, kMarkerMessage, 0, nMarker);
    // Reading the user data sends the window no message, so a frozen host does not block the check
    // itself.
    return WaitFor([&] { return ::GetWindowLongPtrA(hWnd, GWLP_USERDATA) == nMarker; }, dwTimeoutMs);
}
