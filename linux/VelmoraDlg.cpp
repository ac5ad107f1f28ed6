#include "VelmoraDlg.h"

#include <gdk/gdkx.h>

#include <string>

#include "GtkWhitelist.h"
#include "KeepAbove.h"
#include "PublishedTexts.h"
#include "hiding/Scan.h"
#include "hiding/Texts.h"
#include "res/DialogLayout.h"
#include "res/resource.h"

namespace {

// How often the rest of a show is looked at besides the root's events.
const guint kShowingLookMs = 20;

}   // namespace

CVelmoraDlg::CVelmoraDlg()
    : CDialog(MainDialogTemplate()), m_listWhitelist(nullptr), m_bFilterInstalled(false), m_nKeepAboveIdle(0), m_nShowingIdle(0),
      m_nShowingTimeout(0)
{
    // The icon file of the Windows build, built into the program.
    m_hIcon = gdk_pixbuf_new_from_resource("/velmora/Velmora.ico", nullptr);
}

CVelmoraDlg::~CVelmoraDlg()
{
    OnDestroy();
    if (m_hIcon)
        g_object_unref(m_hIcon);
}

// No event reaches the dialog's handlers once its window is going.
void CVelmoraDlg::OnDestroy()
{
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
    m_listWhitelist = nullptr;
}

// The window exists and has its X id: the boss key is registered on it
// before any control is made, as on Windows. A refused grab shows
// "热键冲突" here, before the dialog is on screen.
int CVelmoraDlg::OnCreate()
{
    m_pDesktop.reset(new CGtkDesktop(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), GetWindow()));
    gdk_window_add_filter(nullptr, FilterRootEvent, this);
    m_bFilterInstalled = true;
    return m_bossKey.OnCreate(*m_pDesktop, GetXid(), CDialog::OnCreate());
}

void CVelmoraDlg::DoDataExchange()
{
    m_listWhitelist = GTK_TREE_VIEW(GetDlgItem(IDC_WHITELIST));
}

void CVelmoraDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (m_hIcon)
        gtk_window_set_icon(GetWindow(), m_hIcon);
    gtk_window_set_keep_above(GetWindow(), TRUE);
    GdkWindow* pRoot = gdk_get_default_root_window();
    gdk_window_set_events(pRoot, GdkEventMask(gdk_window_get_events(pRoot) | GDK_SUBSTRUCTURE_MASK | GDK_PROPERTY_CHANGE_MASK));
    m_pKeepAbove.reset(new CKeepAbove(GDK_WINDOW_XDISPLAY(pRoot), GetXid()));

    // One column, left-aligned, of a fixed width; rows are not sorted,
    // reordered or edited, and several can be selected.
    GtkListStore* pStore = CGtkWhitelist::NewStore();
    gtk_tree_view_set_model(m_listWhitelist, GTK_TREE_MODEL(pStore));
    g_object_unref(pStore);
    GtkTreeViewColumn* pColumn = gtk_tree_view_column_new_with_attributes(
        kTextColumnHeading, gtk_cell_renderer_text_new(), "text", kWhitelistTitleColumn, nullptr);
    gtk_tree_view_column_set_sizing(pColumn, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(pColumn, VELMORA_COLUMN_WIDTH);
    gtk_tree_view_column_set_alignment(pColumn, 0.0f);
    gtk_tree_view_column_set_clickable(pColumn, TRUE);
    gtk_tree_view_append_column(m_listWhitelist, pColumn);
    gtk_tree_view_set_enable_search(m_listWhitelist, FALSE);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(m_listWhitelist), GTK_SELECTION_MULTIPLE);

    GtkWidget* pScan = GetDlgItem(IDC_SCAN);
    g_signal_connect(pScan, "clicked", G_CALLBACK(OnScanClicked), this);
    gtk_widget_grab_focus(pScan);

    PublishTexts(GTK_WIDGET(GetWindow()), kPropertyCount, {gtk_label_get_text(GTK_LABEL(GetDlgItem(IDC_COUNT)))});
    PublishWhitelist();
}

void CVelmoraDlg::OnBnClickedScan()
{
    CGtkWhitelist whitelist(m_listWhitelist);
    int nAdded = ScanWhitelist(*m_pDesktop, whitelist);

    std::string strCount = std::to_string(nAdded);
    gtk_label_set_text(GTK_LABEL(GetDlgItem(IDC_COUNT)), strCount.c_str());
    PublishWhitelist();
    PublishTexts(GTK_WIDGET(GetWindow()), kPropertyCount, {strCount});
}

void CVelmoraDlg::OnHotKey(unsigned, unsigned, unsigned)
{
    CGtkWhitelist whitelist(m_listWhitelist);
    m_bossKey.OnHotKey(*m_pDesktop, whitelist, GetXid());
    if (m_pDesktop->IsShowing() && !m_nShowingTimeout)
        m_nShowingTimeout = g_timeout_add(kShowingLookMs, OnShowingTimeout, this);
}

void CVelmoraDlg::PublishWhitelist()
{
    CGtkWhitelist whitelist(m_listWhitelist);
    PublishTexts(GTK_WIDGET(GetWindow()), kPropertyWhitelist, whitelist.Titles());
}

