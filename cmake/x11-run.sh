#!/bin/bash
# Runs a program on a private Xvfb display of its own, under one of the
# window managers the X11 side is tested with or without any, and gives back
# the program's exit code.
#
#   x11-run.sh --wm NAME [--] PROGRAM [ARGS...]   NAME manages the display
#   x11-run.sh --wm      [--] PROGRAM [ARGS...]   openbox does
#   x11-run.sh --no-wm   [--] PROGRAM [ARGS...]   bare X server
#   x11-run.sh --list                             the names, one a line
#
# NAME is one of kWms below.
# Each runs with a home and a configuration of its own (the user's settings
# stay out), set up as it needs to start on a display nobody looks at. The
# program starts only once the window manager has taken a probe window on (an
# xmessage, found by its class name, with WM_STATE set on it by the manager,
# which every ICCCM window manager does, EWMH or not), and sees the manager's
# name in VELMORA_X11_WM ("none" without one). Its output is streamed as it
# runs; the server and the window manager write to log files in a temporary
# directory, printed when they or the program fail. Everything started here
# is stopped at the end by its process id: SIGTERM, and SIGKILL if it has not
# ended by a deadline (cmake/run-common.sh).
set -u

readonly kWms=(openbox xfwm4 metacity marco fluxbox icewm i3 twm herbstluftwm awesome jwm evilwm fvwm matchbox)

usage() {
    local IFS='|'
    echo "usage: $0 --wm [${kWms[*]}] | --no-wm [--] PROGRAM [ARGS...] | --list" >&2
    exit 2
}

wm=
case "${1:-}" in
    --wm)
        wm=openbox
        for known in "${kWms[@]}"; do
            [ "${2:-}" = "$known" ] && { wm=$2; shift; break; }
        done
        ;;
    --no-wm) ;;
    --list) printf '%s\n' "${kWms[@]}"; exit 0 ;;
    *) usage ;;
esac
shift
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || usage
export VELMORA_X11_WM=${wm:-none}

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
# Every window manager too starts in well under that: Xvfb, the manager and
# its probe taken on in at most 1.9 s (jwm; xfwm4 1.1 s, the others 0.6 s),
# three starts of each on two cores beside two spinning loops.
readonly kStartSeconds=$kXvfbStartSeconds

tmp=$(mktemp -d "${TMPDIR:-/tmp}/x11-run.XXXXXX")
xvfb_pid=
wm_pid=
bus_pid=
program_pid=
# The server goes first: the window manager and whatever the program started
# end with their connections at once, rather than unmanaging window by window.
readonly run_name=x11-run run_stops=(program_pid xvfb_pid wm_pid bus_pid)
source "$(dirname "${BASH_SOURCE[0]}")/run-common.sh"

# openbox puts _NET_SUPPORTING_WM_CHECK up early in its start, and drops the
# map requests that come before it has set up its desktops.
wm_has_desktops() {
    [ "$(xprop -root _NET_SUPPORTING_WM_CHECK _NET_CURRENT_DESKTOP 2>/dev/null | grep -c -e 'window id' -e 'CARDINAL')" = 2 ]
}

# herbstluftwm makes the tags of its autostart after it has started.
wm_has_four_desktops() {
    [ "$(xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null)" = "_NET_NUMBER_OF_DESKTOPS(CARDINAL) = 4" ]
}

