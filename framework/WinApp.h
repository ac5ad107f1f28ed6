#pragma once
// The application object and the framework's entry, AfxWinMain.

#include "CmdTarget.h"
#include "String.h"
#include "Wnd.h"

#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01
#define ID_HELP                             0xE146

class CWinThread : public CCmdTarget
{
public:
    CWinThread() : m_pMainWnd(nullptr) {}

    virtual BOOL InitInstance() { return FALSE; }
    virtual int Run();
    virtual int ExitInstance() { return 0; }

    // CWnd::OnWndMsg compares this with the window that received a WM_COMMAND; while it is null,
    // no unhandled command reaches the application.
    CWnd* m_pMainWnd;
};

class CWinApp : public CWinThread
{
public:
    // The one application object; a null name means the executable's file
    // name without its extension.
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    void SetRegistryKey(const char* pszRegistryKey);
    HICON LoadIcon(UINT nIDResource) const;
    void OnHelp();
    virtual int DoMessageBox(const char* pszPrompt, UINT nType, UINT nIDPrompt);

    const char* m_pszAppName;
    const char* m_pszRegistryKey;
    HINSTANCE m_hInstance;
    DWORD m_dwRestartManagerSupportFlags;

private:
    friend int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
    CString m_strAppName;
};

CWinApp* AfxGetApp();
HINSTANCE AfxFindResourceHandle(const char* pszName, const char* pszType);
int AfxMessageBox(const char* pszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
