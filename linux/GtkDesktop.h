#pragma once
// The desktop as the dialog's handlers reach it on X11: the X11 desktop on
// GDK's own connection, with the program's messages shown in a GTK message
// box whose text is put on its X window.

#include <gtk/gtk.h>

#include "MessageBox.h"
#include "x11/X11Desktop.h"

class CGtkDesktop : public CX11Desktop
{
public:
    // pOwner: the dialog, which the box belongs to and stays in front of.
    CGtkDesktop(Display* pDisplay, GtkWindow* pOwner);

    void ShowMessage(const char* pszText) override;
    bool IsMessageOpen() const { return m_messageBox.IsOpen(); }

private:
    CMessageBox m_messageBox;
};
