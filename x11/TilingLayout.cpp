#include "x11/TilingLayout.h"

void CTilingLayout::Keep(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms, const std::string& strWmName)
{
    if (m_bKept)
        return;
    m_bKept = true;
    m_setShown.clear();
    Read(pConnection, wndRoot, atoms, strWmName);
}

void CTilingLayout::Shown(xcb_window_t wnd)
{
    m_setShown.insert(wnd);
}

void CTilingLayout::Hidden(xcb_window_t wnd)
{
    m_setShown.erase(wnd);
}

void CTilingLayout::GiveBack()
{
    if (m_setShown.empty())
        return;   // nothing shown yet: a hide press's own end
    m_bKept = false;
    std::unordered_set<xcb_window_t> setShown;
    setShown.swap(m_setShown);
    Give(setShown);
}
