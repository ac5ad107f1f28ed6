#include "VelmoraDlg.h"

#include <glib-unix.h>
#include <signal.h>

#include <string>

#include "GtkWhitelist.h"
#include "hiding/Scan.h"
#include "hiding/Texts.h"
#include "res/DialogLayout.h"
#include "res/resource.h"

CVelmoraDlg::CVelmoraDlg(CSession& session)
    : CDialog(MainDialogTemplate())
    , m_listWhitelist(nullptr)
    , m_session(session)
    , m_pDesktop(nullptr)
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

// Every orderly end comes here, the dialog still on screen or hidden: the
// close button, Esc, and SIGTERM, SIGINT or SIGHUP (kill, Ctrl+C in a
// terminal, the terminal or the session going). The windows the presses hid
// are given back first; no event reaches the dialog's handlers after.
void CVelmoraDlg::OnDestroy()
{
    for (guint nSource : m_vecEndSignals)
        g_source_remove(nSource);
    m_vecEndSignals.clear();
    if (m_pDesktop) {
        m_bossKey.OnEnd(*m_pDesktop, m_session.DialogHandle());
        m_session.Close();
        m_pDesktop = nullptr;
    }
    m_listWhitelist = nullptr;
}

gboolean CVelmoraDlg::OnEndSignal(gpointer pData)
{
    static_cast<CVelmoraDlg*>(pData)->EndDialog();
    return G_SOURCE_CONTINUE;
}

// The window exists, realised: the boss key is registered for it before any
// control is made, as on Windows. A refused key shows "热键冲突" here,
// before the dialog is on screen. A session that could not be had (it has
// said why) makes no dialog, as a WM_CREATE answered -1.
int CVelmoraDlg::OnCreate()
{
    m_pDesktop = &m_session.Open(GetWindow(), *this);
    if (m_session.ExitCode() != 0)
        return -1;
    // Taken in the main loop, as the dialog's close is: a press under way
    // finishes first.
    for (int nSignal : {SIGTERM, SIGINT, SIGHUP})
        m_vecEndSignals.push_back(g_unix_signal_add(nSignal, OnEndSignal, this));
    int nCreated = m_bossKey.OnCreate(*m_pDesktop, m_session.DialogHandle(), CDialog::OnCreate());
    // The windows a Velmora that is gone left hidden came back in it, the
    // one that had the focus in front: settled before the dialog comes up
    // and takes the focus, which the rest of their show would take back.
    m_session.FinishShowing();
    return nCreated;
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
    m_session.KeepAbove();

    // One column, left-aligned, of a fixed width; rows are not sorted,
    // reordered or edited, and several can be selected.
    GtkListStore* pStore = CGtkWhitelist::NewStore();
    gtk_tree_view_set_model(m_listWhitelist, GTK_TREE_MODEL(pStore));
    g_object_unref(pStore);
    GtkTreeViewColumn* pColumn =
        gtk_tree_view_column_new_with_attributes(kTextColumnHeading, gtk_cell_renderer_text_new(), "text", kWhitelistTitleColumn, nullptr);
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

    m_session.PublishTexts(CSession::Texts::Count, {gtk_label_get_text(GTK_LABEL(GetDlgItem(IDC_COUNT)))});
    PublishWhitelist();
}

void CVelmoraDlg::OnBnClickedScan()
{
    CGtkWhitelist whitelist(m_listWhitelist);
    int nAdded = ScanWhitelist(*m_pDesktop, whitelist, m_session.DialogHandle());

    std::string strCount = std::to_string(nAdded);
    gtk_label_set_text(GTK_LABEL(GetDlgItem(IDC_COUNT)), strCount.c_str());
    PublishWhitelist();
    m_session.PublishTexts(CSession::Texts::Count, {strCount});
}

void CVelmoraDlg::OnHotKey(unsigned, unsigned, unsigned)
{
    CGtkWhitelist whitelist(m_listWhitelist);
    m_bossKey.OnHotKey(*m_pDesktop, whitelist, m_session.DialogHandle());
    m_session.OnPressed();
}

void CVelmoraDlg::OnBossKey()
{
    if (!m_listWhitelist)   // a press before the dialog is complete: it has no whitelist yet
        return;
    OnHotKey(static_cast<unsigned>(kBossKeyId), kBossKeyModifiers, kBossKeyVirtKey);
}

void CVelmoraDlg::PublishWhitelist()
{
    CGtkWhitelist whitelist(m_listWhitelist);
    m_session.PublishTexts(CSession::Texts::Whitelist, whitelist.Titles());
}

void CVelmoraDlg::OnScanClicked(GtkButton*, gpointer pData)
{
    static_cast<CVelmoraDlg*>(pData)->OnBnClickedScan();
}
