#include "VelmoraApp.h"

#include <commctrl.h>

#include <new>

#include "dialog/VelmoraDlg.h"

// clang-format off
BEGIN_MESSAGE_MAP(CVelmoraApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()
// clang-format on

CVelmoraApp::CVelmoraApp() : CWinApp(nullptr)
{
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

CVelmoraApp theApp;

BOOL CVelmoraApp::InitInstance()
{
    INITCOMMONCONTROLSEX initCtrls;
    initCtrls.dwSize = sizeof(initCtrls);
    initCtrls.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&initCtrls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();

    CShellManager* pShellManager = new (std::nothrow) CShellManager;

    SetRegistryKey("应用程序向导生成的本地应用程序");

    CVelmoraDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    delete pShellManager;
    // FALSE keeps MFC from starting its message loop, so the program exits once the dialog has
    // closed.
    return FALSE;
}
