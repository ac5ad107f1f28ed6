#include "Withdrawal.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

const std::uint32_t kStateRemove = 0;   // _NET_WM_STATE's action
const std::uint32_t kAllDesktops = 0xFFFFFFFF;
const std::chrono::milliseconds kTakeOnPoll(2);
// Frames nest a few deep at most (a window manager's frame, a toolkit's
// decoration); this bounds the walk up from a client.
const int kMaxFrameDepth = 8;

bool HasAtom(const std::vector<std::uint32_t>& vecAtoms, xcb_atom_t atom)
{
    return std::find(vecAtoms.begin(), vecAtoms.end(), atom) != vecAtoms.end();
}

// A reply, or none where the request failed (a window gone): the error is
// dropped here, not left for the connection's event queue.
template <typename T, typename C>
CReply<T> ReadReply(T* (*fnReply)(xcb_connection_t*, C, xcb_generic_error_t**), xcb_connection_t* pConnection, C cookie)
{
    xcb_generic_error_t* pError = nullptr;
    T* pReply = fnReply(pConnection, cookie, &pError);
    std::free(pError);
    return CReply<T>(pReply);
}

CReply<xcb_get_geometry_reply_t> ReadGeometry(xcb_connection_t* pConnection, xcb_get_geometry_cookie_t cookie)
{
    return ReadReply(xcb_get_geometry_reply, pConnection, cookie);
}

CReply<xcb_query_tree_reply_t> ReadTree(xcb_connection_t* pConnection, xcb_query_tree_cookie_t cookie)
{
    return ReadReply(xcb_query_tree_reply, pConnection, cookie);
}

CReply<xcb_get_window_attributes_reply_t> ReadAttributes(xcb_connection_t* pConnection, xcb_get_window_attributes_cookie_t cookie)
{
    return ReadReply(xcb_get_window_attributes_reply, pConnection, cookie);
}

CReply<xcb_translate_coordinates_reply_t> ReadTranslation(xcb_connection_t* pConnection, xcb_translate_coordinates_cookie_t cookie)
{
    return ReadReply(xcb_translate_coordinates_reply, pConnection, cookie);
}

// The place fields of a record: the frame's outer edges, the client's place on
// the root and its size.
void SetPlace(const xcb_get_geometry_reply_t& frame, const xcb_get_geometry_reply_t& client, const xcb_translate_coordinates_reply_t& onRoot,
              CWithdrawalRecord& record)
{
    record.bHasPlace = true;
    record.nFrameX = frame.x;
    record.nFrameY = frame.y;
    record.nFrameWidth = frame.width + 2u * frame.border_width;
    record.nFrameHeight = frame.height + 2u * frame.border_width;
    record.nClientX = onRoot.dst_x;
    record.nClientY = onRoot.dst_y;
    record.nWidth = client.width;
    record.nHeight = client.height;
}

// Where the window manager has the window: its frame is the root's child
// that holds it (the window itself where nothing reparented it), the client
// is inside. Nothing is kept when the window is gone, nor when bInFrameOnly
// and no frame holds it. Says whether a frame holds it.
bool ReadPlace(xcb_connection_t* pConnection, xcb_window_t wndRoot, xcb_window_t wnd, bool bInFrameOnly, CWithdrawalRecord& record)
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
    CReply<xcb_get_geometry_reply_t> pFrame = wndFrame == wnd ? nullptr : ReadGeometry(pConnection, xcb_get_geometry(pConnection, wndFrame));
    SetPlace(pFrame ? *pFrame : *pClient, *pClient, *pTranslate, record);
    return wndFrame != wnd;
}

void KeepPlace(const CWithdrawalRecord& from, CWithdrawalRecord& record)
{
    record.bHasPlace = from.bHasPlace;
    record.nFrameX = from.nFrameX;
    record.nFrameY = from.nFrameY;
    record.nFrameWidth = from.nFrameWidth;
    record.nFrameHeight = from.nFrameHeight;
    record.nClientX = from.nClientX;
    record.nClientY = from.nClientY;
    record.nWidth = from.nWidth;
    record.nHeight = from.nHeight;
}