// GDK hands every X event to this filter before it looks at it. The boss
// key's presses come to the root window, where the grab is; so do the root's
// structure events, by which the dialog keeps itself above.
GdkFilterReturn CVelmoraDlg::FilterRootEvent(GdkXEvent* pXEvent, GdkEvent*, gpointer pData)
{
    CVelmoraDlg* pDlg = static_cast<CVelmoraDlg*>(pData);
    const XEvent& event = *static_cast<XEvent*>(pXEvent);
    if (!pDlg->m_pDesktop)
        return GDK_FILTER_CONTINUE;
    if (pDlg->m_pDesktop->OnMappingEvent(event))
        return GDK_FILTER_CONTINUE;   // GDK keeps its own keymap up to date from it too
    if (pDlg->m_pKeepAbove && pDlg->m_pKeepAbove->OnEvent(event) && !pDlg->m_nKeepAboveIdle)
        pDlg->m_nKeepAboveIdle = g_idle_add(OnKeepAboveIdle, pDlg);
    // The window manager takes the windows of a show on with the root's
    // structure and property events (reparent, frame mapped, client lists).
    if (pDlg->m_pDesktop->IsShowing() && !pDlg->m_nShowingIdle)
        pDlg->m_nShowingIdle = g_idle_add(OnShowingIdle, pDlg);
    if (event.type != KeyPress && event.type != KeyRelease)
        return GDK_FILTER_CONTINUE;
    int nId = pDlg->m_pDesktop->GetHotKeyId(event);
    if (nId == -1) {
        // The release of a grabbed key comes here too; it is no press.
        if (event.type == KeyRelease && event.xkey.window == event.xkey.root)
            return GDK_FILTER_REMOVE;
        return GDK_FILTER_CONTINUE;
    }
    if (!pDlg->m_listWhitelist)   // a press before the dialog is complete: it has no whitelist yet
        return GDK_FILTER_REMOVE;
    // The press finds the dialog at the top, where the walk starts below it,
    // even when the windows over it came within this burst of events.
    pDlg->KeepAbove();
    pDlg->m_pDesktop->SetUserTime(static_cast<xcb_timestamp_t>(event.xkey.time));
    pDlg->OnHotKey(static_cast<unsigned>(nId), event.xkey.state, event.xkey.keycode);
    return GDK_FILTER_REMOVE;
}

void CVelmoraDlg::OnScanClicked(GtkButton*, gpointer pData)
{
    static_cast<CVelmoraDlg*>(pData)->OnBnClickedScan();
}

gboolean CVelmoraDlg::OnKeepAboveIdle(gpointer pData)
{
    CVelmoraDlg* pDlg = static_cast<CVelmoraDlg*>(pData);
    pDlg->m_nKeepAboveIdle = 0;
    pDlg->KeepAbove();
    return G_SOURCE_REMOVE;
}

gboolean CVelmoraDlg::OnShowingIdle(gpointer pData)
{
    CVelmoraDlg* pDlg = static_cast<CVelmoraDlg*>(pData);
    pDlg->m_nShowingIdle = 0;
    pDlg->m_pDesktop->ContinueShowing();
    return G_SOURCE_REMOVE;
}

// Between the events too: a window manager that has placed a window
// elsewhere is seen to leave it there, and past kTakeOnWaitMs the rest of the
// show is carried out whatever it has done.
gboolean CVelmoraDlg::OnShowingTimeout(gpointer pData)
{
    CVelmoraDlg* pDlg = static_cast<CVelmoraDlg*>(pData);
    if (pDlg->m_pDesktop->ContinueShowing())
        return G_SOURCE_CONTINUE;
    pDlg->m_nShowingTimeout = 0;
    return G_SOURCE_REMOVE;
}

// Under a window manager the dialog asks to be kept above (_NET_WM_STATE_ABOVE).
// With none, or one that ignores it, nothing keeps a window above the others:
// once the events of a burst are handled (an idle callback, so that a press
// that maps a hundred windows costs one look), the dialog goes above the
// top-most window over it that is not kept above, as Windows keeps a topmost
// window above the others but not above other topmost ones. Without a window
// manager it goes directly above that window, so that windows kept above stay
// over it; a window manager is asked to raise it (ICCCM 4.1.5), which puts it
// at the top. Its own message box stays in front of it.
void CVelmoraDlg::KeepAbove()
{
    if (!m_listWhitelist || !m_pKeepAbove || m_pDesktop->IsMessageOpen())
        return;
    if (m_pKeepAbove->IsKeptAboveByManager())
        return;
    GdkScreen* pScreen = gtk_widget_get_screen(GTK_WIDGET(GetWindow()));
    Window wndOver = m_pKeepAbove->CoveringWindow();
    if (wndOver == None)
        return;
    if (m_pKeepAbove->TopLevel() != GetXid()) {
        gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(GetWindow())));
        return;
    }
    XWindowChanges changes = {};
    changes.sibling = wndOver;
    changes.stack_mode = Above;
    GdkDisplay* pDisplay = gdk_screen_get_display(pScreen);
    gdk_x11_display_error_trap_push(pDisplay);   // the window may be gone meanwhile
    ::XConfigureWindow(GDK_SCREEN_XDISPLAY(pScreen), GetXid(), CWSibling | CWStackMode, &changes);
    gdk_x11_display_error_trap_pop_ignored(pDisplay);
}
