// The windows a press leaves alone that only Windows has: cloaked windows,
// windows of processes of higher integrity, ghosts of hung programs. Each
// call is looked up at run time, so that the program still starts where it
// is missing (Windows XP, and Wine, which answers none of them).

#include "Win32Desktop.h"

namespace {

// dwmapi.h's, for Windows 8 and later.
const DWORD kDwmwaCloaked = 14;

typedef HRESULT(WINAPI* DwmGetWindowAttributeFn)(HWND, DWORD, PVOID, DWORD);
typedef HWND(WINAPI* HungWindowFromGhostWindowFn)(HWND);

DwmGetWindowAttributeFn DwmGetWindowAttributeOnce()
{
    static DwmGetWindowAttributeFn s_pfn = [] {
        HMODULE hDwm = ::LoadLibraryA("dwmapi.dll");
        return hDwm ? reinterpret_cast<DwmGetWindowAttributeFn>(reinterpret_cast<void*>(::GetProcAddress(hDwm, "DwmGetWindowAttribute")))
                    : nullptr;
    }();
    return s_pfn;
}

// The integrity level of a process's token (its mandatory label's RID), or
// -1 where there is none to read (Windows XP).
long IntegrityOf(HANDLE hProcess)
{
    HANDLE hToken = nullptr;
    if (!::OpenProcessToken(hProcess, TOKEN_QUERY, &hToken))
        return -1;
    BYTE abLabel[64] = {};
    DWORD cbLabel = 0;
    long nLevel = -1;
    // TokenIntegrityLevel, Vista and later.
    if (::GetTokenInformation(hToken, static_cast<TOKEN_INFORMATION_CLASS>(25), abLabel, sizeof abLabel, &cbLabel)) {
        PSID pSid = reinterpret_cast<SID_AND_ATTRIBUTES*>(abLabel)->Sid;
        UCHAR nCount = *::GetSidSubAuthorityCount(pSid);
        if (nCount > 0)
            nLevel = static_cast<long>(*::GetSidSubAuthority(pSid, nCount - 1));
    }
    ::CloseHandle(hToken);
    return nLevel;
}

}   // namespace

// Where the call fails (XP has no dwmapi.dll, Wine answers E_NOTIMPL) a
// window counts as not cloaked, and Wine's answer is not asked again.
bool CWin32Desktop::IsCloaked(WindowHandle hWnd)
{
    static bool s_bAnswers = true;
    DwmGetWindowAttributeFn pfn = DwmGetWindowAttributeOnce();
    if (!pfn || !s_bAnswers)
        return false;
    DWORD dwCloaked = 0;
    HRESULT hr = pfn(ToHwnd(hWnd), kDwmwaCloaked, &dwCloaked, sizeof dwCloaked);
    if (hr == E_NOTIMPL)
        s_bAnswers = false;
    return SUCCEEDED(hr) && dwCloaked != 0;
}

// User Interface Privilege Isolation drops what a process sends or posts to
// the windows of one of higher integrity. A process this one may not even
// query counts as one; without integrity levels (XP) none does.
bool CWin32Desktop::IsOutOfReach(WindowHandle hWnd)
{
    static const long s_nOwn = IntegrityOf(::GetCurrentProcess());
    if (s_nOwn < 0)
        return false;
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(ToHwnd(hWnd), &dwProcess);
    // PROCESS_QUERY_LIMITED_INFORMATION, Vista and later.
    HANDLE hProcess = ::OpenProcess(0x1000, FALSE, dwProcess);
    if (!hProcess)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    long nLevel = IntegrityOf(hProcess);
    ::CloseHandle(hProcess);
    return nLevel > s_nOwn;
}

// user32 exports it from Vista on, without a header.
WindowHandle CWin32Desktop::GetGhostedWindow(WindowHandle hWnd)
{
    static HungWindowFromGhostWindowFn s_pfn = reinterpret_cast<HungWindowFromGhostWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("user32.dll"), "HungWindowFromGhostWindow")));
    return s_pfn ? FromHwnd(s_pfn(ToHwnd(hWnd))) : 0;
}
