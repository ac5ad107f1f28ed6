#!/bin/bash
# Runs a program on a private Xvfb display of its own, with or without a window
# manager, and gives back the program's exit code.
#
#   x11-run.sh --wm    [--] PROGRAM [ARGS...]   openbox manages the display
#   x11-run.sh --no-wm [--] PROGRAM [ARGS...]   bare X server
#
# Xvfb picks a free display number itself (-displayfd), so runs side by side
# never meet. With --wm the program starts only once openbox manages the
# screen (_NET_SUPPORTING_WM_CHECK and _NET_CURRENT_DESKTOP on the root
# window) and has taken a probe window on (an xmessage, found by its class
# name: Xt programs set no _NET_WM_PID). The program's output is streamed as it
# runs; the server and the window manager write to log files in a temporary
# directory, printed when they fail. Everything started here is killed at the
# end.
set -u

usage() { echo "usage: $0 --wm|--no-wm [--] PROGRAM [ARGS...]" >&2; exit 2; }

case "${1:-}" in
    --wm) wm=1 ;;
    --no-wm) wm= ;;
    *) usage ;;
esac
shift
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || usage

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
readonly kStartSeconds=$kXvfbStartSeconds   # openbox too starts in well under that

tmp=$(mktemp -d "${TMPDIR:-/tmp}/x11-run.XXXXXX")
xvfb_pid=
wm_pid=
program_pid=

# The server goes first: openbox and whatever the program started end with
# their connections at once, rather than unmanaging window by window.
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# True once openbox has set up its desktops: it puts _NET_SUPPORTING_WM_CHECK
# up early in its start, and drops the map requests that come before
# _NET_CURRENT_DESKTOP.
wm_has_desktops() {
    [ "$(xprop -root _NET_SUPPORTING_WM_CHECK _NET_CURRENT_DESKTOP 2>/dev/null | grep -c -e 'window id' -e 'CARDINAL')" = 2 ]
}

# True once a probe window is one of openbox's clients. The probe is an
# xmessage, found by its class name alone (--classname); a probe whose map
# went unheard for 2 s is closed and another one opened.
probe_pid=
probe_taken_on() {
    local wnd clients
    if [ -n "$probe_pid" ] && clients=$(xprop -root _NET_CLIENT_LIST 2>/dev/null); then
        for wnd in $(xdotool search --classname '^x11-run-probe$' 2>/dev/null); do
            [[ "$clients" =~ $(printf '0x%x' "$wnd")(,|$) ]] && return 0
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

fail() {
    echo "x11-run: $1" >&2
    for log in "$tmp"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
    done
    exit 1
}

xvfb_start "$tmp/xvfb.log" "$tmp/display" || fail "Xvfb did not start"
unset XAUTHORITY

if [ -n "$wm" ]; then
    # A configuration home of its own: the user's openbox settings stay out.
    mkdir -p "$tmp/config"
    XDG_CONFIG_HOME="$tmp/config" openbox --sm-disable </dev/null >"$tmp/openbox.log" 2>&1 &
    wm_pid=$!
    wait_until "$kStartSeconds" "$wm_pid" wm_has_desktops ||
        fail "openbox did not manage the screen within ${kStartSeconds}s, or exited"
    # Even then, on a busy machine, the first map requests can still be
    # dropped: the screen is ready once a window mapped now is taken on.
    wait_until "$kStartSeconds" "$wm_pid" probe_taken_on ||
        fail "openbox took no window on within ${kStartSeconds}s, or exited"
    kill "$probe_pid" 2>/dev/null && wait "$probe_pid" 2>/dev/null
fi

"$@" &
program_pid=$!
wait "$program_pid"
rc=$?
program_pid=
exit $rc
