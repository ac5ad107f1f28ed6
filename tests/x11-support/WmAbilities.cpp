#include "WmAbilities.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Measured with each manager's Debian package on Xvfb (see
// docs/x11-window-managers.md).
const CWmAbilities kWms[] = {
    // name      places maximises minimises desktops all-desktops above stacks off-screen raise off-desktop WM_STATE user time restack states
    //           skip-taskbar iconic HIDDEN, off-desktop WM_STATE alike, off screen take-on, why; then, where a manager differs
    //           from their defaults: one window at a time, European COMPOUND_TEXT, the untitled window's name, dialogs
    //           holding the focus, a minimised window kept when withdrawn, a Tk transient's attention mark given back,
    //           full screen
    // clang-format off
    {"openbox", true, true, true, true, true, true, true, true, true, false, true, true, true, true, true, true, true,
     "gives a window it takes on onto a desktop not shown no WM_STATE until that desktop is shown",
     false, true, nullptr, false, false, true},
    // clang-format on
    {"xfwm4", true, true, true, true, true, true, true, true, true, true, true, true, false, true, true, true, true,
     "keeps _NET_WM_STATE_SKIP_TASKBAR, which it gives a transient itself, in its own flags only once a program has written "
     "the transient's _NET_WM_STATE over (Tk, mapping its transients again with their toplevel; EWMH lets a program write it "
     "only before the map): asked for again, the state is one it holds already, and the property stays without it (Tk's pair "
     "withdrawn and mapped again without velmora: lost in 4 of 5 runs)"},
    {"metacity", true, true, true, true, true, true, true, true, true, true, true, true, false, true, true, true, true,
     "gives a transient _NET_WM_STATE_SKIP_TASKBAR itself, and the property stays without it once the program has written it "
     "over, as under xfwm4 (Tk's pair withdrawn and mapped again without velmora: lost in 2 of 5 runs)"},
    // clang-format off
    {"marco", true, true, true, true, true, true, true, true, true, true, true, false, false, true, true, true, true,
     "lists no _NET_RESTACK_WINDOW and ignores a configure request restacking a window of a program other than the active "
     "window's, its focus-stealing prevention weighing the request by the program's _NET_WM_USER_TIME; "
     "loses a transient's _NET_WM_STATE_SKIP_TASKBAR as metacity does (Tk's pair withdrawn and mapped again without velmora: "
     "lost in 5 of 5 runs)",
     false, true, nullptr, false, false, true},
    // clang-format on
    {"fluxbox", true, true, true, true, true, true, true, true, false, false, false, true, true, true, true, true, true,
     "keeps a window where it is when its program raises it unless it has the focus; gives a window it takes on onto a desktop not "
     "shown no WM_STATE until that desktop is shown; knows no _NET_WM_USER_TIME and focuses each window it takes on"},
    // clang-format off
    {"icewm", true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true,
     "maps a screen-edge window of its own (IceEdge) for a window made full screen when asked, not for one it takes on full "
     "screen, and focuses a window asked full screen once it has it (an xterm made full screen, withdrawn and mapped again "
     "with _NET_WM_STATE_FULLSCREEN, without velmora: IceEdge unmapped): a full-screen window's pair leaves IceEdge unmapped, "
     "or, asked again, moves the focus on the way",
     false, true, nullptr, false, false, false, false},
    // clang-format on
    {"i3", false, false, false, false, false, false, false, false, false, true, true, true, true, true, true, true, false,
     "tiling: i3 lays every window out itself (no place or size of a window's own, no maximised state), does not iconify "
     "(a window mapped iconic is shown), keeps nothing above, makes workspaces as they are used (_NET_NUMBER_OF_DESKTOPS 1), "
     "and its tiles do not overlap"},
    {"twm", true, false, true, false, false, false, true, true, true, true, true, true, true, true, true, true, true,
     "not EWMH: no _NET_WM_STATE (maximised, above) and no desktops; it iconifies (ICCCM)"},
    // clang-format off
    {"herbstluftwm", false, false, true, true, false, false, false, false, false, true, true, true, true, true, true, true, false,
     "tiling: herbstluftwm lays every window out in its frames (no place or size of a window's own, no maximised state), keeps "
     "nothing above (no _NET_WM_STATE_ABOVE), puts no window on every tag, and its tiles do not overlap; takes every window on "
     "onto the tag shown and on screen, whatever its _NET_WM_DESKTOP and WM_HINTS' initial state say (a new window mapped "
     "iconic, or onto tag 2, without velmora)",
     false, true, nullptr, false, false, true},
    // clang-format on
    // clang-format off
    {"awesome", true, true, true, true, false, true, true, true, false, true, false, false, true, true, true, true, false,
     "puts a window on every tag by _NET_WM_STATE_STICKY, not by _NET_WM_DESKTOP; ignores a program's restacking (a configure "
     "request's stack mode); knows no _NET_WM_USER_TIME and focuses each window it takes on (the rules of the system's rc.lua), "
     "which shows a window mapped iconic (a new window so, without velmora)",
     false, true, nullptr, false, false, true},
    // clang-format on
    {"jwm", true, true, true, true, true, true, true, false, true, true, false, false, true, true, true, true, false,
     "keeps minimised windows at the bottom and restacks no window that is not on screen; leaves a program's transient on top "
     "when its program's windows are asked below another program's; focuses a window it takes on maximised, and a transient "
     "of the focused window, whatever their _NET_WM_USER_TIME; maps a window it takes on iconic, or onto a desktop not shown, "
     "on screen first and unmaps it after (a new window so, without velmora)"},
    {"evilwm", true, true, false, true, true, false, true, true, true, true, false, true, true, true, true, true, false,
     "does not iconify (no WM_CHANGE_STATE; a window mapped iconic is shown), keeps nothing above (no _NET_WM_STATE_ABOVE), "
     "and focuses each window it takes on; "
     "places a window that asks for no place under the pointer, and the focus follows the pointer, into a window mapped or "
     "raised under it too (measured without velmora: of three xterms placed under the pointer, the lowest activated by a "
     "pager, the middle one raised took the focus): the tests' pointer, in the corner, is on the windows it places there, "
     "velmora's dialog among them"},
    {"fvwm", true, false, true, true, true, true, true, true, true, true, true, true, true, false, false, false, true,
     "maximises a window asked to with _NET_WM_STATE but never lists _NET_WM_STATE_MAXIMIZED_* on it; lists "
     "_NET_WM_STATE_SKIP_TASKBAR but never sets it on a window asked for it (wmctrl -b add,skip_taskbar neither); gives a "
     "window it takes on iconic (WM_HINTS' initial state, as xeyes -iconic) WM_STATE Iconic but no _NET_WM_STATE_HIDDEN, "
     "nor on a WM_CHANGE_STATE of the window then (measured without velmora): a minimised window that a press pair maps "
     "back iconic comes back without it; gives a window it moves off the desktop shown WM_STATE Iconic, and one it takes on "
     "onto a desktop not shown Normal (a new window so, without velmora): the same to the user, who switches desktops"},
    // clang-format off
    {"matchbox", false, false, false, false, false, false, false, false, false, true, false, false, true, true, true, true, false,
     "lays every main window out over the whole screen and shows one at a time, keeps no maximised state, nothing above "
     "and one desktop (_NET_NUMBER_OF_DESKTOPS 1, a window asked onto another shown), ignores a program's raise, focuses each "
     "window it takes on; iconifies "
     "on WM_CHANGE_STATE, but keeps an iconic window managed (listed, WM_STATE Iconic) when its program withdraws it and "
     "makes it Normal when it is mapped again (XWithdrawWindow, without velmora), so a minimised window can neither be "
     "withdrawn nor come back minimised (a press leaves it alone, minimised); aborts "
     "on a window whose WM_NAME is COMPOUND_TEXT of ISO 8859-1 or -7 (\"Grüße\", \"Ωμέγα\"; measured without velmora); "
     "writes WM_NAME \"<unnamed>\" on a window that has no title; the dialog, a main window to it, is covered by the next "
     "window it shows; keeps the focus on a dialog window that is for no other window while it is on screen, and the "
     "dialog above the others (measured with zenity's: an xterm mapped after it and activated by a pager never became "
     "active), so velmora's dialog stays a main window; with one of the press test's windows made full screen, does not make another active on a pager's request (before "
     "any press)",
     true, false, "<unnamed>", true, true, false, false},
    // clang-format on
    {"none", true, false, false, false, false, false, true, true, true, true, true, true, true, true, true, true, false,
     "no window manager: no states, no desktops, nothing iconifies (a window mapped is on screen)"},
};

}   // namespace

// Compares the name with the rows in turn and returns the first that is equal, letter for letter:
// "fluxbox" is found, "Fluxbox" is not. The reference is to the table itself, which lasts as long
// as the program, so a caller may keep it and has nothing to free. Nothing is remembered between
// calls; the variable is read anew each time, and a change to it within the process shows at the
// next call.
const CWmAbilities& CurrentWm()
{
    // Null when the variable is unset. The loop tests for that before strcmp, which must not be
    // given a null pointer, so an unset variable matches no row and ends at the throw below, just
    // as an unknown name does.
    const char* pszWm = std::getenv("VELMORA_X11_WM");
    for (const CWmAbilities& wm : kWms)
        if (pszWm && std::strcmp(pszWm, wm.pszName) == 0)
            return wm;
    // There is no row to fall back on: with one, a misspelt name such as "opnbox" would have the
    // tests judged by the abilities of some other manager. The name is put in the message between
    // quotes, and an unset variable shows as nothing between them, since adding a null pointer to
    // a std::string is undefined. A manager new to the tests ends here until it has a row in the
    // table.
    throw std::runtime_error(std::string("no abilities known of the window manager \"") + (pszWm ? pszWm : "") +
                             "\": run the tests through x11-run.sh");
}
