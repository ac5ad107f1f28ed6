#pragma once
// Painting in a window's WM_PAINT, and the rectangle it measures with.

#include "Wnd.h"

class CRect : public RECT
{
public:
    CRect() : RECT() {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class CPaintDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon);

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps;
    HDC m_hDC;
};
