// A program for the stacking tests: one window per title given, of the kinds
// a press meets on a real desktop.
//   "Title"   a plain window
//   "+Title"  a window that raises itself again a while after each time it
//             is shown, as winefile does under Wine
//   "^Title"  a dialog owned by the window before it, which it disables
//   "*Title"  an always-on-top window
//   "!Title"  a window that, right after each show but the first, raises
//             itself and works for kBusyMs without answering
//   "#Title"  the same, that hangs instead (until it is ended)
// Every window swallows Alt, so that Alt+Q typed into it opens no menu.
// kLateRaisesMessage answers how often a window has raised itself so far,
// kActivationsMessage how often it has been activated; kRaiseMessage has
// any window raise itself.

#include <windows.h>

#include "StackingHost.h"

namespace {

const UINT_PTR kLateRaiseTimer = 1;

struct CHostWindow
{
    char m_chKind = 0;   // its prefix, or 0
    bool m_bShownOnce = false;
    LRESULT m_nLateRaises = 0;
    LRESULT m_nActivations = 0;
};

void RaiseItself(HWND hWnd, CHostWindow& window)
{
    ::SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ++window.m_nLateRaises;
}

LRESULT CALLBACK HostWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CHostWindow* pWindow = reinterpret_cast<CHostWindow*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    switch (uMsg) {
    case WM_SHOWWINDOW:
        // Not at creation: the test arranges the windows once they are up.
        if (pWindow && wParam) {
            if (pWindow->m_bShownOnce && pWindow->m_chKind == kRaisesLatePrefix)
                ::SetTimer(hWnd, kLateRaiseTimer, kLateRaiseDelayMs, nullptr);
            if (pWindow->m_bShownOnce && (pWindow->m_chKind == kBusyAfterShowPrefix || pWindow->m_chKind == kHangsAfterShowPrefix))
                ::PostMessageA(hWnd, kBusyMessage, 0, 0);
            pWindow->m_bShownOnce = true;
        }
        break;
    case kBusyMessage:
        ::SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::Sleep(pWindow && pWindow->m_chKind == kHangsAfterShowPrefix ? INFINITE : kBusyMs);
        return 0;
    case WM_ACTIVATE:
        if (pWindow && LOWORD(wParam) != WA_INACTIVE)
            ++pWindow->m_nActivations;
        break;
    case kActivationsMessage:
        return pWindow ? pWindow->m_nActivations : 0;
    case WM_TIMER:
        if (wParam == kLateRaiseTimer && pWindow) {
            ::KillTimer(hWnd, kLateRaiseTimer);
            RaiseItself(hWnd, *pWindow);
            return 0;
        }
        break;
    case kRaiseMessage:
        if (pWindow)
            RaiseItself(hWnd, *pWindow);
        return 0;
    case kLateRaisesMessage:
        return pWindow ? pWindow->m_nLateRaises : 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    default:
        break;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}   // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostWindowProc;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "VelmoraStackingHost";
    ::RegisterClassA(&wc);

    HWND hPrevious = nullptr;
    for (int i = 1; i < __argc; ++i) {
        const char* pszArg = __argv[i];
        CHostWindow* pWindow = new CHostWindow;
        bool bPrefixed = IsStackingHostPrefix(pszArg[0]);
        pWindow->m_chKind = bPrefixed ? pszArg[0] : 0;
        bool bOwned = pWindow->m_chKind == kOwnedDialogPrefix && hPrevious;
        const char* pszTitle = pszArg + (bPrefixed ? 1 : 0);
        DWORD dwStyle = bOwned ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW;
        DWORD dwExStyle = bOwned ? WS_EX_DLGMODALFRAME : pWindow->m_chKind == kTopmostPrefix ? WS_EX_TOPMOST : 0;
        HWND hWnd = ::CreateWindowExA(dwExStyle, wc.lpszClassName, pszTitle, dwStyle, 60 + 30 * i, 60 + 30 * i, 260, 160,
                                      bOwned ? hPrevious : nullptr, nullptr, hInstance, nullptr);
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pWindow));
        ::ShowWindow(hWnd, SW_SHOWNORMAL);
        if (bOwned)
            ::EnableWindow(hPrevious, FALSE);
        hPrevious = hWnd;
    }

    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return 0;
}
