#pragma once
// The X11 session: the X11 desktop on GDK's connection, the boss key's
// presses from the root window through a GDK event filter, as are the
// root's structure events by which the dialog keeps itself above where no
// window manager does, and the keyboard's mapping changes, which move the
// grabs. The dialog's texts are properties on its X window.

#include <X11/Xlib.h>

#include <memory>

#include "FocusAfterRaise.h"
#include "GtkDesktop.h"
#include "HerbstluftwmFloating.h"
#include "KeepAbove.h"
#include "Session.h"

class CX11Session : public CSession
{
public:
    CX11Session();
    ~CX11Session() override;

    CDesktop& Open(GtkWindow* pDialog, CSessionEvents& events) override;
    WindowHandle DialogHandle() override { return m_wndDialog; }
    void KeepAbove() override;
    void OnPressed() override;
    void FinishShowing() override;
    void PublishTexts(Texts texts, const std::vector<std::string>& vecTexts) override;
    bool IsMessageOpen() const override { return m_pDesktop && m_pDesktop->IsMessageOpen(); }
    void Close() override;

private:
    static GdkFilterReturn FilterRootEvent(GdkXEvent* pXEvent, GdkEvent* pEvent, gpointer pData);
    static gboolean OnKeepAboveIdle(gpointer pData);
    static gboolean OnShowingIdle(gpointer pData);
    static gboolean OnShowingTimeout(gpointer pData);

    void Raise();

    GtkWindow* m_pDialog;
    Window m_wndDialog;
    CSessionEvents* m_pEvents;
    // The X11 desktop keeps the boss key's grabs, which the event filter asks
    // about: it lives as long as the dialog's window.
    std::unique_ptr<CGtkDesktop> m_pDesktop;
    bool m_bFilterInstalled;
    std::unique_ptr<CKeepAbove> m_pKeepAbove;   // the root's stacking, from the root's events; once the dialog is complete
    guint m_nKeepAboveIdle;                     // the look at the stacking due once the events in hand are handled
    std::unique_ptr<CFocusAfterRaise> m_pFocusAfterRaise;   // with m_pKeepAbove
    std::unique_ptr<CHerbstluftwmFloating> m_pHerbstluftwm;   // with m_pKeepAbove
    // The rest of a show press, once the window manager has taken its
    // windows on: looked at once the events in hand are handled, and every
    // little while until it is done.
    guint m_nShowingIdle;
    guint m_nShowingTimeout;
};
