#pragma once
// A list-view control.

#include "Wnd.h"

#include <commctrl.h>

class CListCtrl : public CWnd
{
public:
    int InsertItem(UINT nMask, int nItem, const char* pszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    int InsertColumn(int nCol, const char* pszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
};
