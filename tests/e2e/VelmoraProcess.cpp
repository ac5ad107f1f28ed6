#include "VelmoraProcess.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include <stdexcept>

#include "res/resource.h"
#include "tests/win32/TestWindows.h"

namespace {

// The system's class for dialogs. Message boxes have it too, so the class alone does not tell them
// from the main dialog; the control ids do.
const char kDialogClass[] = "#32770";

// A block of memory in the program's address space, for the list-view
// messages whose structures and texts must live there.
class CRemoteMemory
{
public:
    CRemoteMemory(HANDLE hProcess, std::size_t nSize)
        : m_hProcess(hProcess)
        , m_pAddress(::VirtualAllocEx(hProcess, nullptr, nSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))
    {
        if (!m_pAddress)
            throw std::runtime_error("VirtualAllocEx failed");
    }
    ~CRemoteMemory() { ::VirtualFreeEx(m_hProcess, m_pAddress, 0, MEM_RELEASE); }
    CRemoteMemory(const CRemoteMemory&) = delete;
    CRemoteMemory& operator=(const CRemoteMemory&) = delete;

    // The result is an address in the other process: it may go into a structure sent there, but
    // must not be dereferenced here.
    char* Address(std::size_t nOffset = 0) const { return static_cast<char*>(m_pAddress) + nOffset; }
    LPARAM AsParam() const { return reinterpret_cast<LPARAM>(m_pAddress); }

    void Write(const void* pData, std::size_t nSize, std::size_t nOffset = 0)
    {
        SIZE_T nDone = 0;
        // A partial transfer counts as a failure, so callers never go on with half a structure.
        if (!::WriteProcessMemory(m_hProcess, Address(nOffset), pData, nSize, &nDone) || nDone != nSize)
            throw std::runtime_error("WriteProcessMemory failed");
    }
    void Read(void* pData, std::size_t nSize, std::size_t nOffset = 0) const
    {
        SIZE_T nDone = 0;
        if (!::ReadProcessMemory(m_hProcess, Address(nOffset), pData, nSize, &nDone) || nDone != nSize)
            throw std::runtime_error("ReadProcessMemory failed");
    }

private:
    HANDLE m_hProcess;
    void* m_pAddress;
};

// Room for the longest title a window can have, in double-byte characters.
const std::size_t kTextSize = 2 * 65536 + 2;

// Copies nLength characters and one byte for the terminator, so a length of 5 reads 6 bytes. The
// limit keeps an oversized length, such as a reply of -1 turned unsigned, inside the kTextSize
// bytes of the text area. The text ends at the first null character.
std::string ReadRemoteText(const CRemoteMemory& memory, std::size_t nOffset, std::size_t nLength = kTextSize - 1)
{
    std::vector<char> buffer(std::min(nLength, kTextSize - 1) + 1);
    memory.Read(buffer.data(), buffer.size(), nOffset);
    buffer.back() = '\0';
    return buffer.data();
}

struct CWindowSearch
{
    DWORD m_dwProcessId;
    std::vector<HWND> m_vecFound;
};

BOOL CALLBACK CollectDialogs(HWND hWnd, LPARAM lParam)
{
    CWindowSearch& search = *reinterpret_cast<CWindowSearch*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId == search.m_dwProcessId && ClassName(hWnd) == kDialogClass)
        search.m_vecFound.push_back(hWnd);
    // TRUE keeps the enumeration going, so every match is collected and not just the first.
    return TRUE;
}

BOOL CALLBACK CollectChildren(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> Children(HWND hParent)
{
    std::vector<HWND> vecChildren;
    ::EnumChildWindows(hParent, CollectChildren, reinterpret_cast<LPARAM>(&vecChildren));
    return vecChildren;
}

// Swallows key messages before DefWindowProcA can turn an Alt press into a menu command.
LRESULT CALLBACK KeySinkProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_CHAR:
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing: 0xF103 becomes 0xF100, which is SC_KEYMENU.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    default:
        break;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}   // namespace

