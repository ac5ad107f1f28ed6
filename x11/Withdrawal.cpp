#include "Withdrawal.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

const std::chrono::milliseconds kMapPoll(2);
// Frames nest a few deep at most (a window manager's frame, a toolkit's
// decoration); this bounds the walk up from a client.
const int kMaxFrameDepth = 8;

// A place from the frame's and the client's geometry and the client's place
// on the root.
void SetPlace(const xcb_get_geometry_reply_t& frame, const xcb_get_geometry_reply_t& client,
              const xcb_translate_coordinates_reply_t& onRoot, CWindowPlace& place)
{
    place.bHasPlace = true;
    place.nFrameX = frame.x;
    place.nFrameY = frame.y;
    place.nFrameWidth = frame.width + 2u * frame.border_width;
    place.nFrameHeight = frame.height + 2u * frame.border_width;
    place.nClientX = onRoot.dst_x;
    place.nClientY = onRoot.dst_y;
    place.nWidth = client.width;
    place.nHeight = client.height;
}

// Where the window manager has the window: its frame is the root's child
// that holds it (the window itself where nothing reparented it), the client
// is inside. Nothing is kept when the window is gone, nor when bInFrameOnly
// and no frame holds it. Says whether a frame holds it.
bool ReadPlace(xcb_connection_t* pConnection, xcb_window_t wndRoot, xcb_window_t wnd, bool bInFrameOnly, CWindowPlace& place)
{
    xcb_get_geometry_cookie_t client = xcb_get_geometry(pConnection, wnd);
    xcb_translate_coordinates_cookie_t translate = xcb_translate_coordinates(pConnection, wnd, wndRoot, 0, 0);
    xcb_query_tree_cookie_t tree = xcb_query_tree(pConnection, wnd);
    CReply<xcb_get_geometry_reply_t> pClient = ReadGeometry(pConnection, client);
    CReply<xcb_translate_coordinates_reply_t> pTranslate = ReadTranslation(pConnection, translate);
    CReply<xcb_query_tree_reply_t> pTree = ReadTree(pConnection, tree);
    if (!pClient || !pTranslate || !pTree || (bInFrameOnly && pTree->parent == wndRoot))
        return false;
    xcb_window_t wndFrame = wnd;
    for (int nDepth = 0; nDepth < kMaxFrameDepth && pTree && pTree->parent != wndRoot && pTree->parent != XCB_WINDOW_NONE; ++nDepth) {
        wndFrame = pTree->parent;
        pTree = ReadTree(pConnection, xcb_query_tree(pConnection, wndFrame));
    }
    CReply<xcb_get_geometry_reply_t> pFrame =
        wndFrame == wnd ? nullptr : ReadGeometry(pConnection, xcb_get_geometry(pConnection, wndFrame));
    SetPlace(pFrame ? *pFrame : *pClient, *pClient, *pTranslate, place);
    return wndFrame != wnd;
}

}   // namespace

std::vector<CWindowPlace> ReadPlacesInFrames(xcb_connection_t* pConnection, xcb_window_t wndRoot,
                                             const std::vector<std::pair<xcb_window_t, xcb_window_t>>& vecFramed)
{
    struct CAsked
    {
        xcb_get_geometry_cookie_t client, frame;
        xcb_translate_coordinates_cookie_t translate;
    };
    std::vector<CAsked> vecAsked;
    for (const std::pair<xcb_window_t, xcb_window_t>& framed : vecFramed)
        vecAsked.push_back(CAsked{xcb_get_geometry(pConnection, framed.first), xcb_get_geometry(pConnection, framed.second),
                                  xcb_translate_coordinates(pConnection, framed.first, wndRoot, 0, 0)});
    std::vector<CWindowPlace> vecPlaces(vecFramed.size());
    for (std::size_t i = 0; i < vecAsked.size(); ++i) {
        CReply<xcb_get_geometry_reply_t> pClient = ReadGeometry(pConnection, vecAsked[i].client);
        CReply<xcb_get_geometry_reply_t> pFrame = ReadGeometry(pConnection, vecAsked[i].frame);
        CReply<xcb_translate_coordinates_reply_t> pTranslate = ReadTranslation(pConnection, vecAsked[i].translate);
        if (pClient && pFrame && pTranslate && vecFramed[i].first != vecFramed[i].second)
            SetPlace(*pFrame, *pClient, *pTranslate, vecPlaces[i]);
    }
    return vecPlaces;
}

