#include "Dialog.h"

#include "WinApp.h"

namespace {

const char kDialogClass[] = "#32770";

// The window was subclassed as it was made, so every message but the dialog
// manager's own WM_INITDIALOG reaches the message map through AfxWndProc.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT nMessage, WPARAM, LPARAM)
{
    if (nMessage != WM_INITDIALOG)
        return FALSE;
    CDialog* pDlg = static_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    return pDlg ? pDlg->OnInitDialog() : TRUE;
}

}   // namespace

const char kTextNoSuchControl[] = "对话框没有控件 %d";

// A control that the template does not have is a fault of the program, not
// of its user: it is said at once rather than left to show later as a list
// that is never filled.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    if (!rControl.SubclassWindow(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC))) {
        CString strText;
        strText.Format(kTextNoSuchControl, nIDC);
        AfxMessageBox(strText, MB_OK | MB_ICONSTOP, 0);
    }
}

// clang-format off
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()
// clang-format on

// clang-format off
BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()
// clang-format on

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{}

// -1 when the dialog could not be made, or was made without this object
// seeing its messages: its template is missing or broken, the system refused
// the window, or the hook that subclasses it could not be set.
INT_PTR CDialog::DoModal()
{
    const char* pszTemplate = MAKEINTRESOURCEA(m_nIDTemplate);
    HINSTANCE hInstance = AfxFindResourceHandle(pszTemplate, RT_DIALOG);
    if (!HookWindowCreate(this, kDialogClass))
        return -1;
    INT_PTR nResult = ::DialogBoxParamA(hInstance, pszTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, &AfxDlgProc, 0);
    bool bSubclassed = UnhookWindowCreate();
    // A window refused while it was being made is gone without the messages
    // that would have let go of it.
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    return bSubclassed ? nResult : -1;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::DoDataExchange(CDataExchange*)
{}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