std::string WindowText(HWND hWnd)
{
    std::vector<char> buffer(kTextSize);
    DWORD_PTR nLength = 0;
    if (!::SendMessageTimeoutA(hWnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL, 5000, &nLength))
        throw std::runtime_error("no answer to WM_GETTEXT");
    return std::string(buffer.data(), nLength);
}

std::string ClassName(HWND hWnd)
{
    // Starts zeroed, so a window that no longer exists gives an empty name.
    char szClass[256] = {};
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    return szClass;
}

LRESULT SendOrThrow(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, DWORD dwTimeoutMs)
{
    DWORD_PTR nResult = 0;
    if (!::SendMessageTimeoutA(hWnd, uMsg, wParam, lParam, SMTO_NORMAL, dwTimeoutMs, &nResult))
        throw std::runtime_error("window " + std::to_string(reinterpret_cast<UINT_PTR>(hWnd)) + " did not answer message " +
                                 std::to_string(uMsg));
    return static_cast<LRESULT>(nResult);
}

bool Answers(HWND hWnd, DWORD dwTimeoutMs)
{
    DWORD_PTR nResult = 0;
    // WM_NULL asks for nothing, so the call succeeds when the window's thread handles messages in
    // time, and changes nothing in the program.
    return ::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, dwTimeoutMs, &nResult) != 0;
}

bool MakeForeground(HWND hWnd)
{
    // Asked again while waiting: a window that has just come up may take the
    // foreground back once.
    return WaitFor(
        [&] {
            if (::GetForegroundWindow() == hWnd)
                return true;
            ::SetForegroundWindow(hWnd);
            return false;
        },
        kDeadlineMs);
}

void PressBossKey(HWND hSink)
{
    if (!MakeForeground(hSink))
        throw std::runtime_error("the key sink did not become the foreground window");
    SendBossKeyInput();
}

void SendBossKeyInput()
{
    INPUT inputs[4] = {};
    // With the flags below this gives Alt down, Q down, Q up, Alt up: indexes 0 and 1 press, 2 and
    // 3 release. Alt has to enclose Q for the combination to count.
    const WORD kKeys[4] = {VK_MENU, 'Q', 'Q', VK_MENU};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = kKeys[i];
        inputs[i].ki.wScan = static_cast<WORD>(::MapVirtualKeyA(kKeys[i], 0));
        inputs[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    // One call for all four events keeps other input from getting in between them. A smaller
    // return value means that some were not inserted.
    if (::SendInput(4, inputs, sizeof(INPUT)) != 4)
        throw std::runtime_error("SendInput failed");
}

HWND CreateKeySink()
{
    static bool s_bRegistered = false;
    const char* pszClass = "VelmoraKeySink";
    if (!s_bRegistered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = KeySinkProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = pszClass;
        ::RegisterClassA(&wc);
        s_bRegistered = true;
    }
    HWND hSink =
        ::CreateWindowExA(0, pszClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!hSink)
        throw std::runtime_error("no key sink window");
    PumpMessages();
    return hSink;
}

CVelmoraProcess::CVelmoraProcess(const std::string& strExePath) : m_process()
{
    std::string strCommand = "\"" + strExePath + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!::CreateProcessA(strExePath.c_str(), &strCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_process))
        throw std::runtime_error("cannot start " + strExePath + ", error " + std::to_string(::GetLastError()));
}

// TerminateProcess only starts the ending, so the wait has to come before the handles are closed:
// afterwards the program's file can be deleted and its hotkey is free for the next copy.
CVelmoraProcess::~CVelmoraProcess()
{
    ::TerminateProcess(m_process.hProcess, 0);
    ::WaitForSingleObject(m_process.hProcess, kDeadlineMs);
    ::CloseHandle(m_process.hThread);
    ::CloseHandle(m_process.hProcess);
    PumpMessages();
}

