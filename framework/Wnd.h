#pragma once
// A window object on a window handle, with its messages routed through the
// class's message map.

#include <windows.h>

#include "CmdTarget.h"

class CWnd : public CCmdTarget
{
public:
    CWnd();
    explicit CWnd(HWND hWnd);   // a fixed handle, such as HWND_TOPMOST
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    static const CWnd wndTopMost;

    // The window object of a handle. For a window this program made no object
    // for, a temporary one, freed once the message being handled is done.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    static std::size_t TemporaryCount();

    // Routes the window's messages through this object from now on.
    bool SubclassWindow(HWND hWnd);

    void SetWindowText(const char* pszString);
    CWnd* GetDlgItem(int nID) const;
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL IsIconic() const;
    void GetClientRect(LPRECT lpRect) const;
    LRESULT SendMessage(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0);

    HWND m_hWnd;

protected:
    // The window's own handling of the message being handled now.
    LRESULT Default();
    virtual LRESULT WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam);
    virtual bool OnWndMsg(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    LRESULT DefWindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnDestroy();
    void OnEndSession(BOOL bEnding);

    friend LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    friend LRESULT CALLBACK AfxCbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam);

    // The next window of class pszClass created on this thread is
    // subclassed to pWnd as it is made, before it gets its first message.
    // False when the hook cannot be set.
    static bool HookWindowCreate(CWnd* pWnd, const char* pszClass);
    // Removes the hook; true when it has subclassed a window.
    static bool UnhookWindowCreate();

    void Attach(HWND hWnd);
    void Detach();

private:
    WNDPROC m_pfnSuper;
};
