#include "WindowTree.h"

#include <cstdlib>

#include "x11/WindowReader.h"
#include "x11/XcbRequests.h"

namespace {

// Deeper than any window manager nests its frames (icewm: frame, container).
const int kMaxFrameDepth = 8;
// How deep the clients are looked for below the root's children: twm's are
// their children, fluxbox's their grandchildren.
const int kMaxClientDepth = 3;

std::vector<std::uint32_t> ReadWmState(xcb_connection_t* pConnection, xcb_get_property_cookie_t cookie)
{
    std::vector<std::uint32_t> vecState;
    ReadValues(pConnection, cookie, vecState);
    return vecState;
}

bool IsClientState(xcb_connection_t* pConnection, xcb_get_property_cookie_t cookie)
{
    return IsManagedWmState(ReadWmState(pConnection, cookie));
}

}   // namespace

// The result runs parallel to vecWindows. Each slot starts as XCB_WINDOW_NONE and is filled only
// when the climb meets the root, so a window that is gone or nested too deep keeps that value.
std::vector<xcb_window_t> FramesOf(xcb_connection_t* pConnection, xcb_window_t wndRoot, const std::vector<xcb_window_t>& vecWindows)
{
    std::vector<xcb_window_t> vecFrames(vecWindows.size(), XCB_WINDOW_NONE);
    std::vector<xcb_window_t> vecAt = vecWindows;   // the ancestor reached so far
    std::vector<std::size_t> vecOpen;
    for (std::size_t i = 0; i < vecWindows.size(); ++i)
        vecOpen.push_back(i);
    for (int nDepth = 0; nDepth < kMaxFrameDepth && !vecOpen.empty(); ++nDepth) {
        std::vector<xcb_query_tree_cookie_t> vecCookies;
        for (std::size_t i : vecOpen)
            vecCookies.push_back(xcb_query_tree(pConnection, vecAt[i]));
        std::vector<std::size_t> vecStillOpen;
        for (std::size_t n = 0; n < vecOpen.size(); ++n) {
            std::size_t i = vecOpen[n];
            CReply<xcb_query_tree_reply_t> pTree = ReadTree(pConnection, vecCookies[n]);
            if (!pTree)
                continue;   // gone
            // For a client in a container in a frame, the first two rounds move vecAt to the
            // container and then the frame; the third finds the root above and records the frame.
            // A window directly under the root is its own answer in round one.
            if (pTree->parent == wndRoot) {
                vecFrames[i] = vecAt[i];
            } else {
                vecAt[i] = pTree->parent;
                vecStillOpen.push_back(i);
            }
        }
        vecOpen.swap(vecStillOpen);
    }
    return vecFrames;
}

std::vector<CFramedClient> ClientsInFrames(xcb_connection_t* pConnection, const CAtoms& atoms, const std::vector<xcb_window_t>& vecChildren)
{
    // Level by level from the root's children down: a window that is no
    // client may be a frame, and its children are asked next.
    std::vector<std::vector<CFramedClient>> vecPerFrame(vecChildren.size());
    std::vector<CFramedClient> vecLevel;
    for (std::size_t i = 0; i < vecChildren.size(); ++i)
        vecLevel.push_back(CFramedClient{vecChildren[i], i});
    for (int nDepth = 0; nDepth < kMaxClientDepth && !vecLevel.empty(); ++nDepth) {
        std::vector<xcb_get_property_cookie_t> vecStates, vecHidden;
        std::vector<xcb_query_tree_cookie_t> vecTrees;
        std::vector<xcb_get_window_attributes_cookie_t> vecAttributes;
        for (const CFramedClient& at : vecLevel) {
            vecStates.push_back(AskProperty(pConnection, at.wnd, atoms[kWmState], XCB_ATOM_ANY, 1));
            vecHidden.push_back(AskProperty(pConnection, at.wnd, atoms[kVelmoraHidden], XCB_ATOM_CARDINAL, 1));
            vecTrees.push_back(xcb_query_tree(pConnection, at.wnd));
            if (nDepth == 0)
                vecAttributes.push_back(xcb_get_window_attributes(pConnection, at.wnd));
        }
        std::vector<CFramedClient> vecNext;
        for (std::size_t n = 0; n < vecLevel.size(); ++n) {
            std::vector<std::uint32_t> vecRecord;
            ReadValues(pConnection, vecHidden[n], vecRecord);
            std::vector<std::uint32_t> vecWmState = ReadWmState(pConnection, vecStates[n]);
            bool bClient = IsManagedWmState(vecWmState) || !vecRecord.empty();
            // A root's child in WM_STATE Normal that is not mapped is one its
            // manager let go of: fluxbox leaves the state on a window whose
            // program withdrew it as fluxbox took it on.
            if (nDepth == 0) {
                CReply<xcb_get_window_attributes_reply_t> pAttributes = ReadAttributes(pConnection, vecAttributes[n]);
                if (vecRecord.empty() && !vecWmState.empty() && vecWmState[0] == kNormalState && pAttributes &&
                    pAttributes->map_state == XCB_MAP_STATE_UNMAPPED)
                    bClient = false;
            }
            CReply<xcb_query_tree_reply_t> pTree = ReadTree(pConnection, vecTrees[n]);
            if (bClient) {
                vecPerFrame[vecLevel[n].nFrame].push_back(vecLevel[n]);
            } else if (pTree) {
                const xcb_window_t* pChildren = xcb_query_tree_children(pTree.get());
                for (int i = 0; i < xcb_query_tree_children_length(pTree.get()); ++i)
                    vecNext.push_back(CFramedClient{pChildren[i], vecLevel[n].nFrame});
            }
        }
        vecLevel.swap(vecNext);
    }
    std::vector<CFramedClient> vecClients;
    for (const std::vector<CFramedClient>& vecFrame : vecPerFrame)
        vecClients.insert(vecClients.end(), vecFrame.begin(), vecFrame.end());
    return vecClients;
}

bool IsWithdrawalDone(xcb_connection_t* pConnection, const CAtoms& atoms, xcb_window_t wndRoot, xcb_window_t wnd)
{
    // Sent before the tree is waited for, so both answers share one round trip.
    xcb_get_property_cookie_t state = AskProperty(pConnection, wnd, atoms[kWmState], XCB_ATOM_ANY, 1);
    CReply<xcb_query_tree_reply_t> pTree = ReadTree(pConnection, xcb_query_tree(pConnection, wnd));
    bool bClient = IsClientState(pConnection, state);
    return !pTree || (pTree->parent == wndRoot && !bClient);   // a window that is gone is done with
}
