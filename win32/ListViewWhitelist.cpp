#include "ListViewWhitelist.h"

CListViewWhitelist::CListViewWhitelist(HWND hList) : m_hList(hList), m_findInfo()
{
    m_findInfo.flags = LVFI_STRING;
}

int CListViewWhitelist::GetCount()
{
    return static_cast<int>(::SendMessageA(m_hList, LVM_GETITEMCOUNT, 0, 0));
}

void CListViewWhitelist::InsertAtFront(const char* pszTitle)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = 0;
    // The field is non-const because the control can also write through it; an insert only reads
    // it.
    item.pszText = const_cast<char*>(pszTitle);
    ::SendMessageA(m_hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

int CListViewWhitelist::FindTitle(const char* pszTitle)
{
    m_findInfo.psz = pszTitle;
    return static_cast<int>(::SendMessageA(m_hList, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&m_findInfo)));
}
