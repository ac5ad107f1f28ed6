/*
 * Adds column insertion to a window wrapper; -1 omits width or subitem.
 */
#pragma once
// A list-view control.

#include "Wnd.h"

#include <commctrl.h>

class CListCtrl : public CWnd
{
public:
    int InsertColumn(int nCol, const char* pszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
};
