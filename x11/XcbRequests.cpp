#include "XcbRequests.h"

#include <cstring>

namespace {

// The reply, or none when the window is gone; the error is ours, and freed.
CReply<xcb_get_property_reply_t> PropertyReply(xcb_connection_t* pConnection, xcb_get_property_cookie_t cookie)
{
    xcb_generic_error_t* pError = nullptr;
    CReply<xcb_get_property_reply_t> pReply(xcb_get_property_reply(pConnection, cookie, &pError));
    std::free(pError);
    return pReply;
}

}   // namespace

// nLength counts 32-bit units, for byte properties too: 1 asks for at most four bytes, and a
// longer value is cut there. The property is read from its start and not deleted.
xcb_get_property_cookie_t AskProperty(xcb_connection_t* pConnection, xcb_window_t wnd, xcb_atom_t property, xcb_atom_t type,
                                      std::uint32_t nLength)
{
    return xcb_get_property(pConnection, 0, wnd, property, type, 0, nLength);
}

// False means that no reply came. A property that is not set still returns true, with no values.
// One of another type than asked also comes without values but keeps its own format, so *pSet can
// be true while vecValues is empty.
bool ReadValues(xcb_connection_t* pConnection, xcb_get_property_cookie_t cookie, std::vector<std::uint32_t>& vecValues, bool* pSet)
{
    CReply<xcb_get_property_reply_t> pReply = PropertyReply(pConnection, cookie);
    vecValues.clear();
    if (pSet)
        *pSet = pReply && pReply->format == 32;
    if (!pReply)
        return false;
    if (pReply->format == 32) {
        const std::uint32_t* pValues = static_cast<const std::uint32_t*>(xcb_get_property_value(pReply.get()));
        // The length is in bytes and XCB packs each value in four: 12 bytes give 3 values.
        vecValues.assign(pValues, pValues + xcb_get_property_value_length(pReply.get()) / 4);
    }
    return true;
}

// *pType is written just for a property of format 8, so the caller sets it beforehand if it reads
// it in other cases.
bool ReadBytes(xcb_connection_t* pConnection, xcb_get_property_cookie_t cookie, std::string& strBytes, xcb_atom_t* pType)
{
    CReply<xcb_get_property_reply_t> pReply = PropertyReply(pConnection, cookie);
    strBytes.clear();
    if (!pReply)
        return false;
    if (pReply->format == 8) {
        strBytes.assign(static_cast<const char*>(xcb_get_property_value(pReply.get())), xcb_get_property_value_length(pReply.get()));
        if (pType)
            *pType = pReply->type;
    }
    return true;
}

xcb_window_t ReadWindowProperty(xcb_connection_t* pConnection, xcb_window_t wnd, xcb_atom_t property)
{
    std::vector<std::uint32_t> vecValues;
    ReadValues(pConnection, AskProperty(pConnection, wnd, property, XCB_ATOM_WINDOW, 1), vecValues);
    // A failed read leaves the vector empty and so ends as XCB_WINDOW_NONE too.
    return vecValues.size() == 1 ? vecValues[0] : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// A window manager that has gone leaves the root's property pointing at
// nothing, or at a window that no longer names itself.
bool HasWindowManager(xcb_connection_t* pConnection, xcb_window_t wndRoot, const CAtoms& atoms)
{
    xcb_window_t wndCheck = ReadWindowProperty(pConnection, wndRoot, atoms[kNetSupportingWmCheck]);
    return wndCheck != XCB_WINDOW_NONE && ReadWindowProperty(pConnection, wndCheck, atoms[kNetSupportingWmCheck]) == wndCheck;
}

// All questions go out before the first reply is read, so the list costs about one round trip. The
// order is kept, and unmapped windows count as live.
std::vector<xcb_window_t> LiveWindows(xcb_connection_t* pConnection, const std::vector<xcb_window_t>& vecWindows)
{
    std::vector<xcb_get_window_attributes_cookie_t> vecCookies;
    for (xcb_window_t wnd : vecWindows)
        vecCookies.push_back(xcb_get_window_attributes(pConnection, wnd));
    std::vector<xcb_window_t> vecLive;
    for (std::size_t i = 0; i < vecWindows.size(); ++i) {
        xcb_generic_error_t* pError = nullptr;
        CReply<xcb_get_window_attributes_reply_t> pReply(xcb_get_window_attributes_reply(pConnection, vecCookies[i], &pError));
        std::free(pError);
        if (pReply)
            vecLive.push_back(vecWindows[i]);
    }
    return vecLive;
}

// An empty vector leaves the property set with no values, which differs from deleting it.
void CRequestBatch::ChangeProperty(xcb_window_t wnd, xcb_atom_t property, xcb_atom_t type, const std::vector<std::uint32_t>& vecValues)
{
    Add(xcb_change_property_checked(m_pConnection, XCB_PROP_MODE_REPLACE, wnd, property, type, 32,
                                    static_cast<std::uint32_t>(vecValues.size()), vecValues.data()));
}

void CRequestBatch::DeleteProperty(xcb_window_t wnd, xcb_atom_t property)
{
    Add(xcb_delete_property_checked(m_pConnection, wnd, property));
}

void CRequestBatch::SendToRoot(xcb_window_t wndRoot, xcb_window_t wnd, xcb_atom_t message, const std::uint32_t (&data)[5])
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = wnd;
    event.type = message;
    std::memcpy(event.data.data32, data, sizeof data);
    SendEventToRoot(wndRoot, &event, sizeof event);
}

