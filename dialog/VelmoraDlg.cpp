#include "VelmoraDlg.h"

#include "AfxDesktop.h"
#include "hiding/Scan.h"
#include "hiding/Texts.h"
#include "res/DialogLayout.h"
#include "win32/ListViewWhitelist.h"

// clang-format off
BEGIN_MESSAGE_MAP(CVelmoraDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_SCAN, &CVelmoraDlg::OnBnClickedScan)
    ON_WM_HOTKEY()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ENDSESSION()
    ON_WM_TIMER()
END_MESSAGE_MAP()
// clang-format on

namespace {

// The look at the order of the windows a press showed, while their programs
// settle: a timer's, so that the dialog goes on answering meanwhile.
const UINT_PTR kRestackTimer = 1;

}   // namespace

CVelmoraDlg::CVelmoraDlg() : CDialogEx(IDD_MAIN, nullptr)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

void CVelmoraDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WHITELIST, m_listWhitelist);
}

BOOL CVelmoraDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_listWhitelist; InsertColumn below needs
    // that window.
    CDialogEx::OnInitDialog();

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    m_listWhitelist.InsertColumn(0, kTextColumnHeading, LVCFMT_LEFT, VELMORA_COLUMN_WIDTH, -1);
    return TRUE;
}

// Minimised, the dialog draws its icon in the middle of what is left of it.
void CVelmoraDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialogEx::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    int cxIcon = ::GetSystemMetrics(SM_CXICON);
    int cyIcon = ::GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    // The added 1 rounds an odd remainder up: a width of 101 with a 32-pixel icon gives 70 / 2 =
    // 35, not 34.
    int x = (rect.Width() - cxIcon + 1) / 2;
    int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CVelmoraDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

// The list would scroll and repaint for every title it takes: it is drawn
// once, after the scan.
void CVelmoraDlg::OnBnClickedScan()
{
    EndRestack();
    CListViewWhitelist whitelist(m_listWhitelist.m_hWnd);
    m_listWhitelist.SendMessage(WM_SETREDRAW, FALSE);
    int nAdded = ScanWhitelist(m_desktop, whitelist, FromHwnd(m_hWnd));
    m_listWhitelist.SendMessage(WM_SETREDRAW, TRUE);
    ::InvalidateRect(m_listWhitelist.m_hWnd, nullptr, TRUE);

    CString strCount;
    strCount.Format("%d", nAdded);
    GetDlgItem(IDC_COUNT)->SetWindowText(strCount);
}

// Each press decides from the desktop as it finds it: the last one's watch
// over the order ends with it.
void CVelmoraDlg::OnHotKey(UINT, UINT, UINT)
{
    EndRestack();
    CListViewWhitelist whitelist(m_listWhitelist.m_hWnd);
    m_bossKey.OnHotKey(m_desktop, whitelist, FromHwnd(m_hWnd));
    if (m_desktop.IsRestacking())
        ::SetTimer(m_hWnd, kRestackTimer, kRestackLookMs, nullptr);
}

int CVelmoraDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return m_bossKey.OnCreate(m_desktop, FromHwnd(m_hWnd), CDialogEx::OnCreate(lpCreateStruct));
}

void CVelmoraDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRestackTimer)
        return;
    m_desktop.KeepRestacked();
    if (!m_desktop.IsRestacking())
        EndRestack();
}

void CVelmoraDlg::EndRestack()
{
    ::KillTimer(m_hWnd, kRestackTimer);
    m_desktop.EndRestack();
}

// Every way the dialog ends comes here while its window is still there: the
// close button, Esc, Alt+F4, and WM_CLOSE from another program (taskkill
// without /F), which the dialog manager turns into Cancel, hidden or not.
void CVelmoraDlg::OnDestroy()
{
    CDialogEx::OnDestroy();
    EndRestack();
    m_bossKey.OnEnd(m_desktop, FromHwnd(m_hWnd));
}

// At log-off and shutdown the system may end the process as soon as this
// returns: the windows are given back first.
void CVelmoraDlg::OnEndSession(BOOL bEnding)
{
    CDialogEx::OnEndSession(bEnding);
    if (!bEnding)
        return;
    EndRestack();
    m_bossKey.OnEnd(m_desktop, FromHwnd(m_hWnd));
}