// The values of the properties, read together: one round trip.
std::vector<CPropertyValue> ReadProperties(xcb_connection_t* pConnection, const std::vector<CSavedProperty>& vecSaved)
{
    std::vector<xcb_get_property_cookie_t> vecCookies;
    for (const CSavedProperty& saved : vecSaved)
        vecCookies.push_back(AskProperty(pConnection, saved.wnd, saved.property, saved.type));
    std::vector<CPropertyValue> vecValues(vecSaved.size());
    for (std::size_t i = 0; i < vecSaved.size(); ++i)
        ReadValues(pConnection, vecCookies[i], vecValues[i].vecValues, &vecValues[i].bSet);
    return vecValues;
}

CSavedProperty Saved(xcb_window_t wnd, xcb_atom_t property, xcb_atom_t type, bool bFlagsFirst)
{
    CSavedProperty saved;
    saved.wnd = wnd;
    saved.property = property;
    saved.type = type;
    saved.bFlagsFirst = bFlagsFirst;
    return saved;
}

// What the show wrote, into the batch and kept beside the program's own.
void Write(CSavedProperty& saved, const std::vector<std::uint32_t>& vecValues, CRequestBatch& batch)
{
    saved.written.bSet = true;
    saved.written.vecValues = vecValues;
    batch.ChangeProperty(saved.wnd, saved.property, saved.type, vecValues);
}

void Put(const CSavedProperty& saved, const CPropertyValue& value, CRequestBatch& batch)
{
    if (value.bSet)
        batch.ChangeProperty(saved.wnd, saved.property, saved.type, value.vecValues);
    else
        batch.DeleteProperty(saved.wnd, saved.property);
}

}   // namespace

std::vector<CWithdrawalRecord> ReadPlacesInFrames(xcb_connection_t* pConnection, xcb_window_t wndRoot,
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
    std::vector<CWithdrawalRecord> vecPlaces(vecFramed.size());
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
        if (!ReadPlace(batch.Connection(), context.wndRoot, wnd, !context.bManaged, record) && info.framedPlace.bHasPlace)
            KeepPlace(info.framedPlace, record);
        batch.ChangeProperty(wnd, context.atoms[kVelmoraHidden], XCB_ATOM_CARDINAL, EncodeWithdrawal(record));
        info.withdrawal = record;
        info.bHiddenByUs = true;
    }
    // jwm keeps a window of a desktop not shown in WM_STATE Normal and
    // mapped, in its frame unmapped (icewm and xfwm4 unmap the window), and
    // lets go of it only on the desktop shown: it is moved there first, so
    // that only jwm's frame, already empty when jwm maps it, is on screen
    // for a moment. The record keeps its desktop.
    if (context.bManaged && info.nWmState == kNormalState && info.bMapped && !info.vecDesktop.empty() && info.vecDesktop[0] != kAllDesktops) {
        std::vector<std::uint32_t> vecCurrent;
        ReadValues(batch.Connection(), AskProperty(batch.Connection(), context.wndRoot, context.atoms[kNetCurrentDesktop], XCB_ATOM_CARDINAL, 1),
                   vecCurrent);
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
        std::this_thread::sleep_for(kTakeOnPoll);
    }
}