void CRequestBatch::SendUnmapNotify(xcb_window_t wndRoot, xcb_window_t wnd, bool bToWindowToo)
{
    xcb_unmap_notify_event_t event = {};
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = wndRoot;
    event.window = wnd;
    event.from_configure = 0;
    SendEventToRoot(wndRoot, &event, sizeof event);
    // The second copy names the window itself as the event window, as the server does for those
    // who selected StructureNotify on it.
    if (bToWindowToo) {
        event.event = wnd;
        SendEvent(wnd, XCB_EVENT_MASK_STRUCTURE_NOTIFY, &event, sizeof event);
    }
}

void CRequestBatch::SendStack(xcb_window_t wndRoot, xcb_window_t wnd, xcb_window_t wndSibling, std::uint8_t nStackMode)
{
    xcb_configure_request_event_t event = {};
    event.response_type = XCB_CONFIGURE_REQUEST;
    event.stack_mode = nStackMode;
    event.parent = wndRoot;
    event.window = wnd;
    event.sibling = wndSibling;
    // Just the sibling and stack mode are marked as requested; the position and size stay zero and
    // count for nothing.
    event.value_mask = XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE;
    SendEventToRoot(wndRoot, &event, sizeof event);
}

// An event goes out as 32 bytes, whatever its structure's size.
void CRequestBatch::SendEvent(xcb_window_t wndTo, std::uint32_t nMask, const void* pEvent, std::size_t nSize)
{
    // xcb_send_event reads 32 bytes from the pointer, so a 16-byte unmap event must be padded with
    // zeros first. nSize must not exceed 32.
    char buffer[32] = {};
    std::memcpy(buffer, pEvent, nSize);
    Add(xcb_send_event_checked(m_pConnection, 0, wndTo, nMask, buffer));
}

void CRequestBatch::SendEventToRoot(xcb_window_t wndRoot, const void* pEvent, std::size_t nSize)
{
    // This mask reaches the window manager, which holds SubstructureRedirect on the root, and
    // whoever else listens for SubstructureNotify there.
    SendEvent(wndRoot, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, pEvent, nSize);
}

void CRequestBatch::Finish(bool bWait)
{
    for (xcb_void_cookie_t cookie : m_vecCookies) {
        // The first check waits for the server to get through the requests; a null result, meaning
        // no error, is fine to free.
        if (bWait)
            std::free(xcb_request_check(m_pConnection, cookie));
        else
            xcb_discard_reply(m_pConnection, cookie.sequence);
    }
    m_vecCookies.clear();
    // Discarding sends nothing by itself, so without the flush the requests could stay in the
    // output buffer.
    xcb_flush(m_pConnection);
}
