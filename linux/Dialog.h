#pragma once
// A modal dialog built from a dialog template, the GTK counterpart of the
// framework's CDialog on Windows: the window is created and realised first
// (OnCreate, with its X window in place), then its controls, then
// DoDataExchange and OnInitDialog, then it is shown and runs until it is
// closed (the close button, Esc or EndDialog).

#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <map>

#include "DialogTemplate.h"

class CDialog
{
public:
    explicit CDialog(const CDialogTemplate& dialogTemplate);
    virtual ~CDialog();

    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Creates, shows and runs the dialog; returns once it has ended and its
    // window is gone.
    void DoModal();
    void EndDialog();

    GtkWidget* GetDlgItem(int nId) const;
    GtkWindow* GetWindow() const { return m_pWindow; }
    // The X window of the toplevel: the dialog's handle for the hiding logic.
    Window GetXid() const;
    // Dialog units to pixels in the dialog's font, as the Windows dialog
    // manager maps them: x by a quarter, y by an eighth of its base units.
    int MapX(int nDu) const { return nDu * m_cxBase / 4; }
    int MapY(int nDu) const { return nDu * m_cyBase / 8; }

protected:
    // The window exists, realised, without its controls yet. Returns 0 to go
    // on, -1 to give the dialog up.
    virtual int OnCreate() { return 0; }
    virtual void DoDataExchange() {}
    virtual void OnInitDialog() { DoDataExchange(); }
    // The dialog has ended; its window and controls are still there.
    virtual void OnDestroy() {}

private:
    void CreateControls();
    void MeasureFont();

    static gboolean OnKeyPress(GtkWidget* pWidget, GdkEventKey* pEvent, gpointer pData);
    static gboolean OnDeleteEvent(GtkWidget* pWidget, GdkEvent* pEvent, gpointer pData);

    const CDialogTemplate& m_template;
    GtkWindow* m_pWindow;
    std::map<int, GtkWidget*> m_mapControls;
    int m_cxBase;
    int m_cyBase;
    bool m_bRunning;
};
