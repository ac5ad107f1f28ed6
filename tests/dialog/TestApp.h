#pragma once
// The application object of the in-process dialog tests: it counts the help
// commands that reach it and records message boxes instead of showing them,
// as nobody is there to close them.

#include <string>
#include <vector>

#include "framework/Afx.h"

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("dialog_tests") {}

    int DoMessageBox(const char* pszPrompt, UINT nType, UINT nIDPrompt) override;
    void OnHelpCommand() { ++m_nHelpCommands; }

    int m_nHelpCommands = 0;
    std::vector<std::string> m_vecBoxes;

    DECLARE_MESSAGE_MAP()
};

extern CTestApp g_testApp;
