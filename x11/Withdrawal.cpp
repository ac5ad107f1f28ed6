#include "Withdrawal.h"

#include <algorithm>
#include <vector>

namespace {

const std::uint32_t kStateRemove = 0;   // _NET_WM_STATE's action

bool HasAtom(const std::vector<std::uint32_t>& vecAtoms, xcb_atom_t atom)
{
    return std::find(vecAtoms.begin(), vecAtoms.end(), atom) != vecAtoms.end();
}

// A window manager gives the focus to each window it takes on (openbox does,
// and sends GTK programs WM_TAKE_FOCUS, which they answer when they next run:
// after the press has brought its own window to the front, taking the focus
// back whenever their answer's time is not older than the press's). A press
// shows windows back, it opens none: a user time of 0 tells the window
// manager not to focus the window it takes on, and the press alone says
// which one comes to the front. The time is read from the window that
// _NET_WM_USER_TIME_WINDOW names when there is one (GTK's), so it goes there
// too. The program sets its time again at its next user input.
void AskNotToBeFocused(const CWithdrawalContext& context, xcb_window_t wnd, CRequestBatch& batch)
{
    const std::vector<std::uint32_t> vecTime = {0};
    batch.ChangeProperty(wnd, context.atoms[kNetWmUserTime], XCB_ATOM_CARDINAL, vecTime);
    xcb_window_t wndTime = ReadWindowProperty(batch.Connection(), wnd, context.atoms[kNetWmUserTimeWindow]);
    if (wndTime != XCB_WINDOW_NONE)
        batch.ChangeProperty(wndTime, context.atoms[kNetWmUserTime], XCB_ATOM_CARDINAL, vecTime);
}

}   // namespace

// A window manager forgets what it knew of a window once it is withdrawn: its
// state (maximised, sticky, above ...), its desktop, whether it was
// minimised. Velmora keeps them on the window itself until it shows it again.
// The withdrawal is XWithdrawWindow's, on our own requests: the unmap and,
// for a window already unmapped because minimised, the synthetic UnmapNotify
// to the root that ICCCM asks for.
void WithdrawWindow(const CWithdrawalContext& context, xcb_window_t wnd, CWindowInfo& info, std::uint32_t nRank, CRequestBatch& batch)
{
    if (!info.bHiddenByUs) {
        CWithdrawalRecord record;
        record.nRank = nRank;
        // Minimised is _NET_WM_STATE_HIDDEN: openbox puts the windows of the
        // other desktops in WM_STATE Iconic too. Without a window manager
        // nobody forgets anything: only the place is kept, and the window's
        // own properties stay as they are.
        if (context.bManaged) {
            record.bKeptState = true;
            record.bIconic = HasAtom(info.vecState, context.atoms[kNetWmStateHidden]);
            record.bHasDesktop = !info.vecDesktop.empty();
            record.nDesktop = info.vecDesktop.empty() ? 0 : info.vecDesktop[0];
            record.vecState = info.vecState;
        }
        batch.ChangeProperty(wnd, context.atoms[kVelmoraHidden], XCB_ATOM_CARDINAL, EncodeWithdrawal(record));
        info.withdrawal = record;
        info.bHiddenByUs = true;
    }
    batch.Add(xcb_unmap_window_checked(batch.Connection(), wnd));
    batch.SendUnmapNotify(context.wndRoot, wnd);
}

// What the window was is written back before it is mapped: a window manager
// reads _NET_WM_STATE, _NET_WM_DESKTOP and WM_HINTS' initial state when it
// takes a window on. On X11 the window comes back as it was, maximised or
// minimised included, not in its normal size as SW_SHOWNORMAL gives on
// Windows.
void MapWindowBack(const CWithdrawalContext& context, xcb_window_t wnd, CWindowInfo& info, CRequestBatch& batch)
{
    const CWithdrawalRecord& record = info.withdrawal;
    if (info.bHiddenByUs && record.bKeptState && context.bManaged) {
        batch.ChangeProperty(wnd, context.atoms[kNetWmState], XCB_ATOM_ATOM, record.vecState);
        if (record.bHasDesktop)
            batch.ChangeProperty(wnd, context.atoms[kNetWmDesktop], XCB_ATOM_CARDINAL, {record.nDesktop});
        info.vecHints = HintsWithInitialState(info.vecHints, record.bIconic);
        batch.ChangeProperty(wnd, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, info.vecHints);
        info.vecState = record.vecState;
    }
    if (info.bHiddenByUs) {
        batch.DeleteProperty(wnd, context.atoms[kVelmoraHidden]);
        info.bHiddenByUs = false;
        info.withdrawal = CWithdrawalRecord();
    }
    bool bAttention = HasAtom(info.vecState, context.atoms[kNetWmStateDemandsAttention]);
    if (context.bManaged)
        AskNotToBeFocused(context, wnd, batch);
    batch.Add(xcb_map_window_checked(batch.Connection(), wnd));
    // openbox marks a window that it takes on onto a desktop not shown as
    // demanding attention, as if it had just opened: it did not. The window
    // manager handles this after the map, which came first.
    if (context.bManaged && !bAttention) {
        const std::uint32_t data[5] = {kStateRemove, context.atoms[kNetWmStateDemandsAttention], 0, kSourcePager, 0};
        batch.SendToRoot(context.wndRoot, wnd, context.atoms[kNetWmState], data);
    }
}
