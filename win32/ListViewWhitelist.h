#pragma once
// The whitelist kept as the items of a report-view "SysListView32".

#include <windows.h>
#include <commctrl.h>

#include "hiding/Whitelist.h"

class CListViewWhitelist : public CWhitelist
{
public:
    explicit CListViewWhitelist(HWND hList);

    int GetCount() override;
    void InsertAtFront(const char* pszTitle) override;
    int FindTitle(const char* pszTitle) override;

private:
    HWND m_hList;
    LVFINDINFOA m_findInfo;   // made once; only its text changes between searches
};
