#pragma once
// The application on Linux: reads the command line, runs the main dialog
// modally, then lets the process end, as CVelmoraApp does on Windows.

class CVelmoraApp
{
public:
    // Returns false: nothing runs after the dialog, nor instead of it when
    // the command line ends the process (--version, --help, no X display).
    bool InitInstance(int& argc, char**& argv);
    // The process's exit code.
    int ExitInstance() const { return m_nExitCode; }

private:
    int m_nExitCode = 0;
};

extern CVelmoraApp theApp;
