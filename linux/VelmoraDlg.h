#pragma once
// The program's one window on Linux: the whitelist, the scan button and the
// count, kept above other windows, and the receiver of the boss key. Where
// the key comes from, how the dialog stays above and where its texts are put
// is the session's (linux/Session.h): X11, or a Wayland compositor's.

#include <vector>

#include "Dialog.h"
#include "Session.h"
#include "hiding/BossKey.h"

class CVelmoraDlg : public CDialog, private CSessionEvents
{
public:
    explicit CVelmoraDlg(CSession& session);
    ~CVelmoraDlg() override;

protected:
    int OnCreate() override;
    void DoDataExchange() override;
    void OnInitDialog() override;
    void OnDestroy() override;

    void OnBnClickedScan();
    void OnHotKey(unsigned nHotKeyId, unsigned nKey1, unsigned nKey2);

private:
    void OnBossKey() override;
    static void OnScanClicked(GtkButton* pButton, gpointer pData);
    static gboolean OnEndSignal(gpointer pData);

    void PublishWhitelist();

    GdkPixbuf* m_hIcon;
    GtkTreeView* m_listWhitelist;
    CSession& m_session;
    CDesktop* m_pDesktop;                 // the session's, from the window's creation to its end
    std::vector<guint> m_vecEndSignals;   // SIGTERM, SIGINT and SIGHUP end the dialog
    CBossKey m_bossKey;                   // which windows the presses hid, and what they left with programs not answering
};
