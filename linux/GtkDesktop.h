#pragma once
// The desktop as the dialog's handlers reach it: the X11 desktop on GDK's own
// connection, with the program's messages shown in a GTK message box.

#include <gtk/gtk.h>

#include "x11/X11Desktop.h"

class CGtkDesktop : public CX11Desktop
{
public:
    // pOwner: the dialog, which the box belongs to and stays in front of.
    CGtkDesktop(Display* pDisplay, GtkWindow* pOwner);

    // A modal box with the OK button only and no icon, captioned with the
    // application's name (the program file's name, as on Windows).
    void ShowMessage(const char* pszText) override;
    bool IsMessageOpen() const { return m_nOpenMessages > 0; }

private:
    GtkWindow* m_pOwner;
    int m_nOpenMessages;
};