# True once a probe window is managed. A probe whose map went unheard for 2 s
# (a manager still starting drops it) is closed and another one opened.
probe_pid=
probe_taken_on() {
    local wnd
    if [ -n "$probe_pid" ]; then
        for wnd in $(xdotool search --classname '^x11-run-probe$' 2>/dev/null); do
            xprop -id "$wnd" WM_STATE 2>/dev/null | grep -q 'window state: Normal' && return 0
        done
    fi
    if [ -z "$probe_pid" ] || [ $SECONDS -ge "$probe_deadline" ]; then
        [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null && wait "$probe_pid" 2>/dev/null
        xmessage -name x11-run-probe -title x11-run-probe probe </dev/null >>"$tmp/probe.log" 2>&1 &
        probe_pid=$!
        probe_deadline=$((SECONDS + 2))
    fi
    return 1
}

# Starts the window manager named in $wm in the background, setting wm_pid
# to its own process id: its set-up runs in this shell, and the manager alone
# in the background (stopped by that id at the end, not a shell around it).
start_wm() {
    local home="$tmp/home" command
    mkdir -p "$home/.config"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config"
    case "$wm" in
        openbox) command=(openbox --sm-disable) ;;
        xfwm4)
            # xfwm4 reads its settings over D-Bus (xfconf): a session bus of
            # its own, ended with the run.
            if [ -z "$bus_pid" ]; then
                dbus-daemon --session --fork --print-address=3 --print-pid=4 \
                    3>"$tmp/bus.address" 4>"$tmp/bus.pid" </dev/null >"$tmp/bus.log" 2>&1 || fail "no D-Bus session for xfwm4"
                bus_pid=$(cat "$tmp/bus.pid")
            fi
            # The program runs without it, as under the other managers.
            command=(env "DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$tmp/bus.address")" xfwm4 --compositor=off)
            ;;
        metacity) command=(metacity) ;;
        marco) command=(marco --no-composite) ;;
        fluxbox)
            # Without "background: none" fluxbox runs fbsetbg on its style's
            # wallpaper. It runs "fbsetbg -z" as it starts whatever the style,
            # which opens an xmessage window of its own where it finds no
            # wallpaper setter (scripts/install-deps installs one).
            mkdir -p "$home/.fluxbox"
            echo 'background: none' >"$home/.fluxbox/overlay"
            echo "session.styleOverlay: $home/.fluxbox/overlay" >"$home/.fluxbox/init"
            command=(fluxbox -rc "$home/.fluxbox/init")
            ;;
        icewm) command=(icewm) ;;
        i3)
            # The first line keeps i3 from converting the file; no bar, so no
            # window of i3's own beside the program's.
            printf '# i3 config file (v4)\nfont pango:monospace 8\n' >"$home/i3.config"
            command=(i3 -c "$home/i3.config")
            ;;
        twm)
            # Without RandomPlacement twm waits for a click to place each window.
            echo 'RandomPlacement' >"$home/.twmrc"
            command=(twm -f "$home/.twmrc")
            ;;
        herbstluftwm)
            # Without an autostart of its own it runs the system's, which
            # binds keys and starts a panel of its own. Its one tag made
            # four, as the other managers' desktops.
            mkdir -p "$home/.config/herbstluftwm"
            printf '#!/bin/sh\nfor tag in 2 3 4; do herbstclient add $tag; done\n' >"$home/.config/herbstluftwm/autostart"
            chmod +x "$home/.config/herbstluftwm/autostart"
            command=(herbstluftwm)
            ;;
        awesome)
            # The system's rc.lua less its bar, title bars, menus and key
            # bindings: their widgets redraw on every change of a client,
            # which makes it take seconds over a hundred windows. Its
            # layout is the system's first, floating; its nine tags too.
            mkdir -p "$home/.config/awesome"
            cat >"$home/.config/awesome/rc.lua" <<'EOF'
local awful = require("awful")
require("awful.autofocus")
local beautiful = require("beautiful")
beautiful.init(require("gears.filesystem").get_themes_dir() .. "default/theme.lua")
awful.layout.layouts = { awful.layout.suit.floating }
awful.screen.connect_for_each_screen(function(s)
    awful.tag({ "1", "2", "3", "4", "5", "6", "7", "8", "9" }, s, awful.layout.layouts[1])
end)
awful.rules.rules = {
    { rule = { },
      properties = { border_width = beautiful.border_width, border_color = beautiful.border_normal,
                     focus = awful.client.focus.filter, raise = true, screen = awful.screen.preferred,
                     placement = awful.placement.no_overlap + awful.placement.no_offscreen } },
}
EOF
            command=(awesome)
            ;;
        jwm)
            # Debian's system.jwmrc swallows an xclock of its own into its
            # tray and tiles every window: its desktops, a tray with a task
            # list and a pager alone, and the focus given by a click (jwm's
            # own default gives it to the window the pointer is on: a
            # maximised one takes it wherever the pointer waits).
            cat >"$home/.jwmrc" <<'EOF'
