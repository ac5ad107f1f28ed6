#pragma once
// The program's one window on Linux: the whitelist, the scan button and the
// count, kept above other windows, and the receiver of the boss key, whose
// key events come from the root window through a GDK event filter, as do the
// root's structure events by which it keeps itself above where no window
// manager does, and the keyboard's mapping changes, which move the grabs.

#include <X11/Xlib.h>

#include <memory>

#include "Dialog.h"
#include "GtkDesktop.h"
#include "KeepAbove.h"
#include "hiding/BossKey.h"

class CVelmoraDlg : public CDialog
{
public:
    CVelmoraDlg();
    ~CVelmoraDlg() override;

protected:
    int OnCreate() override;
    void DoDataExchange() override;
    void OnInitDialog() override;
    void OnDestroy() override;

    void OnBnClickedScan();
    void OnHotKey(unsigned nHotKeyId, unsigned nKey1, unsigned nKey2);

private:
    static GdkFilterReturn FilterRootEvent(GdkXEvent* pXEvent, GdkEvent* pEvent, gpointer pData);
    static void OnScanClicked(GtkButton* pButton, gpointer pData);
    static gboolean OnKeepAboveIdle(gpointer pData);
    static gboolean OnShowingIdle(gpointer pData);
    static gboolean OnShowingTimeout(gpointer pData);

    void PublishWhitelist();
    void KeepAbove();

    GdkPixbuf* m_hIcon;
    GtkTreeView* m_listWhitelist;
    // The X11 desktop keeps the boss key's grabs, which the event filter asks
    // about: it lives as long as the dialog's window.
    std::unique_ptr<CGtkDesktop> m_pDesktop;
    CBossKey m_bossKey;   // which windows the presses hid, and what they left with programs not answering
    bool m_bFilterInstalled;
    std::unique_ptr<CKeepAbove> m_pKeepAbove;   // the root's stacking, from the root's events
    guint m_nKeepAboveIdle;   // the look at the stacking due once the events in hand are handled
    // The rest of a show press, once the window manager has taken its
    // windows on: looked at once the events in hand are handled, and every
    // little while until it is done.
    guint m_nShowingIdle;
    guint m_nShowingTimeout;
};
