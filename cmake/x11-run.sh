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
# window) and has taken a probe window on (xmessage, found with xdotool). The program's output is streamed as it runs; the server and the
# window manager write to log files in a temporary directory, printed when
# they or the program fail. Everything started here is killed at the end.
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

readonly kStartSeconds=30   # on a busy 2-core machine both start in well under that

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

# True once the window of the probe program with this process id is one of
# openbox's clients.
is_client_of_wm() {
    local wnd clients
    wnd=$(xdotool search --pid "$1" --classname x11-run-probe 2>/dev/null | head -n 1)
    [ -n "$wnd" ] || return 1
    clients=$(xprop -root _NET_CLIENT_LIST 2>/dev/null) || return 1
    [[ "$clients" =~ $(printf '0x%x' "$wnd")(,|$) ]]
}

print_logs() {
    for log in "$tmp"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
    done
}

fail() {
    echo "x11-run: $1" >&2
    print_logs
    exit 1
}

# Xvfb writes the display number to the pipe once it accepts connections.
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 \
    3>"$tmp/displayfd" </dev/null >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t "$kStartSeconds" display <"$tmp/displayfd" || fail "Xvfb did not start"
[ -n "$display" ] || fail "Xvfb did not start"
export DISPLAY=":$display"
unset XAUTHORITY

if [ -n "$wm" ]; then
    # A configuration home of its own: the user's openbox settings stay out.
    mkdir -p "$tmp/config"
    XDG_CONFIG_HOME="$tmp/config" openbox --sm-disable </dev/null >"$tmp/openbox.log" 2>&1 &
    wm_pid=$!
    deadline=$((SECONDS + kStartSeconds))
    # openbox puts _NET_SUPPORTING_WM_CHECK up early in its start, and drops
    # the map requests that come before it has set up its desktops: wait for
    # _NET_CURRENT_DESKTOP as well.
    until [ "$(xprop -root _NET_SUPPORTING_WM_CHECK _NET_CURRENT_DESKTOP 2>/dev/null | grep -c -e 'window id' -e 'CARDINAL')" = 2 ]; do
        kill -0 "$wm_pid" 2>/dev/null || fail "openbox exited before it managed the screen"
        [ $SECONDS -lt $deadline ] || fail "openbox did not manage the screen within ${kStartSeconds}s"
        sleep 0.05
    done
    # Even then, on a busy machine, the first map requests can still be
    # dropped: the screen is ready once a window mapped now is taken on. A
    # probe window whose map went unheard is closed and opened again.
    probe_pid=
    until [ -n "$probe_pid" ] && is_client_of_wm "$probe_pid"; do
        kill -0 "$wm_pid" 2>/dev/null || fail "openbox exited before it managed the screen"
        [ $SECONDS -lt $deadline ] || fail "openbox took no window on within ${kStartSeconds}s"
        if [ -z "$probe_pid" ] || [ $SECONDS -ge "$probe_deadline" ]; then
            [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null && wait "$probe_pid" 2>/dev/null
            xmessage -name x11-run-probe -title x11-run-probe probe </dev/null >>"$tmp/probe.log" 2>&1 &
            probe_pid=$!
            probe_deadline=$((SECONDS + 2))
        fi
        sleep 0.05
    done
    kill "$probe_pid" 2>/dev/null && wait "$probe_pid" 2>/dev/null
fi

"$@" &
program_pid=$!
wait "$program_pid"
rc=$?
program_pid=
# What the server and the window manager said, for a run that failed.
if [ $rc -ne 0 ]; then
    echo "x11-run: $1 exited with $rc" >&2
    print_logs
fi
exit $rc
