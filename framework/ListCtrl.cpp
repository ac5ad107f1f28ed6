/*
 * Fills an LVCOLUMNA and sends it to the list-view, whose answer, the new column's index or -1 on
 * failure, goes back to the caller.
 */
#include "ListCtrl.h"

int CListCtrl::InsertColumn(int nCol, const char* pszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = nFormat;
    column.pszText = const_cast<char*>(pszColumnHeading);
    // Without its mask bit, a field is ignored by the control.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, nCol, reinterpret_cast<LPARAM>(&column)));
}
