#pragma once
// The desktop as the dialog's handlers reach it: the real USER32, with the
// program's messages shown in the framework's message box.

#include "framework/WinApp.h"
#include "win32/Win32Desktop.h"

class CAfxDesktop : public CWin32Desktop
{
public:
    void ShowMessage(const char* pszText) override { AfxMessageBox(pszText, MB_OK, 0); }
};