// What the window was is written on it before it is mapped: a window manager
// reads _NET_WM_STATE, _NET_WM_DESKTOP, WM_HINTS' initial state and
// WM_NORMAL_HINTS' position when it takes a window on. On X11 the window
// comes back as it was, maximised or minimised included, not in its normal
// size as SW_SHOWNORMAL gives on Windows.
//
// A press shows windows back, it opens none. A window manager gives the
// focus to each window it takes on (openbox does, and sends GTK programs
// WM_TAKE_FOCUS, which they answer when they next run: after the press has
// brought its own window to the front, taking the focus back whenever their
// answer's time is not older than the press's). A user time of 0 tells it not
// to, and the press alone says which one comes to the front. The time is
// read from the window that _NET_WM_USER_TIME_WINDOW names when there is one
// (GTK's), so it goes there too.
std::uint32_t MapWindowBack(const CWithdrawalContext& context, xcb_window_t wnd, CWindowInfo& info, CRequestBatch& batch,
                            std::vector<CTakingOn>& vecTakingOn)
{
    xcb_connection_t* pConnection = batch.Connection();
    const CWithdrawalRecord& record = info.withdrawal;
    // A window manager that is not EWMH (twm) reads only the place.
    bool bKept = context.bManaged && info.bHiddenByUs && record.bKeptState;
    // A window maximised both ways or full screen is laid out by the
    // window manager over its work area: a place of its own asked for
    // before the map only moves that (awesome adds it on).
    bool bLaidOut = bKept &&
        ((HasAtom(record.vecState, context.atoms[kNetWmStateMaximizedVert]) && HasAtom(record.vecState, context.atoms[kNetWmStateMaximizedHorz])) ||
         HasAtom(record.vecState, context.atoms[kNetWmStateFullscreen]));
    bool bPlaced = info.bHiddenByUs && record.bHasPlace && !bLaidOut;
    bool bIconic = info.bHiddenByUs && record.bIconic && (bKept || !context.bManaged);
    if (context.bManaged || bPlaced || bIconic) {
        CTakingOn taking;
        taking.wnd = wnd;
        const std::vector<std::uint32_t>& vecState = bKept ? record.vecState : info.vecState;
        taking.bAttention = HasAtom(vecState, context.atoms[kNetWmStateDemandsAttention]);
        taking.bIconic = bIconic;
        taking.nDesktop = bKept && record.bHasDesktop ? record.nDesktop : kAllDesktops;

        std::vector<CSavedProperty> vecSaved = {Saved(wnd, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, true),
                                                Saved(wnd, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, true)};
        if (context.bManaged) {
            vecSaved.push_back(Saved(wnd, context.atoms[kNetWmUserTime], XCB_ATOM_CARDINAL, false));
            xcb_window_t wndTime = ReadWindowProperty(pConnection, wnd, context.atoms[kNetWmUserTimeWindow]);
            if (wndTime != XCB_WINDOW_NONE && wndTime != wnd)
                vecSaved.push_back(Saved(wndTime, context.atoms[kNetWmUserTime], XCB_ATOM_CARDINAL, false));
        }
        std::vector<CPropertyValue> vecOwn = ReadProperties(pConnection, vecSaved);
        for (std::size_t i = 0; i < vecSaved.size(); ++i)
            vecSaved[i].own = vecOwn[i];
        const std::vector<std::uint32_t>& vecHints = vecSaved[0].own.vecValues;
        const std::vector<std::uint32_t>& vecNormalHints = vecSaved[1].own.vecValues;

        if (bKept) {
            batch.ChangeProperty(wnd, context.atoms[kNetWmState], XCB_ATOM_ATOM, record.vecState);
            if (record.bHasDesktop)
                batch.ChangeProperty(wnd, context.atoms[kNetWmDesktop], XCB_ATOM_CARDINAL, {record.nDesktop});
            info.vecState = record.vecState;
        }
        if (bKept || bIconic)
            Write(vecSaved[0], HintsWithInitialState(vecHints, bKept ? record.bIconic : true), batch);
        if (bPlaced) {
            CClientPlace place = ClientPlaceForFrame(record, vecNormalHints);
            Write(vecSaved[1], NormalHintsWithUserPlace(vecNormalHints, record, place), batch);
            // The window is the root's child again, unmapped: the window
            // manager passes the configure on, and places the frame by it.
            const std::uint32_t values[4] = {static_cast<std::uint32_t>(place.nX), static_cast<std::uint32_t>(place.nY), record.nWidth,
                                             record.nHeight};
            batch.Add(xcb_configure_window_checked(
                pConnection, wnd, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values));
            taking.bHasPlace = !HasAtom(vecState, context.atoms[kNetWmStateMaximizedVert]) &&
                !HasAtom(vecState, context.atoms[kNetWmStateMaximizedHorz]) && !HasAtom(vecState, context.atoms[kNetWmStateFullscreen]);
            taking.nX = record.nClientX;
            taking.nY = record.nClientY;
            taking.nWidth = record.nWidth;
            taking.nHeight = record.nHeight;
            taking.nRequestX = place.nX;
            taking.nRequestY = place.nY;
        }
        for (std::size_t i = 2; i < vecSaved.size(); ++i)
            Write(vecSaved[i], {0}, batch);
        // What the show leaves as it is needs no giving back.
        vecSaved.erase(std::remove_if(vecSaved.begin(), vecSaved.end(), [](const CSavedProperty& saved) { return !saved.written.bSet; }),
                       vecSaved.end());
        taking.vecSaved.swap(vecSaved);
        vecTakingOn.push_back(taking);
    }
    if (info.bHiddenByUs) {
        batch.DeleteProperty(wnd, context.atoms[kVelmoraHidden]);
        info.bHiddenByUs = false;
        info.withdrawal = CWithdrawalRecord();
    }
    xcb_void_cookie_t map = xcb_map_window_checked(pConnection, wnd);
    batch.Add(map);
    if (!vecTakingOn.empty() && vecTakingOn.back().wnd == wnd)
        vecTakingOn.back().nMapSequence = map.sequence;
    return map.sequence;
}

