#include "WinApp.h"

#include <mbctype.h>

namespace {

CWinApp* s_pApp;

// Set up before any application object: the multibyte functions of the C
// runtime work in the system's ANSI code page.
struct CModuleInit
{
    CModuleInit() { ::_setmbcp(_MB_CP_ANSI); }
} s_moduleInit __attribute__((init_priority(101)));

CString ModuleBaseName(HINSTANCE hInstance)
{
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(hInstance, szPath, MAX_PATH);
    char* pszName = szPath;
    for (char* p = szPath; *p; p = ::CharNextA(p)) {
        if (*p == '\\' || *p == '/')
            pszName = p + 1;
    }
    char* pszDot = nullptr;
    for (char* p = pszName; *p; p = ::CharNextA(p)) {
        if (*p == '.')
            pszDot = p;
    }
    if (pszDot)
        *pszDot = '\0';
    return CString(pszName);
}

}   // namespace

int CWinThread::Run()
{
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return ExitInstance();
}

CWinApp::CWinApp(const char* pszAppName)
    : m_pszAppName(pszAppName)
    , m_pszRegistryKey(nullptr)
    , m_hInstance(nullptr)
    , m_dwRestartManagerSupportFlags(0)
{
    s_pApp = this;
}

CWinApp::~CWinApp()
{
    s_pApp = nullptr;
}

// Registers for restart by the restart manager where the system has one; it
// is looked up at run time, as Windows XP has none.
BOOL CWinApp::InitInstance()
{
    if (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART) {
        typedef HRESULT(WINAPI * PFNREGISTERAPPLICATIONRESTART)(PCWSTR, DWORD);
        PFNREGISTERAPPLICATIONRESTART pfnRegister = reinterpret_cast<PFNREGISTERAPPLICATIONRESTART>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "RegisterApplicationRestart")));
        if (pfnRegister)
            pfnRegister(nullptr, 0);
    }
    return TRUE;
}

void CWinApp::SetRegistryKey(const char* pszRegistryKey)
{
    m_pszRegistryKey = pszRegistryKey;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    const char* pszName = MAKEINTRESOURCEA(nIDResource);
    return ::LoadIconA(AfxFindResourceHandle(pszName, RT_GROUP_ICON), pszName);
}

// The program ships no help file: a help command has nothing to open.
void CWinApp::OnHelp()
{}

int CWinApp::DoMessageBox(const char* pszPrompt, UINT nType, UINT)
{
    if ((nType & MB_ICONMASK) == 0 && ((nType & MB_TYPEMASK) == MB_OK || (nType & MB_TYPEMASK) == MB_OKCANCEL))
        nType |= MB_ICONEXCLAMATION;
    HWND hOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    return ::MessageBoxA(hOwner, pszPrompt, m_pszAppName, nType);
}

CWinApp* AfxGetApp()
{
    return s_pApp;
}

HINSTANCE AfxFindResourceHandle(const char*, const char*)
{
    return s_pApp && s_pApp->m_hInstance ? s_pApp->m_hInstance : ::GetModuleHandleA(nullptr);
}

int AfxMessageBox(const char* pszText, UINT nType, UINT nIDHelp)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->DoMessageBox(pszText, nType, nIDHelp) : ::MessageBoxA(nullptr, pszText, nullptr, nType);
}

// The command line and the show state are not kept: nothing reads them.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    pApp->m_hInstance = hInstance;
    if (!pApp->m_pszAppName) {
        pApp->m_strAppName = ModuleBaseName(hInstance);
        pApp->m_pszAppName = pApp->m_strAppName;
    }
    if (!pApp->InitInstance())
        return pApp->ExitInstance();
    return pApp->Run();
}
