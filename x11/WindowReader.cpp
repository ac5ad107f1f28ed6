/*
 * Reads window properties in two steps, so that many windows share the wait for the server. Ask
 * sends the requests and queues their cookies with a pointer to the window's info; Read then takes
 * the replies in that order and fills each info in. The infos must therefore stay where they are
 * in memory from Ask until Read. Both title properties end up as valid UTF-8.
 */
#include "WindowReader.h"

#include <X11/Xutil.h>

#include "x11/ValidUtf8.h"
#include "x11/XcbRequests.h"

void CWindowReader::Ask(xcb_window_t wnd, CWindowInfo& info, unsigned nAsk)
{
    // Bits asked for before drop out: after a call with 0x01, one with 0x03 sends only 0x02. A
    // window known to be gone is asked nothing more.
    nAsk &= ~info.nAsked;
    if (!nAsk || !info.bAlive)
        return;
    info.nAsked |= nAsk;
    // Cookies not asked for stay zero; Read must test the same bits of nAsk before it uses one.
    CAsked asked = {};
    asked.pInfo = &info;
    asked.nAsk = nAsk;
    if (nAsk & kAskAttributes)
        asked.attributes = xcb_get_window_attributes(m_pConnection, wnd);
    if (nAsk & kAskHidden)
        asked.hidden = AskProperty(m_pConnection, wnd, m_atoms[kVelmoraHidden], XCB_ATOM_CARDINAL);
    if (nAsk & kAskWmState)
        asked.wmState = AskProperty(m_pConnection, wnd, m_atoms[kWmState], XCB_ATOM_ANY);
    if (nAsk & kAskNetName)
        asked.netName = AskProperty(m_pConnection, wnd, m_atoms[kNetWmName], m_atoms[kUtf8String]);
    if (nAsk & kAskName)
        asked.name = AskProperty(m_pConnection, wnd, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
    if (nAsk & kAskState)
        asked.state = AskProperty(m_pConnection, wnd, m_atoms[kNetWmState], XCB_ATOM_ATOM);
    if (nAsk & kAskDesktop)
        asked.desktop = AskProperty(m_pConnection, wnd, m_atoms[kNetWmDesktop], XCB_ATOM_CARDINAL);
    if (nAsk & kAskHints)
        asked.hints = AskProperty(m_pConnection, wnd, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    m_vecAsked.push_back(asked);
}

void CWindowReader::Read()
{
    for (CAsked& asked : m_vecAsked) {
        CWindowInfo& info = *asked.pInfo;
        bool bAlive = true;
        if (asked.nAsk & kAskAttributes) {
            CReply<xcb_get_window_attributes_reply_t> pAttributes(
                xcb_get_window_attributes_reply(m_pConnection, asked.attributes, nullptr));
            bAlive = pAttributes != nullptr;
            if (pAttributes) {
                info.bOverrideRedirect = pAttributes->override_redirect != 0;
                info.bInputOnly = pAttributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
                info.bMapped = pAttributes->map_state != XCB_MAP_STATE_UNMAPPED;
            }
        }
        if (asked.nAsk & kAskHidden) {
            std::vector<std::uint32_t> vecRecord;
            bAlive &= ReadValues(m_pConnection, asked.hidden, vecRecord);
            info.bHiddenByUs = DecodeWithdrawal(vecRecord, info.withdrawal);
        }
        if (asked.nAsk & kAskWmState) {
            std::vector<std::uint32_t> vecWmState;
            bAlive &= ReadValues(m_pConnection, asked.wmState, vecWmState);
            // An unset property must stay distinct from Withdrawn, which is 0.
            info.nWmState = vecWmState.empty() ? kNoWmState : vecWmState[0];
        }
        if (asked.nAsk & kAskNetName) {
            bAlive &= ReadBytes(m_pConnection, asked.netName, info.strNetName, nullptr);
            info.strNetName = ValidUtf8(info.strNetName);
        }
        if (asked.nAsk & kAskName) {
            xcb_atom_t type = XCB_ATOM_NONE;
            std::string strName;
            bAlive &= ReadBytes(m_pConnection, asked.name, strName, &type);
            info.strName = DecodeTitle(m_pDisplay, strName, type);
        }
        if (asked.nAsk & kAskState)
            bAlive &= ReadValues(m_pConnection, asked.state, info.vecState);
        if (asked.nAsk & kAskDesktop)
            bAlive &= ReadValues(m_pConnection, asked.desktop, info.vecDesktop);
        if (asked.nAsk & kAskHints)
            bAlive &= ReadValues(m_pConnection, asked.hints, info.vecHints);
        // Only ever cleared: a window found gone in one Read stays gone in later ones.
        info.bAlive &= bAlive;
        // Worked out on every Read from what info holds by now, so WM_NAME may be asked in a later
        // round, once _NET_WM_NAME has turned out empty.
        info.strTitle = !info.strNetName.empty() ? info.strNetName : info.strName;
    }
    // Each cookie's reply can be taken only once, and the pointers need not stay valid after this.
    m_vecAsked.clear();
}

std::string DecodeTitle(Display* pDisplay, const std::string& strBytes, xcb_atom_t type)
{
    if (strBytes.empty())
        return std::string();
    XTextProperty property;
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(strBytes.data()));
    property.encoding = type;
    property.format = 8;
    // With format 8 an item is one byte, so the count is the size in bytes.
    property.nitems = strBytes.size();
    char** ppList = nullptr;
    int nCount = 0;
    // Only negative results are errors. A positive one counts the characters that could not be
    // converted, and the list is still there to be used and freed.
    if (::Xutf8TextPropertyToTextList(pDisplay, &property, &ppList, &nCount) < Success || !ppList)
        return ValidUtf8(strBytes);   // an encoding Xlib cannot read: what of the bytes is UTF-8
    std::string strUtf8;
    // Xlib splits the text at its null bytes: "ab", null, "cd" comes as two strings and leaves as
    // "abcd".
    for (int i = 0; i < nCount; ++i)
        strUtf8 += ppList[i];
    ::XFreeStringList(ppList);
    return ValidUtf8(strUtf8);
}
