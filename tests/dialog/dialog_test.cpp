#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestApp.h"
#include "dialog/VelmoraDlg.h"

namespace {

const int kProbeHotKeyId = 0x7000;

// Alt+Q is taken when no one else can register it.
bool IsBossKeyHeld()
{
    // A probe that succeeds is undone at once, or it would itself keep the key from the dialog.
    if (!::RegisterHotKey(nullptr, kProbeHotKeyId, MOD_ALT, 0x51))
        return true;
    ::UnregisterHotKey(nullptr, kProbeHotKeyId);
    return false;
}

// The real dialog, with a look taken as its initialisation starts and a
// message of the test's own once its loop runs.
class CProbeDlg : public CVelmoraDlg
{
public:
    bool m_bBossKeyHeldAtInit = false;
    std::function<void(CProbeDlg&)> m_fnAfterInit;
    std::function<void(CProbeDlg&)> m_fnOnProbe;   // on WM_APP

    CListCtrl& List() { return m_listWhitelist; }

protected:
    BOOL OnInitDialog() override
    {
        // Read before the base class runs, so a registration made by its OnInitDialog would come
        // too late to count.
        m_bBossKeyHeldAtInit = IsBossKeyHeld();
        BOOL bResult = CVelmoraDlg::OnInitDialog();
        if (m_fnAfterInit)
            m_fnAfterInit(*this);
        return bResult;
    }

    LRESULT WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        if (nMessage == WM_APP && m_fnOnProbe) {
            m_fnOnProbe(*this);
            return 0;
        }
        return CVelmoraDlg::WindowProc(nMessage, wParam, lParam);
    }
};

INT_PTR RunModal(CProbeDlg& dlg)
{
    g_testApp.m_pMainWnd = &dlg;
    INT_PTR nResult = dlg.DoModal();
    // The dialog is a local of the test, so the application must not keep its address.
    g_testApp.m_pMainWnd = nullptr;
    return nResult;
}

}   // namespace

TEST(VelmoraDialog, RegistersTheBossKeyBeforeItsInitialisation)
{
    ASSERT_FALSE(IsBossKeyHeld());
    CProbeDlg dlg;
    dlg.m_fnAfterInit = [](CProbeDlg& d) { ::PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0); };
    EXPECT_EQ(RunModal(dlg), IDCANCEL);
    EXPECT_TRUE(dlg.m_bBossKeyHeldAtInit);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_FALSE(IsBossKeyHeld()) << "the registration ends with the window";
}

TEST(VelmoraDialog, ScanClicksLeaveNoTemporaryWindowObjectsBehind)
{
    const int kClicks = 200;
    CProbeDlg dlg;
    dlg.m_fnAfterInit = [](CProbeDlg& d) {
        // Posted messages keep their order, so WM_APP is handled after the last click and sees the
        // result of all 200.
        for (int i = 0; i < kClicks; ++i)
            ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SCAN, BN_CLICKED), 0);
        ::PostMessageA(d.m_hWnd, WM_APP, 0, 0);
    };
    // Start values that fail the checks if the probe never runs.
    std::size_t nTemporary = 1;
    int nItems = -1;
    std::string strCount;
    dlg.m_fnOnProbe = [&](CProbeDlg& d) {
        nTemporary = CWnd::TemporaryCount();
        nItems = static_cast<int>(d.List().SendMessage(LVM_GETITEMCOUNT));
        char szCount[32] = {};
        ::GetDlgItemTextA(d.m_hWnd, IDC_COUNT, szCount, sizeof szCount);
        strCount = szCount;
        d.EndDialog(IDOK);
    };
    RunModal(dlg);
    EXPECT_EQ(nTemporary, 0u);
    ASSERT_FALSE(strCount.empty());
    int nPerScan = std::stoi(strCount);
    EXPECT_GT(nPerScan, 0);
    // The label is taken as one scan's count: if it says 3, the list must hold 600 rows, with
    // nothing dropped as a duplicate.
    EXPECT_EQ(nItems, kClicks * nPerScan);
}

TEST(VelmoraDialog, CommandsItHasNoHandlerForGoToTheApplication)
{
    CProbeDlg dlg;
    dlg.m_fnAfterInit = [](CProbeDlg& d) {
        ::PostMessageA(d.m_hWnd, WM_COMMAND, ID_HELP, 0);
        ::PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    };
    // The counter belongs to the shared application object, so only its growth counts.
    int nBefore = g_testApp.m_nHelpCommands;
    RunModal(dlg);
    EXPECT_EQ(g_testApp.m_nHelpCommands, nBefore + 1);
}

TEST(VelmoraDialog, StartsWithOneColumnAndTopmost)
{
    CProbeDlg dlg;
    int nWidth = 0;
    LONG_PTR nExStyle = 0;
    dlg.m_fnAfterInit = [&](CProbeDlg& d) {
        nWidth = static_cast<int>(d.List().SendMessage(LVM_GETCOLUMNWIDTH, 0));
        nExStyle = ::GetWindowLongPtrA(d.m_hWnd, GWL_EXSTYLE);
        ::PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    };
    RunModal(dlg);
    EXPECT_EQ(nWidth, 300);
    EXPECT_TRUE(nExStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(nExStyle & WS_EX_APPWINDOW);
}
