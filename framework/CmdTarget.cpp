#include "CmdTarget.h"

namespace {

// Menu commands and accelerators are both commands to an ON_COMMAND entry.
bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT nMessage, WPARAM wParam)
{
    if (entry.nMessage != nMessage)
        return false;
    if (nMessage != WM_COMMAND)
        return true;
    UINT nCode = HIWORD(wParam);
    // An entry code of 0 accepts notification codes 0 and 1, so a menu choice and its accelerator
    // both match; an entry code of 5 accepts only 5.
    return LOWORD(wParam) == entry.nID && (nCode == entry.nCode || (entry.nCode == 0 && nCode == 1));
}

}   // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY s_entries[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP s_map = {nullptr, s_entries};
    return &s_map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

bool CCmdTarget::DispatchToMap(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->nMessage; ++pEntry) {
            if (Matches(*pEntry, nMessage, wParam)) {
                *pResult = pEntry->pfnDispatch(this, wParam, lParam);
                return true;
            }
        }
    }
    // No entry matched, and *pResult is left untouched.
    return false;
}
