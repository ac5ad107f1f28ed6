// Where the framework's dialogs can fail: a template that is missing, a
// window the system refuses, another window made first on the thread, a
// control that the template does not have. Each failure is told, and none
// leaves an object on a window that is gone.

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

#include "TestApp.h"
#include "res/resource.h"

namespace {

// A dialog of a given template that ends itself as soon as it is up, with
// data exchange of one control.
class CTestDlg : public CDialog
{
public:
    CTestDlg(UINT nIDTemplate, int nIDControl) : CDialog(nIDTemplate), m_nIDControl(nIDControl) {}

    BOOL OnInitDialog() override
    {
        m_bInitialised = true;
        CDialog::OnInitDialog();
        m_bControlAttached = m_wndControl.m_hWnd != nullptr;
        ::PostMessageA(m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, m_nIDControl, m_wndControl); }

    int m_nIDControl;
    bool m_bInitialised = false;
    bool m_bControlAttached = false;
    CWnd m_wndControl;
};

// Opens the hook to the test: which window it takes.
class CHookProbe : public CWnd
{
public:
    static bool Hook(CWnd* pWnd, const char* pszClass) { return HookWindowCreate(pWnd, pszClass); }
    static bool Unhook() { return UnhookWindowCreate(); }
};

// A hook of the test's own, set before the framework's and so called after
// it, that refuses the creation of every dialog window.
HHOOK s_hRefuse;

LRESULT CALLBACK RefuseDialogs(int nCode, WPARAM wParam, LPARAM lParam)
{
    char szClass[16] = {};
    if (nCode == HCBT_CREATEWND && ::GetClassNameA(reinterpret_cast<HWND>(wParam), szClass, sizeof szClass) &&
        std::string(szClass) == "#32770")
        return 1;
    return ::CallNextHookEx(s_hRefuse, nCode, wParam, lParam);
}

}   // namespace

class FrameworkDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        g_testApp.m_vecBoxes.clear();
    }

    // After a failure the framework must still run the next dialog whole.
    void ExpectADialogRunsAfterwards()
    {
        CTestDlg dlg(IDD_MAIN, IDC_WHITELIST);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(dlg.m_bInitialised);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
};

TEST_F(FrameworkDialog, ATemplateThatIsMissingGivesMinusOne)
{
    CTestDlg dlg(4242, IDC_WHITELIST);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.m_bInitialised);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    ExpectADialogRunsAfterwards();
}

TEST_F(FrameworkDialog, AWindowTheSystemRefusesGivesMinusOneAndNoObjectOnAWindowThatIsGone)
{
    s_hRefuse = ::SetWindowsHookExA(WH_CBT, RefuseDialogs, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(s_hRefuse);
    CTestDlg dlg(IDD_MAIN, IDC_WHITELIST);
    INT_PTR nResult = dlg.DoModal();
    ::UnhookWindowsHookEx(s_hRefuse);
    EXPECT_EQ(nResult, -1);
    EXPECT_FALSE(dlg.m_bInitialised);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    ExpectADialogRunsAfterwards();
}

// An input method's window can be the first one made on the thread.
TEST_F(FrameworkDialog, TheHookPassesOverWindowsOfAnotherClass)
{
    CWnd wndDialog;
    ASSERT_TRUE(CHookProbe::Hook(&wndDialog, "#32770"));
    HWND hOther =
        ::CreateWindowExA(0, "Static", "an input method's", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(hOther);
    EXPECT_EQ(wndDialog.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hOther), nullptr);

    HWND hDialog = ::CreateWindowExA(0, "#32770", "dialog", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(hDialog);
    EXPECT_EQ(wndDialog.m_hWnd, hDialog);
    EXPECT_EQ(CWnd::FromHandlePermanent(hDialog), &wndDialog);
    EXPECT_TRUE(CHookProbe::Unhook());

    ::DestroyWindow(hDialog);
    ::DestroyWindow(hOther);
    EXPECT_EQ(wndDialog.m_hWnd, nullptr) << "let go of with its window";
}

struct CControlCase
{
    const char* m_pszName;
    int m_nIDControl;
    bool m_bInTemplate;
};

class FrameworkDataExchange : public FrameworkDialog, public testing::WithParamInterface<CControlCase>
{
};

// A control that is not there is said in a box naming its id; the dialog
// still runs, the object stays unattached.
TEST_P(FrameworkDataExchange, AttachesAControlOrReportsItsId)
{
    const CControlCase& c = GetParam();
    CTestDlg dlg(IDD_MAIN, c.m_nIDControl);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    if (c.m_bInTemplate) {
        EXPECT_TRUE(g_testApp.m_vecBoxes.empty());
        EXPECT_TRUE(dlg.m_bControlAttached);
        EXPECT_EQ(dlg.m_wndControl.m_hWnd, nullptr) << "let go of with the dialog";
    } else {
        ASSERT_EQ(g_testApp.m_vecBoxes.size(), 1u);
        EXPECT_NE(g_testApp.m_vecBoxes[0].find(std::to_string(c.m_nIDControl)), std::string::npos) << g_testApp.m_vecBoxes[0];
        EXPECT_FALSE(dlg.m_bControlAttached);
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, FrameworkDataExchange,
                         testing::Values(CControlCase{"TheWhitelist", IDC_WHITELIST, true}, CControlCase{"NotInTheTemplate", 4242, false}),
                         [](const testing::TestParamInfo<CControlCase>& param) { return std::string(param.param.m_pszName); });
