#include "TakeOn.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

const std::chrono::milliseconds kTakeOnPoll(2);

void Put(const CSavedProperty& saved, const CPropertyValue& value, CRequestBatch& batch)
{
    if (value.bSet)
        batch.ChangeProperty(saved.wnd, saved.property, saved.type, value.vecValues);
    else
        batch.DeleteProperty(saved.wnd, saved.property);
}

// The border width of the frame that holds the client now (the root's child
// above it), 0 where none does.
std::uint32_t FrameBorderWidth(xcb_connection_t* pConnection, xcb_window_t wndRoot, xcb_window_t wnd)
{
    const int kMaxFrameDepth = 8;   // a window manager's frame, a toolkit's decoration
    xcb_window_t wndFrame = wnd;
    CReply<xcb_query_tree_reply_t> pTree = ReadTree(pConnection, xcb_query_tree(pConnection, wnd));
    for (int nDepth = 0; nDepth < kMaxFrameDepth && pTree && pTree->parent != wndRoot && pTree->parent != XCB_WINDOW_NONE; ++nDepth) {
        wndFrame = pTree->parent;
        pTree = ReadTree(pConnection, xcb_query_tree(pConnection, wndFrame));
    }
    if (wndFrame == wnd)
        return 0;
    CReply<xcb_get_geometry_reply_t> pFrame = ReadGeometry(pConnection, xcb_get_geometry(pConnection, wndFrame));
    return pFrame ? pFrame->border_width : 0;
}

}   // namespace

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
        bool bElsewhere = !taking.bWithdrawnByProgram && taking.bFreePlace && pPlace && pSize &&
            (pPlace->dst_x != taking.place.nClientX || pPlace->dst_y != taking.place.nClientY || pSize->width != taking.place.nWidth ||
             pSize->height != taking.place.nHeight);
        bFirstSeen = bFirstSeen || (bElsewhere && !taking.bSeenElsewhere);
        taking.bSeenElsewhere = bElsewhere;
        vecElsewhere.push_back(bElsewhere);
        // herbstluftwm takes every window on onto the tag shown, whatever
        // its _NET_WM_DESKTOP says: it is moved back as a pager would.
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
                const std::uint32_t data[5] = {
                    kStaticGravity | kPlaceAndSize | kFromPager, static_cast<std::uint32_t>(taking.place.nClientX),
                    static_cast<std::uint32_t>(taking.place.nClientY), taking.place.nWidth, taking.place.nHeight};
                batch.SendToRoot(context.wndRoot, taking.wnd, context.atoms[kNetMoveresizeWindow], data);
            } else {
                // awesome places every window it takes on by its own rules,
                // whatever USPosition says, and lists no _NET_MOVERESIZE_WINDOW.
                // It reads a configure request's place by the window's
                // gravity (ICCCM 4.1.5); twm, which lists no EWMH at all, as
                // its frame's inside, whatever the gravity: its border width
                // in from the frame's outer corner. A Tk transient that Tk
                // maps itself as it sees its toplevel come back is taken on
                // before the show's configure reaches it, and twm moved it by
                // that configure.
                std::int32_t nX = taking.request.nX, nY = taking.request.nY;
                if (vecSupported.empty()) {
                    const auto nBorder = static_cast<std::int32_t>(FrameBorderWidth(pConnection, context.wndRoot, taking.wnd));
                    nX = taking.place.nFrameX + nBorder;
                    nY = taking.place.nFrameY + nBorder;
                }
                const std::uint32_t values[4] = {static_cast<std::uint32_t>(nX), static_cast<std::uint32_t>(nY), taking.place.nWidth,
                                                 taking.place.nHeight};
                batch.Add(xcb_configure_window_checked(
                    pConnection, taking.wnd, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                    values));
            }
        }
        if (!taking.vecLayOutBy.empty() && !taking.bWithdrawnByProgram) {
            std::uint32_t nSecond = taking.vecLayOutBy.size() > 1 ? taking.vecLayOutBy[1] : 0;
            const std::uint32_t data[5] = {kStateAdd, taking.vecLayOutBy[0], nSecond, kSourcePager, 0};
            batch.SendToRoot(context.wndRoot, taking.wnd, context.atoms[kNetWmState], data);
        }
        // An attention mark of the window manager's is taken off, not one
        // that follows the program's own urgency flag.
        bool bUrgent = false;
        for (const CSavedProperty& saved : taking.vecSaved) {
            CPropertyValue back = GivenBack(saved.own, saved.written, vecNow[nSaved++], saved.bFlagsFirst);
            Put(saved, back, batch);
            bUrgent = bUrgent || (saved.property == XCB_ATOM_WM_HINTS && IsUrgent(back.vecValues));
        }
        // One the window had when it was hidden is asked for again: its
        // program may write its own _NET_WM_STATE over the show's as it maps
        // it (Tk, on a transient it maps with its toplevel), which a window
        // manager that has taken it on does not read (EWMH), and openbox,
        // which holds the mark, writes its states again when asked.
        if ((taking.bAttention || !bUrgent) && !taking.bWithdrawnByProgram) {
            const std::uint32_t data[5] = {taking.bAttention ? kStateAdd : kStateRemove, context.atoms[kNetWmStateDemandsAttention], 0,
                                           kSourcePager, 0};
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
