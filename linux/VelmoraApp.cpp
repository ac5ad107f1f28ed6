#include "VelmoraApp.h"

#include <gtk/gtk.h>

#include <memory>

#include "CommandLine.h"
#include "RestoreCommand.h"
#include "VelmoraDlg.h"

CVelmoraApp theApp;

bool CVelmoraApp::InitInstance(int& argc, char**& argv)
{
    CCommandLine cmdLine;
    if (!cmdLine.Parse(argc, argv)) {
        m_nExitCode = cmdLine.m_nExitCode;
        return false;
    }

    if (cmdLine.m_bRestore) {
        m_nExitCode = RunRestore(*cmdLine.m_pSession);
        return false;
    }

    std::unique_ptr<CSession> pSession = cmdLine.m_pSession->pfnNew();
    CVelmoraDlg dlg(*pSession);
    dlg.DoModal();
    m_nExitCode = pSession->ExitCode();
    return false;
}

int main(int argc, char** argv)
{
    theApp.InitInstance(argc, argv);
    return theApp.ExitInstance();
}
