#pragma once
// The application on Linux: runs the main dialog modally, then lets the
// process end, as CVelmoraApp does on Windows.

class CVelmoraApp
{
public:
    // GTK takes its own options from the command line; the program's code
    // reads nothing of it. Returns false: nothing runs after the dialog.
    bool InitInstance(int& argc, char**& argv);
};

extern CVelmoraApp theApp;