<?xml version="1.0"?>
<JWM>
    <Desktops width="4" height="1"/>
    <Tray x="0" y="-1" height="25"><Pager/><TaskList/></Tray>
    <FocusModel>click</FocusModel>
</JWM>
EOF
            command=(jwm -f "$home/.jwmrc")
            ;;
        evilwm) command=(evilwm -fn fixed) ;;   # its default font, "variable", is not on Xvfb
        fvwm)
            # fvwm's default configuration opens a banner, a panel of modules
            # and a background: its placement and desktops without them, the
            # focus given by a click, as for jwm. No icons on the root: a
            # window minimised is in the taskbar of a session today, and each
            # window fvwm takes on iconic gets icon windows of fvwm's own.
            cat >"$home/fvwm.config" <<'EOF'
DesktopName 0 Main
DesktopName 1 Desk1
DesktopName 2 Desk2
DesktopName 3 Desk3
EwmhNumberOfDesktops 4
DesktopSize 1x1
Style * ClickToFocus
Style * MinOverlapPlacement, GrabFocusOff, !UsePPosition
Style * EWMHUseStackingOrderHints, SkipMapping
Style * !Icon
EOF
            command=(fvwm -f "$home/fvwm.config")
            ;;
        matchbox) command=(matchbox-window-manager -use_titlebar yes) ;;
    esac
    "${command[@]}" </dev/null >"$tmp/$wm.log" 2>&1 &
    wm_pid=$!
}

xvfb_start "$tmp/xvfb.log" "$tmp/display" || fail "Xvfb did not start"
unset XAUTHORITY

# Starts the window manager and waits until it has taken the probe on: 0
# then, 1 when it exited first, 2 past the deadline.
wm_up() {
    start_wm
    if [ "$wm" = openbox ]; then
        wait_until "$kStartSeconds" "$wm_pid" wm_has_desktops || return
    fi
    if [ "$wm" = herbstluftwm ]; then
        wait_until "$kStartSeconds" "$wm_pid" wm_has_four_desktops || return
    fi
    wait_until "$kStartSeconds" "$wm_pid" probe_taken_on
}

if [ -n "$wm" ]; then
    # A manager may end on an X error of its own as it starts (xfwm4 and
    # herbstluftwm were seen to, busy): it is started once more, as a
    # session would, and the log says so. A second end is a failure.
    wm_up
    status=$?
    if [ $status -eq 1 ]; then
        wait "$wm_pid"
        echo "x11-run: $wm exited with $? as it started; starting it once more. Its log:" >&2
        sed 's/^/    /' "$tmp/$wm.log" >&2
        mv "$tmp/$wm.log" "$tmp/$wm-first-start.log"
        # A new probe: the ended manager may have left WM_STATE on the old one.
        [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null && wait "$probe_pid" 2>/dev/null
        probe_pid=
        wm_up
        status=$?
    fi
    [ $status -eq 0 ] || fail "$wm was not up (it took no window on) within ${kStartSeconds}s, or exited"
    kill "$probe_pid" 2>/dev/null && wait "$probe_pid" 2>/dev/null
    probe_pid=
    # twm and evilwm give the focus to the window the pointer enters, and a
    # window mapped or raised under the pointer is entered: the pointer waits
    # in the corner no window of the tests reaches but a maximised one, so
    # that the focus is what the programs and velmora ask for. evilwm places
    # windows under the pointer wherever it is, so there the pointer is on
    # them, as a user's would be (linux/FocusAfterRaise.h says what velmora
    # does about it).
    { xdotool mousemove --sync 1279 1023 >"$tmp/pointer.log" 2>&1 || fail "the pointer could not be moved"; }
fi

run_program "$@"