// A window manager forgets what it knew of a window once it is withdrawn: its
// state (maximised, sticky, above ...), its desktop, whether it was
// minimised, where it had put it. Velmora keeps them on the window itself
// until it shows it again. The withdrawal is XWithdrawWindow's, on our own
// requests: the unmap and, for a window already unmapped because minimised,
// the synthetic UnmapNotify to the root that ICCCM asks for.
void WithdrawWindow(const CWithdrawalContext& context, xcb_window_t wnd, CWindowInfo& info, std::uint32_t nRank, CRequestBatch& batch)
{
    if (!info.bHiddenByUs) {
        CWithdrawalRecord record;
        record.nRank = nRank;
        // Minimised is _NET_WM_STATE_HIDDEN: openbox puts the windows of the
        // other desktops in WM_STATE Iconic too. Without a window manager
        // nobody forgets anything: only the place in the stacking is kept,
        // and the window's own properties stay as they are.
        if (context.bManaged) {
            record.bKeptState = true;
            record.bIconic = HasAtom(info.vecState, context.atoms[kNetWmStateHidden]);
            record.bHasDesktop = !info.vecDesktop.empty();
            record.nDesktop = info.vecDesktop.empty() ? 0 : info.vecDesktop[0];
            record.vecState = info.vecState;
        } else {
            // One that is not EWMH (twm) says minimised by ICCCM's WM_STATE
            // alone, and takes it back from WM_HINTS' initial state.
            record.bIconic = info.nWmState == kIconicState;
        }
        // A window manager that is not EWMH (twm) shows itself by the frame.
        if (!ReadPlace(batch.Connection(), context.wndRoot, wnd, !context.bManaged, record.place) && info.framedPlace.bHasPlace)
            record.place = info.framedPlace;
        batch.ChangeProperty(wnd, context.atoms[kVelmoraHidden], XCB_ATOM_CARDINAL, EncodeWithdrawal(record));
        info.withdrawal = record;
        info.bHiddenByUs = true;
    }
    // jwm keeps a window of a desktop not shown in WM_STATE Normal and
    // mapped, in its frame unmapped (icewm and xfwm4 unmap the window), and
    // lets go of it only on the desktop shown: it is moved there first, so
    // that only jwm's frame, already empty when jwm maps it, is on screen
    // for a moment. The record keeps its desktop.
    if (context.bManaged && !context.bLetsGoOffDesktopOnUnmap && info.nWmState == kNormalState && info.bMapped &&
        !info.vecDesktop.empty() && info.vecDesktop[0] != kAllDesktops) {
        std::vector<std::uint32_t> vecCurrent;
        ReadValues(batch.Connection(),
                   AskProperty(batch.Connection(), context.wndRoot, context.atoms[kNetCurrentDesktop], XCB_ATOM_CARDINAL, 1), vecCurrent);
        if (!vecCurrent.empty() && vecCurrent[0] != info.vecDesktop[0]) {
            const std::uint32_t data[5] = {vecCurrent[0], kSourcePager, 0, 0, 0};
            batch.SendToRoot(context.wndRoot, wnd, context.atoms[kNetWmDesktop], data);
        }
    }
    batch.Add(xcb_unmap_window_checked(batch.Connection(), wnd));
    // A window iconic to the window manager (minimised, or on another
    // desktop) is unmapped already: the unmap makes no event, and only the
    // synthetic one says it is withdrawn. herbstluftwm reads that one on the
    // client alone.
    batch.SendUnmapNotify(context.wndRoot, wnd, info.nWmState == kIconicState);
    // A withdrawn window's WM_STATE is Withdrawn or gone (ICCCM 4.1.3.1):
    // fluxbox lets go of a window iconic to it (minimised, or on another
    // desktop) but leaves its WM_STATE Iconic, so it would still read as
    // managed, and the show would wait on it.
    if (info.nWmState == kIconicState)
        batch.DeleteProperty(wnd, context.atoms[kWmState]);
}

bool IsAwaitingMap(const CWithdrawalContext& context, xcb_connection_t* pConnection, const CWindowInfo& info)
{
    if (info.nWmState != kNormalState || info.bMapped)
        return false;
    if (!context.bManaged)
        return true;   // twm too sets the state before it maps the window, and has no desktops
    if (HasAtom(info.vecState, context.atoms[kNetWmStateHidden]))
        return false;
    if (info.vecDesktop.empty() || info.vecDesktop[0] == kAllDesktops)
        return true;
    std::vector<std::uint32_t> vecCurrent;
    ReadValues(pConnection, AskProperty(pConnection, context.wndRoot, context.atoms[kNetCurrentDesktop], XCB_ATOM_CARDINAL, 1), vecCurrent);
    return vecCurrent.empty() || vecCurrent[0] == info.vecDesktop[0];
}

void WithdrawOnceMapped(const CWithdrawalContext& context, xcb_connection_t* pConnection, xcb_window_t wnd, CWindowInfo& info,
                        std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        xcb_get_window_attributes_cookie_t attributes = xcb_get_window_attributes(pConnection, wnd);
        xcb_get_property_cookie_t wmState = AskProperty(pConnection, wnd, context.atoms[kWmState], XCB_ATOM_ANY, 1);
        CReply<xcb_get_window_attributes_reply_t> pAttributes = ReadAttributes(pConnection, attributes);
        std::vector<std::uint32_t> vecWmState;
        ReadValues(pConnection, wmState, vecWmState);
        if (!pAttributes || vecWmState.empty() || vecWmState[0] != kNormalState)
            return;   // gone, or let go
        if (pAttributes->map_state != XCB_MAP_STATE_UNMAPPED) {
            CRequestBatch batch(pConnection);
            info.nWmState = kNormalState;
            info.bMapped = true;
            WithdrawWindow(context, wnd, info, info.withdrawal.nRank, batch);
            batch.Finish(true);
            info.bMapped = false;
            return;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return;
        std::this_thread::sleep_for(kMapPoll);
    }
}
