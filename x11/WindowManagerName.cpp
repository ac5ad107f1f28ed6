#include "WindowManagerName.h"

#include <cstdint>
#include <vector>

#include "x11/XcbRequests.h"

namespace {

xcb_window_t OneWindow(xcb_connection_t* pConnection, xcb_get_property_cookie_t cookie)
{
    std::vector<std::uint32_t> vecValues;
    ReadValues(pConnection, cookie, vecValues);
    return vecValues.size() == 1 ? vecValues[0] : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

}   // namespace

std::string WindowManagerName(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms)
{
    CWindowManagerName name(pConnection, wndRoot, atoms);
    name.Ask();
    name.Read();
    return name.Name();
}

void CWindowManagerName::Ask()
{
    m_rootCheck = AskProperty(m_pConnection, m_wndRoot, m_atoms[kNetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
    m_bAskedKnown = m_wndCheck != XCB_WINDOW_NONE;
    if (m_bAskedKnown)
        m_knownCheck = AskProperty(m_pConnection, m_wndCheck, m_atoms[kNetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
}

bool CWindowManagerName::Read()
{
    xcb_window_t wndCheck = OneWindow(m_pConnection, m_rootCheck);
    bool bKnownHolds = m_bAskedKnown && OneWindow(m_pConnection, m_knownCheck) == m_wndCheck;
    m_bAskedKnown = false;
    if (wndCheck != XCB_WINDOW_NONE && wndCheck == m_wndCheck && bKnownHolds)
        return true;
    m_wndCheck = XCB_WINDOW_NONE;
    m_strName.clear();
    if (wndCheck == XCB_WINDOW_NONE)
        return false;
    xcb_get_property_cookie_t self = AskProperty(m_pConnection, wndCheck, m_atoms[kNetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
    // Of any type: evilwm writes it as STRING, not EWMH's UTF8_STRING.
    xcb_get_property_cookie_t name = AskProperty(m_pConnection, wndCheck, m_atoms[kNetWmName], XCB_ATOM_ANY);
    bool bNamesItself = OneWindow(m_pConnection, self) == wndCheck;
    std::string strName;
    ReadBytes(m_pConnection, name, strName, nullptr);
    // matchbox counts the text's terminating NUL in.
    while (!strName.empty() && strName.back() == '\0')
        strName.pop_back();
    if (!bNamesItself)
        return false;
    m_wndCheck = wndCheck;
    m_strName = strName;
    return true;
}
