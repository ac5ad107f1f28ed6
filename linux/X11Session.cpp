#include "X11Session.h"

#include <gdk/gdkx.h>

#include "PublishedTexts.h"

namespace {

// How often the rest of a show is looked at besides the root's events.
const guint kShowingLookMs = 20;

}   // namespace

CX11Session::CX11Session()
    : m_pDialog(nullptr)
    , m_wndDialog(None)
    , m_pEvents(nullptr)
    , m_bFilterInstalled(false)
    , m_nKeepAboveIdle(0)
    , m_nShowingIdle(0)
    , m_nShowingTimeout(0)
{}

CX11Session::~CX11Session()
{
    Close();
}

// The window exists and has its X id: the boss key is registered on it
// before any control is made, as on Windows.
CDesktop& CX11Session::Open(GtkWindow* pDialog, CSessionEvents& events)
{
    m_pDialog = pDialog;
    m_wndDialog = GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(pDialog)));
    m_pEvents = &events;
    m_pDesktop.reset(new CGtkDesktop(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), pDialog));
    gdk_window_add_filter(nullptr, FilterRootEvent, this);
    m_bFilterInstalled = true;
    return *m_pDesktop;
}

// No event reaches the dialog once its window is going.
void CX11Session::Close()
{
    // What a show wrote on the windows for the window manager goes back to
    // their programs before the dialog goes.
    FinishShowing();
    if (m_bFilterInstalled)
        gdk_window_remove_filter(nullptr, FilterRootEvent, this);
    m_bFilterInstalled = false;
    if (m_nKeepAboveIdle)
        g_source_remove(m_nKeepAboveIdle);
    m_nKeepAboveIdle = 0;
    if (m_nShowingIdle)
        g_source_remove(m_nShowingIdle);
    m_nShowingIdle = 0;
    if (m_nShowingTimeout)
        g_source_remove(m_nShowingTimeout);
    m_nShowingTimeout = 0;
    m_pKeepAbove.reset();
    m_pFocusAfterRaise.reset();
    m_pHerbstluftwm.reset();
    m_pEvents = nullptr;
}

void CX11Session::KeepAbove()
{
    gtk_window_set_keep_above(m_pDialog, TRUE);
    GdkWindow* pRoot = gdk_get_default_root_window();
    gdk_window_set_events(pRoot, GdkEventMask(gdk_window_get_events(pRoot) | GDK_SUBSTRUCTURE_MASK | GDK_PROPERTY_CHANGE_MASK));
    m_pKeepAbove.reset(new CKeepAbove(GDK_WINDOW_XDISPLAY(pRoot), m_wndDialog));
    m_pFocusAfterRaise.reset(new CFocusAfterRaise(GDK_WINDOW_XDISPLAY(pRoot), m_wndDialog));
    m_pHerbstluftwm.reset(new CHerbstluftwmFloating(m_wndDialog));
    // herbstluftwm may have tiled the dialog already: it is floated at the
    // first look.
    if (!m_nKeepAboveIdle)
        m_nKeepAboveIdle = g_idle_add(OnKeepAboveIdle, this);
}

void CX11Session::FinishShowing()
{
    if (m_pDesktop)
        m_pDesktop->FinishShowing();
}

void CX11Session::OnPressed()
{
    if (m_pDesktop->IsShowing() && !m_nShowingTimeout)
        m_nShowingTimeout = g_timeout_add(kShowingLookMs, OnShowingTimeout, this);
}

void CX11Session::PublishTexts(Texts texts, const std::vector<std::string>& vecTexts)
{
    ::PublishTexts(GTK_WIDGET(m_pDialog), texts == Texts::Count ? kPropertyCount : kPropertyWhitelist, vecTexts);
}

