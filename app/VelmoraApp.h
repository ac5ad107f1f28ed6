#pragma once
// The application: runs the main dialog modally, then lets the process end.

#include "framework/Afx.h"

class CVelmoraApp : public CWinApp
{
public:
    CVelmoraApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
