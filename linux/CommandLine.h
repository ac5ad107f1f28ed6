#pragma once
// The Linux program's command line, read by GLib's option parser: GTK's own
// options (--display, --class, ...), --version, --help and --restore. No
// option changes what the dialog does: it keeps no settings.

#include "SessionChoice.h"

class CCommandLine
{
public:
    // How the process ends when it does not get as far as the dialog.
    static const int kExitBadCommandLine = 2;
    static const int kExitNoDisplay = 1;

    // Takes GTK's options and ours out of argc and argv, answers --version
    // and --help, chooses the session (linux/SessionChoice.h) and opens its
    // display. False when the process is to end here, with m_nExitCode; the
    // reason is on stdout or stderr.
    bool Parse(int& argc, char**& argv);

    int m_nExitCode = 0;
    const CSessionKind* m_pSession = nullptr;   // once parsed
    bool m_bRestore = false;                    // --restore: no dialog (linux/RestoreCommand.h)
};