// GDK hands every X event to this filter before it looks at it. The boss
// key's presses come to the root window, where the grab is; so do the root's
// structure events, by which the dialog keeps itself above.
GdkFilterReturn CX11Session::FilterRootEvent(GdkXEvent* pXEvent, GdkEvent*, gpointer pData)
{
    CX11Session* pSession = static_cast<CX11Session*>(pData);
    const XEvent& event = *static_cast<XEvent*>(pXEvent);
    if (!pSession->m_pDesktop)
        return GDK_FILTER_CONTINUE;
    pSession->m_pDesktop->OnRootEvent(event);
    if (pSession->m_pDesktop->OnMappingEvent(event))
        return GDK_FILTER_CONTINUE;   // GDK keeps its own keymap up to date from it too
    if (pSession->m_pFocusAfterRaise)
        pSession->m_pFocusAfterRaise->OnEvent(event);
    if (pSession->m_pKeepAbove && pSession->m_pKeepAbove->OnEvent(event) && !pSession->m_nKeepAboveIdle)
        pSession->m_nKeepAboveIdle = g_idle_add(OnKeepAboveIdle, pSession);
    // The window manager takes the windows of a show on with the root's
    // structure and property events (reparent, frame mapped, client lists).
    if (pSession->m_pDesktop->IsShowing() && !pSession->m_nShowingIdle)
        pSession->m_nShowingIdle = g_idle_add(OnShowingIdle, pSession);
    if (event.type != KeyPress && event.type != KeyRelease)
        return GDK_FILTER_CONTINUE;
    int nId = pSession->m_pDesktop->GetHotKeyId(event);
    if (nId == -1) {
        // The release of a grabbed key comes here too; it is no press.
        if (event.type == KeyRelease && event.xkey.window == event.xkey.root)
            return GDK_FILTER_REMOVE;
        return GDK_FILTER_CONTINUE;
    }
    if (!pSession->m_pKeepAbove)   // a press before the dialog is complete: it has no whitelist yet
        return GDK_FILTER_REMOVE;
    // The press finds the dialog at the top, where the walk starts below it,
    // even when the windows over it came within this burst of events.
    pSession->Raise();
    pSession->m_pDesktop->SetUserTime(static_cast<xcb_timestamp_t>(event.xkey.time));
    if (pSession->m_pEvents)
        pSession->m_pEvents->OnBossKey();
    return GDK_FILTER_REMOVE;
}

gboolean CX11Session::OnKeepAboveIdle(gpointer pData)
{
    CX11Session* pSession = static_cast<CX11Session*>(pData);
    pSession->m_nKeepAboveIdle = 0;
    pSession->Raise();
    return G_SOURCE_REMOVE;
}

gboolean CX11Session::OnShowingIdle(gpointer pData)
{
    CX11Session* pSession = static_cast<CX11Session*>(pData);
    pSession->m_nShowingIdle = 0;
    pSession->m_pDesktop->ContinueShowing();
    return G_SOURCE_REMOVE;
}

// Between the events too: a window manager that has placed a window
// elsewhere is seen to leave it there, and past kTakeOnWaitMs the rest of the
// show is carried out whatever it has done.
gboolean CX11Session::OnShowingTimeout(gpointer pData)
{
    CX11Session* pSession = static_cast<CX11Session*>(pData);
    if (pSession->m_pDesktop->ContinueShowing())
        return G_SOURCE_CONTINUE;
    pSession->m_nShowingTimeout = 0;
    return G_SOURCE_REMOVE;
}

// Under a window manager the dialog asks to be kept above (_NET_WM_STATE_ABOVE).
// With none, or one that ignores it (and does not stack every window itself,
// as i3 does), nothing keeps a window above the others:
// once the events of a burst are handled (an idle callback, so that a press
// that maps a hundred windows costs one look), the dialog goes above the
// top-most window over it that is not kept above, as Windows keeps a topmost
// window above the others but not above other topmost ones. Without a window
// manager it goes directly above that window, so that windows kept above stay
// over it; a window manager is asked to raise it (ICCCM 4.1.5), which puts it
// at the top; herbstluftwm, which raises no tile over its floating windows,
// is asked to float it and raise it (linux/HerbstluftwmFloating.h). Its own
// message box stays in front of it.
void CX11Session::Raise()
{
    if (!m_pKeepAbove || m_pDesktop->IsMessageOpen())
        return;
    if (m_pKeepAbove->IsStackedByManager())
        return;
    bool bHerbstluftwm = m_pKeepAbove->IsHerbstluftwm() && m_pKeepAbove->TopLevel() != m_wndDialog;
    if (bHerbstluftwm)
        m_pHerbstluftwm->Float(m_pKeepAbove->TopLevel());
    GdkScreen* pScreen = gtk_widget_get_screen(GTK_WIDGET(m_pDialog));
    Window wndOver = m_pKeepAbove->CoveringWindow();
    if (wndOver == None)
        return;
    m_pFocusAfterRaise->OnRaise(m_pKeepAbove->TopLevel());
    if (bHerbstluftwm) {
        m_pHerbstluftwm->Raise();
        return;
    }
    if (m_pKeepAbove->TopLevel() != m_wndDialog) {
        gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(m_pDialog)));
        return;
    }
    XWindowChanges changes = {};
    changes.sibling = wndOver;
    changes.stack_mode = Above;
    GdkDisplay* pDisplay = gdk_screen_get_display(pScreen);
    gdk_x11_display_error_trap_push(pDisplay);   // the window may be gone meanwhile
    ::XConfigureWindow(GDK_SCREEN_XDISPLAY(pScreen), m_wndDialog, CWSibling | CWStackMode, &changes);
    gdk_x11_display_error_trap_pop_ignored(pDisplay);
}
