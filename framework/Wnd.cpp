#include "Wnd.h"

#include <map>
#include <memory>

#include "WinApp.h"

namespace {

// Everything runs on the process's one GUI thread.
std::map<HWND, CWnd*> s_mapPermanent;
std::map<HWND, std::unique_ptr<CWnd>> s_mapTemporary;
MSG s_msgCurrent;
int s_nDispatchDepth;
CWnd* s_pWndInit;
const char* s_pszClassInit;
HHOOK s_hHookCbt;

bool HasClass(HWND hWnd, const char* pszClass)
{
    char szClass[64] = {};
    return ::GetClassNameA(hWnd, szClass, sizeof szClass) > 0 && ::lstrcmpiA(szClass, pszClass) == 0;
}

}   // namespace

const CWnd CWnd::wndTopMost(HWND_TOPMOST);

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);

    MSG msgOuter = s_msgCurrent;
    s_msgCurrent.hwnd = hWnd;
    s_msgCurrent.message = nMessage;
    s_msgCurrent.wParam = wParam;
    s_msgCurrent.lParam = lParam;
    ++s_nDispatchDepth;

    LRESULT lResult = pWnd->WindowProc(nMessage, wParam, lParam);
    if (nMessage == WM_NCDESTROY)
        pWnd->Detach();

    --s_nDispatchDepth;
    s_msgCurrent = msgOuter;
    if (s_nDispatchDepth == 0)
        s_mapTemporary.clear();
    return lResult;
}

// The first window made on the thread after the hook is set need not be the
// one awaited: an input method makes a window of its own as the thread's
// first window comes up. Those of another class are passed over. The hook
// goes once it has its window, so that a dialog opened from this one's
// handlers sets a hook of its own.
LRESULT CALLBACK AfxCbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    if (nCode == HCBT_CREATEWND && s_pWndInit && HasClass(hWnd, s_pszClassInit)) {
        CWnd* pWnd = s_pWndInit;
        CWnd::UnhookWindowCreate();
        pWnd->SubclassWindow(hWnd);
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr)
{}

CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_pfnSuper(nullptr)
{}

CWnd::~CWnd()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    std::unique_ptr<CWnd>& pTemporary = s_mapTemporary[hWnd];
    if (!pTemporary)
        pTemporary.reset(new CWnd(hWnd));
    return pTemporary.get();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    std::map<HWND, CWnd*>::const_iterator it = s_mapPermanent.find(hWnd);
    return it == s_mapPermanent.end() ? nullptr : it->second;
}

std::size_t CWnd::TemporaryCount()
{
    return s_mapTemporary.size();
}

bool CWnd::SubclassWindow(HWND hWnd)
{
    if (!hWnd || FromHandlePermanent(hWnd))
        return false;
    Attach(hWnd);
    m_pfnSuper = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return true;
}

void CWnd::Attach(HWND hWnd)
{
    m_hWnd = hWnd;
    s_mapPermanent[hWnd] = this;
}

// The window is going or gone: give it back its own procedure and let go.
void CWnd::Detach()
{
    if (m_pfnSuper && ::IsWindow(m_hWnd))
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    s_mapPermanent.erase(m_hWnd);
    m_hWnd = nullptr;
}

bool CWnd::HookWindowCreate(CWnd* pWnd, const char* pszClass)
{
    s_hHookCbt = ::SetWindowsHookExA(WH_CBT, &AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    if (!s_hHookCbt)
        return false;
    s_pWndInit = pWnd;
    s_pszClassInit = pszClass;
    return true;
}

bool CWnd::UnhookWindowCreate()
{
    bool bSubclassed = !s_pWndInit;
    s_pWndInit = nullptr;
    if (s_hHookCbt) {
        ::UnhookWindowsHookEx(s_hHookCbt);
        s_hHookCbt = nullptr;
    }
    return bSubclassed;
}

void CWnd::SetWindowText(const char* pszString)
{
    ::SetWindowTextA(m_hWnd, pszString);
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}

LRESULT CWnd::SendMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, nMessage, wParam, lParam);
}

LRESULT CWnd::Default()
{
    return DefWindowProc(s_msgCurrent.message, s_msgCurrent.wParam, s_msgCurrent.lParam);
}

LRESULT CWnd::WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(nMessage, wParam, lParam, &lResult))
        lResult = DefWindowProc(nMessage, wParam, lParam);
    return lResult;
}

// A command the window has no handler for goes on to the application, when
// this is its main window.
bool CWnd::OnWndMsg(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (DispatchToMap(nMessage, wParam, lParam, pResult))
        return true;
    CWinApp* pApp = AfxGetApp();
    return nMessage == WM_COMMAND && pApp && pApp->m_pMainWnd == this && pApp->DispatchToMap(nMessage, wParam, lParam, pResult);
}

LRESULT CWnd::DefWindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, nMessage, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, nMessage, wParam, lParam);
}

int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}

void CWnd::OnPaint()
{
    Default();
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnEndSession(BOOL)
{
    Default();
}