bool CVelmoraProcess::Running() const
{
    // A wait of 0 ms returns at once, and WAIT_TIMEOUT then means that the process has not ended.
    return ::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

void CVelmoraProcess::Terminate()
{
    ::TerminateProcess(m_process.hProcess, 1);
    WaitForExit();
}

// Our own windows go on getting their messages meanwhile: the program may be
// showing one of them as it ends.
bool CVelmoraProcess::WaitForExit(DWORD dwTimeoutMs) const
{
    return WaitFor([&] { return !Running(); }, dwTimeoutMs);
}

std::vector<HWND> CVelmoraProcess::DialogWindows() const
{
    CWindowSearch search = {m_process.dwProcessId, {}};
    ::EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&search));
    return search.m_vecFound;
}

bool CVelmoraProcess::WaitForDialog(DWORD dwTimeoutMs)
{
    return WaitFor(
        [&] {
            // Asking for both controls rules out message boxes, which have the same class. On a
            // timeout m_hDialog keeps its earlier value.
            for (HWND hWnd : DialogWindows())
                if (::GetDlgItem(hWnd, IDC_SCAN) && ::GetDlgItem(hWnd, IDC_WHITELIST) && ::IsWindowVisible(hWnd)) {
                    m_hDialog = hWnd;
                    return true;
                }
            return false;
        },
        dwTimeoutMs);
}

HWND CVelmoraProcess::Control(int nId) const
{
    HWND hControl = ::GetDlgItem(m_hDialog, nId);
    if (!hControl)
        throw std::runtime_error("the dialog has no control " + std::to_string(nId));
    return hControl;
}

HWND CVelmoraProcess::ControlByText(const std::string& strText) const
{
    // Each child is asked in turn, so one that does not answer makes this throw even if a later
    // one would match.
    for (HWND hChild : Children(m_hDialog))
        if (WindowText(hChild) == strText)
            return hChild;
    throw std::runtime_error("the dialog has no control with the text " + strText);
}

std::vector<HWND> CVelmoraProcess::MessageBoxes() const
{
    std::vector<HWND> vecBoxes;
    // Hidden boxes are included; WaitForMessageBox checks for visibility itself.
    for (HWND hWnd : DialogWindows())
        if (::GetDlgItem(hWnd, IDOK) && !::GetDlgItem(hWnd, IDC_SCAN))
            vecBoxes.push_back(hWnd);
    return vecBoxes;
}

// Returns null when the time runs out, so callers have to test the result.
HWND CVelmoraProcess::WaitForMessageBox(DWORD dwTimeoutMs) const
{
    HWND hBox = nullptr;
    WaitFor(
        [&] {
            for (HWND hWnd : MessageBoxes())
                if (::IsWindowVisible(hWnd)) {
                    hBox = hWnd;
                    return true;
                }
            return false;
        },
        dwTimeoutMs);
    return hBox;
}

void CVelmoraProcess::ClickScan()
{
    SendOrThrow(m_hDialog, WM_COMMAND, MAKEWPARAM(IDC_SCAN, BN_CLICKED), reinterpret_cast<LPARAM>(Control(IDC_SCAN)), kDeadlineMs);
}

int CVelmoraProcess::ItemCount() const
{
    return static_cast<int>(SendOrThrow(Control(IDC_WHITELIST), LVM_GETITEMCOUNT, 0, 0));
}

