#pragma once
// The program's one window: the whitelist, the scan button and the count,
// topmost, and the receiver of the boss key.

#include "AfxDesktop.h"
#include "framework/Afx.h"
#include "hiding/BossKey.h"
#include "res/resource.h"

class CVelmoraDlg : public CDialogEx
{
public:
    CVelmoraDlg();

    enum
    {
        IDD = IDD_MAIN
    };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnBnClickedScan();
    void OnHotKey(UINT nHotKeyId, UINT nKey1, UINT nKey2);
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnEndSession(BOOL bEnding);
    void OnTimer(UINT_PTR nIDEvent);

    void EndRestack();

    DECLARE_MESSAGE_MAP()

    HICON m_hIcon;
    CListCtrl m_listWhitelist;
    CAfxDesktop m_desktop;   // and the watch over the order the last press gave
    CBossKey m_bossKey;      // which windows the presses hid, and what they left with programs not answering
};
