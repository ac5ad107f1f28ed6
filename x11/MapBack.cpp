#include "MapBack.h"

#include <algorithm>

namespace {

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

}   // namespace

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
    // before the map only moves that (awesome adds it on); awesome lays it
    // out so only when asked once it has taken it on (x11/Withdrawal.h).
    std::vector<std::uint32_t> vecLaidOutBy;
    if (bKept && HasAtom(record.vecState, context.atoms[kNetWmStateFullscreen]))
        vecLaidOutBy = {context.atoms[kNetWmStateFullscreen]};
    else if (bKept && HasAtom(record.vecState, context.atoms[kNetWmStateMaximizedVert]) &&
             HasAtom(record.vecState, context.atoms[kNetWmStateMaximizedHorz]))
        vecLaidOutBy = {context.atoms[kNetWmStateMaximizedVert], context.atoms[kNetWmStateMaximizedHorz]};
    bool bLaidOut = !vecLaidOutBy.empty();
    bool bPlaced = info.bHiddenByUs && record.place.bHasPlace && !bLaidOut;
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
            std::vector<std::uint32_t> vecMapState = record.vecState;
            if (context.bLaysOutOnlyWhenAsked && bLaidOut) {
                for (std::uint32_t atom : vecLaidOutBy)
                    vecMapState.erase(std::remove(vecMapState.begin(), vecMapState.end(), atom), vecMapState.end());
                taking.vecLayOutBy = vecLaidOutBy;
            }
            batch.ChangeProperty(wnd, context.atoms[kNetWmState], XCB_ATOM_ATOM, vecMapState);
            // Not on every desktop (0xFFFFFFFF, fvwm's 0xFFFFFFFE).
            bool bOneDesktop = record.nDesktop < kAllDesktops - 1;
            if (record.bHasDesktop)
                batch.ChangeProperty(wnd, context.atoms[kNetWmDesktop], XCB_ATOM_CARDINAL,
                                     {record.nDesktop + (context.bDesktopCountedFromOne && bOneDesktop ? 1u : 0u)});
            info.vecState = record.vecState;
        }
        if (bKept || bIconic)
            Write(vecSaved[0], HintsWithInitialState(vecHints, bKept ? record.bIconic : true), batch);
        if (bPlaced) {
            CClientPlace place = ClientPlaceForFrame(record.place, vecNormalHints);
            Write(vecSaved[1], NormalHintsWithUserPlace(vecNormalHints, record.place, place), batch);
            // The window is the root's child again, unmapped: the window
            // manager passes the configure on, and places the frame by it.
            const std::uint32_t values[4] = {static_cast<std::uint32_t>(place.nX), static_cast<std::uint32_t>(place.nY),
                                             record.place.nWidth, record.place.nHeight};
            batch.Add(xcb_configure_window_checked(
                pConnection, wnd, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values));
            taking.bFreePlace = !HasAtom(vecState, context.atoms[kNetWmStateMaximizedVert]) &&
                !HasAtom(vecState, context.atoms[kNetWmStateMaximizedHorz]) && !HasAtom(vecState, context.atoms[kNetWmStateFullscreen]);
            taking.place = record.place;
            taking.request = place;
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