std::vector<std::string> CVelmoraProcess::Items() const
{
    HWND hList = Control(IDC_WHITELIST);
    // One block serves every row: the LVITEMA lies at offset 0 and the text area of kTextSize
    // bytes directly behind it.
    CRemoteMemory memory(m_process.hProcess, sizeof(LVITEMA) + kTextSize);
    std::vector<std::string> vecItems;
    // Counted once, so the list must not change while the rows are read.
    int nCount = ItemCount();
    for (int i = 0; i < nCount; ++i) {
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = memory.Address(sizeof(LVITEMA));
        item.cchTextMax = static_cast<int>(kTextSize);
        memory.Write(&item, sizeof item);
        // Empties the text area, so that a row for which nothing is written does not show the text
        // of the row before.
        memory.Write("", 1, sizeof(LVITEMA));
        std::size_t nLength = static_cast<std::size_t>(SendOrThrow(hList, LVM_GETITEMTEXTA, i, memory.AsParam()));
        vecItems.push_back(ReadRemoteText(memory, sizeof(LVITEMA), nLength));
    }
    return vecItems;
}

int CVelmoraProcess::ColumnCount() const
{
    // Window handles are valid in every process, so the header can be asked directly and needs no
    // remote memory.
    HWND hHeader = reinterpret_cast<HWND>(SendOrThrow(Control(IDC_WHITELIST), LVM_GETHEADER, 0, 0));
    if (!hHeader)
        return 0;
    return static_cast<int>(SendOrThrow(hHeader, HDM_GETITEMCOUNT, 0, 0));
}

CVelmoraProcess::CColumn CVelmoraProcess::Column(int nIndex) const
{
    CRemoteMemory memory(m_process.hProcess, sizeof(LVCOLUMNA) + kTextSize);
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = memory.Address(sizeof(LVCOLUMNA));
    column.cchTextMax = static_cast<int>(kTextSize);
    memory.Write(&column, sizeof column);
    memory.Write("", 1, sizeof(LVCOLUMNA));
    if (!SendOrThrow(Control(IDC_WHITELIST), LVM_GETCOLUMNA, nIndex, memory.AsParam()))
        throw std::runtime_error("the list has no column " + std::to_string(nIndex));
    // Fetches the format the list filled in. The heading is read from its known offset, at full
    // size, as LVM_GETCOLUMNA reports success and not a length.
    memory.Read(&column, sizeof column);
    return CColumn{ReadRemoteText(memory, sizeof(LVCOLUMNA)), column.fmt};
}

int CVelmoraProcess::ColumnWidth(int nIndex) const
{
    return static_cast<int>(SendOrThrow(Control(IDC_WHITELIST), LVM_GETCOLUMNWIDTH, nIndex, 0));
}

std::string MessageBoxText(HWND hBox)
{
    for (HWND hChild : Children(hBox))
        if (ClassName(hChild) == "Static") {
            std::string strText = WindowText(hChild);
            // A Static without text, such as one that shows an icon, is passed over.
            if (!strText.empty())
                return strText;
        }
    return std::string();
}

// The click is posted, so a program that stopped cannot hold up the test: the wait then runs out
// and the result is false.
bool CloseMessageBox(HWND hBox)
{
    HWND hOk = ::GetDlgItem(hBox, IDOK);
    ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(hOk));
    return WaitFor([&] { return !::IsWindow(hBox); }, kDeadlineMs);
}

CRenamedCopy::CRenamedCopy(const std::string& strExePath, const std::string& strFileName)
{
    char szTemp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, szTemp);
    // The temporary path already ends in a backslash. The process id keeps test runs at the same
    // time apart: process 1234 uses velmora-e2e-1234.
    m_strFolder = std::string(szTemp) + "velmora-e2e-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(m_strFolder.c_str(), nullptr);
    m_strPath = m_strFolder + "\\" + strFileName;
    // This also catches a folder that could not be created, while one left from an earlier run
    // does no harm.
    if (!::CopyFileA(strExePath.c_str(), m_strPath.c_str(), FALSE))
        throw std::runtime_error("cannot copy the program to " + m_strPath);
}

// The file goes first, as only an empty folder can be removed. A running program's file cannot be
// deleted, so its process has to end before this object does.
CRenamedCopy::~CRenamedCopy()
{
    ::DeleteFileA(m_strPath.c_str());
    ::RemoveDirectoryA(m_strFolder.c_str());
}
