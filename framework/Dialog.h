#pragma once
// Modal dialogs from a template resource, with dialog data exchange.

#include "Wnd.h"

class CDialog;

class CDataExchange
{
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
};

// Attaches the dialog's control nIDC to rControl, at the first exchange. A
// control id that the dialog does not have is reported in a message box.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// The report's text, with the control id in it (GBK).
extern const char kTextNoSuchControl[];

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Creates the dialog from its template, runs it, and returns the value
    // given to EndDialog once its window is gone, or -1 when it could not
    // run.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void EndDialog(int nResult);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    DECLARE_MESSAGE_MAP()

private:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};

class CDialogEx : public CDialog
{
public:
    explicit CDialogEx(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}

    DECLARE_MESSAGE_MAP()
};
