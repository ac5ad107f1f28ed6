#include "VelmoraApp.h"

#include <gtk/gtk.h>

#include "VelmoraDlg.h"

CVelmoraApp theApp;

bool CVelmoraApp::InitInstance(int& argc, char**& argv)
{
    // The window-hiding logic speaks Xlib on GDK's connection: no other
    // GDK backend will do.
    gdk_set_allowed_backends("x11");
    gtk_init(&argc, &argv);

    CVelmoraDlg dlg;
    dlg.DoModal();
    return false;
}

int main(int argc, char** argv)
{
    theApp.InitInstance(argc, argv);
    return 0;
}
