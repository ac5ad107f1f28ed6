// A second program for the tests: shows a window per title given, and on
// request stops answering for a while, as a hung program would, hides a
// window of its own as a program does that lives in the notification area,
// or marks that it has handled every message before the request. Given --churn, it makes
// and closes titled windows as fast as it can instead.

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

LRESULT CALLBACK HostWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_APP) {   // CWindowHost::kFreezeMessage
        ::Sleep(static_cast<DWORD>(lParam));
        return 0;
    }
    if (uMsg == WM_APP + 1) {   // CWindowHost::kMarkerMessage
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, lParam);
        return 0;
    }
    if (uMsg == WM_APP + 2) {   // CWindowHost::kPutAwayMessage: into the notification area
        ::ShowWindow(hWnd, SW_HIDE);
        return 0;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}   // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostWindowProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "VelmoraTestHost";
    ::RegisterClassA(&wc);

    if (__argc > 1 && std::strcmp(__argv[1], "--churn") == 0) {
        for (unsigned n = 0;; ++n) {
            char szTitle[32];
            std::snprintf(szTitle, sizeof szTitle, "Churn %u", n % 16);
            HWND hWnd = ::CreateWindowExA(0, wc.lpszClassName, szTitle, WS_OVERLAPPEDWINDOW | (n % 2 ? WS_VISIBLE : 0), 40, 40, 100, 60,
                                          nullptr, nullptr, hInstance, nullptr);
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
            ::DestroyWindow(hWnd);
        }
    }

    for (int i = 1; i < __argc; ++i) {
        const char* pszTitle = __argv[i];
        bool bHidden = pszTitle[0] == '-';
        // The title comes after creation: Wine refuses a very long one there.
        HWND hWnd = ::CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW | (bHidden ? 0 : WS_VISIBLE), 80 + 20 * i, 80 + 20 * i,
                                      200, 120, nullptr, nullptr, hInstance, nullptr);
        ::SetWindowTextA(hWnd, pszTitle + (bHidden ? 1 : 0));
    }

    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return 0;
}