// A window manager has taken a window on once it has reparented it into its
// frame or set its WM_STATE; one that maps it (not minimised, on the desktop
// shown) has done with it once it is viewable: metacity and marco mark it as
// demanding attention only then, openbox at once.
void FinishTakenOn(const CWithdrawalContext& context, xcb_connection_t* pConnection, const std::vector<std::uint32_t>& vecSupported,
                   std::vector<CTakingOn>& vecTakingOn, bool bAll)
{
    if (vecTakingOn.empty())
        return;
    struct CAsked
    {
        xcb_query_tree_cookie_t tree;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t wmState;
    };
    xcb_get_property_cookie_t current = AskProperty(pConnection, context.wndRoot, context.atoms[kNetCurrentDesktop], XCB_ATOM_CARDINAL, 1);
    std::vector<CAsked> vecAsked;
    for (const CTakingOn& taking : vecTakingOn)
        vecAsked.push_back(CAsked{xcb_query_tree(pConnection, taking.wnd), xcb_get_window_attributes(pConnection, taking.wnd),
                                  AskProperty(pConnection, taking.wnd, context.atoms[kWmState], XCB_ATOM_ANY, 1)});
    std::vector<std::uint32_t> vecCurrent;
    ReadValues(pConnection, current, vecCurrent);
    // Given back together once the window manager has taken every one on,
    // as when the press waited for it: marco reads a transient's hints given
    // back against its parent, which may not be managed yet (it lost Tk's
    // transient's _NET_WM_STATE_SKIP_TASKBAR once with them given back one
    // by one).
    std::vector<CTakingOn> vecLive;
    // The windows to come back minimised, iconified again once taken on:
    // herbstluftwm reads no initial state, and awesome gives each window it
    // takes on the focus, which shows a minimised one. One iconic already
    // stays as it is (ICCCM 4.1.4 asks a change from Normal).
    std::vector<xcb_window_t> vecToIconify;
    bool bAllDone = true;
    for (std::size_t i = 0; i < vecTakingOn.size(); ++i) {
        CTakingOn& taking = vecTakingOn[i];
        CReply<xcb_query_tree_reply_t> pTree = ReadTree(pConnection, vecAsked[i].tree);
        CReply<xcb_get_window_attributes_reply_t> pAttributes = ReadAttributes(pConnection, vecAsked[i].attributes);
        std::vector<std::uint32_t> vecWmState;
        ReadValues(pConnection, vecAsked[i].wmState, vecWmState);
        if (!pTree || !pAttributes)
            continue;   // gone
        // Put away again by its program: the window manager lets go of it
        // or never takes it on, and there is nothing to wait for.
        if (taking.bWithdrawnByProgram) {
            vecLive.push_back(std::move(taking));
            continue;
        }
        // A minimised window is done with once its WM_STATE says which
        // way the window manager took it.
        bool bStated = IsManagedWmState(vecWmState);
        bool bTakenOn = pTree->parent != context.wndRoot || bStated;
        bool bOnDesktop = taking.nDesktop == kAllDesktops || vecCurrent.empty() || taking.nDesktop == vecCurrent[0];
        bool bOnScreen = !taking.bIconic && bOnDesktop;
        bool bDone = bTakenOn && (bOnScreen ? pAttributes->map_state == XCB_MAP_STATE_VIEWABLE : !taking.bIconic || !bOnDesktop || bStated);
        bAllDone = bAllDone && bDone;
        if (bDone && taking.bIconic && bOnDesktop)
            vecToIconify.push_back(taking.wnd);
        vecLive.push_back(std::move(taking));
    }
    vecTakingOn.swap(vecLive);
    if (!bAll && !bAllDone)
        return;

    // Where the window manager put them, a round trip later: it places a
    // frame after it has reparented the client into it. metacity and marco
    // place a window by its frame's visible edges, not its outer ones,
    // whatever USPosition says, and fluxbox makes a client it places by
    // USPosition at least as tall as its title bar and handle (a Tk label's
    // window, 21 px, comes back 22): the client is put back where it was by
    // its own place (StaticGravity), in its size, once the window manager
    // has left it elsewhere for a look.
    bool bMoveResize = HasAtom(vecSupported, context.atoms[kNetMoveresizeWindow]);
    std::vector<xcb_translate_coordinates_cookie_t> vecPlaces;
    std::vector<xcb_get_geometry_cookie_t> vecSizes;
    std::vector<xcb_get_property_cookie_t> vecDesktops;
    for (const CTakingOn& taking : vecTakingOn) {
        vecPlaces.push_back(xcb_translate_coordinates(pConnection, taking.wnd, context.wndRoot, 0, 0));
        vecSizes.push_back(xcb_get_geometry(pConnection, taking.wnd));
        vecDesktops.push_back(AskProperty(pConnection, taking.wnd, context.atoms[kNetWmDesktop], XCB_ATOM_CARDINAL, 1));
    }
    std::vector<bool> vecElsewhere, vecOffDesktop;
    bool bFirstSeen = false;
    for (std::size_t i = 0; i < vecTakingOn.size(); ++i) {
        CTakingOn& taking = vecTakingOn[i];
        CReply<xcb_translate_coordinates_reply_t> pPlace = ReadTranslation(pConnection, vecPlaces[i]);
        CReply<xcb_get_geometry_reply_t> pSize = ReadGeometry(pConnection, vecSizes[i]);
        std::vector<std::uint32_t> vecDesktop;
        ReadValues(pConnection, vecDesktops[i], vecDesktop);
        bool bElsewhere = !taking.bWithdrawnByProgram && taking.bHasPlace && pPlace && pSize &&
            (pPlace->dst_x != taking.nX || pPlace->dst_y != taking.nY || pSize->width != taking.nWidth || pSize->height != taking.nHeight);
        bFirstSeen = bFirstSeen || (bElsewhere && !taking.bSeenElsewhere);
        taking.bSeenElsewhere = bElsewhere;
        vecElsewhere.push_back(bElsewhere);
        // herbstluftwm takes every window on onto the tag shown, whatever
        // its _NET_WM_DESKTOP says, fvwm onto the desktop below the one it
        // names: it is moved back as a pager would.
        vecOffDesktop.push_back(!taking.bWithdrawnByProgram && taking.nDesktop != kAllDesktops && !vecDesktop.empty() &&
                                vecDesktop[0] != taking.nDesktop);
    }
    if (bFirstSeen && !bAll)
        return;

    // What the program wrote meanwhile stays (x11/WithdrawalRecord.h,
    // GivenBack): read as it is now, all together.
    std::vector<CSavedProperty> vecAllSaved;
    for (const CTakingOn& taking : vecTakingOn)
        vecAllSaved.insert(vecAllSaved.end(), taking.vecSaved.begin(), taking.vecSaved.end());
    std::vector<CPropertyValue> vecNow = ReadProperties(pConnection, vecAllSaved);
    std::size_t nSaved = 0;

    CRequestBatch batch(pConnection);
    for (xcb_window_t wnd : vecToIconify) {
        const std::uint32_t data[5] = {kIconicState, 0, 0, 0, 0};   // ICCCM 4.1.4
        batch.SendToRoot(context.wndRoot, wnd, context.atoms[kWmChangeState], data);
    }
    for (std::size_t i = 0; i < vecTakingOn.size(); ++i) {
        const CTakingOn& taking = vecTakingOn[i];
        if (vecOffDesktop[i]) {
            const std::uint32_t data[5] = {taking.nDesktop, kSourcePager, 0, 0, 0};
            batch.SendToRoot(context.wndRoot, taking.wnd, context.atoms[kNetWmDesktop], data);
        }
        if (vecElsewhere[i]) {
            if (bMoveResize) {
                const std::uint32_t kStaticGravity = 10, kPlaceAndSize = 0xF << 8, kFromPager = kSourcePager << 12;
                const std::uint32_t data[5] = {kStaticGravity | kPlaceAndSize | kFromPager, static_cast<std::uint32_t>(taking.nX),
                                               static_cast<std::uint32_t>(taking.nY), taking.nWidth, taking.nHeight};
                batch.SendToRoot(context.wndRoot, taking.wnd, context.atoms[kNetMoveresizeWindow], data);
            } else {
                // awesome places every window it takes on by its own rules,
                // whatever USPosition says, and lists no _NET_MOVERESIZE_WINDOW.
                const std::uint32_t values[4] = {static_cast<std::uint32_t>(taking.nRequestX), static_cast<std::uint32_t>(taking.nRequestY),
                                                 taking.nWidth, taking.nHeight};
                batch.Add(xcb_configure_window_checked(
                    pConnection, taking.wnd, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                    values));
            }
        }
        // An attention mark of the window manager's is taken off, not one
        // that follows the program's own urgency flag.
        bool bUrgent = false;
        for (const CSavedProperty& saved : taking.vecSaved) {
            CPropertyValue back = GivenBack(saved.own, saved.written, vecNow[nSaved++], saved.bFlagsFirst);
            Put(saved, back, batch);
            bUrgent = bUrgent || (saved.property == XCB_ATOM_WM_HINTS && IsUrgent(back.vecValues));
        }
        if (!taking.bAttention && !bUrgent && !taking.bWithdrawnByProgram) {
            const std::uint32_t data[5] = {kStateRemove, context.atoms[kNetWmStateDemandsAttention], 0, kSourcePager, 0};
            batch.SendToRoot(context.wndRoot, taking.wnd, context.atoms[kNetWmState], data);
        }
    }
    batch.Finish(true);
    vecTakingOn.clear();
}

void FinishTakingOn(const CWithdrawalContext& context, xcb_connection_t* pConnection, const std::vector<std::uint32_t>& vecSupported,
                    std::vector<CTakingOn>& vecTakingOn, std::chrono::steady_clock::time_point deadline,
                    const std::function<void()>& fnLookAtEvents)
{
    for (;;) {
        fnLookAtEvents();
        bool bLate = std::chrono::steady_clock::now() > deadline;
        FinishTakenOn(context, pConnection, vecSupported, vecTakingOn, bLate);
        if (vecTakingOn.empty())
            return;
        std::this_thread::sleep_for(kTakeOnPoll);
    }
}
