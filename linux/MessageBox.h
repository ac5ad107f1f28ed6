#pragma once
// The program's message box on every desktop: modal, with the OK button only
// and no icon, captioned with the application's name (the program file's
// name, as on Windows), in front of its owner, the dialog.

#include <gtk/gtk.h>

#include <functional>

class CMessageBox
{
public:
    explicit CMessageBox(GtkWindow* pOwner) : m_pOwner(pOwner) {}

    // Returns once the box is closed. fnOpened is given the box once it is
    // realised, fnClosed once it is closed (where its text is published).
    // bAlone: the box belongs to no window (under Wayland a box for a
    // dialog not mapped yet would never be mapped itself).
    void Run(const char* pszText, const std::function<void(GtkWidget* pBox)>& fnOpened, const std::function<void()>& fnClosed = nullptr,
             bool bAlone = false);
    bool IsOpen() const { return m_nOpen > 0; }

private:
    GtkWindow* m_pOwner;
    int m_nOpen = 0;
};
