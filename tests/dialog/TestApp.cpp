#include "TestApp.h"

// clang-format off
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_HELP, &CTestApp::OnHelpCommand)
END_MESSAGE_MAP()
// clang-format on

int CTestApp::DoMessageBox(const char* pszPrompt, UINT, UINT)
{
    m_vecBoxes.push_back(pszPrompt);
    return IDOK;
}

CTestApp g_testApp;
