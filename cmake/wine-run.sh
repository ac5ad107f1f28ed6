#!/bin/bash
# Runs a Windows program under Wine, in a virtual desktop on a private Xvfb
# display, with a private Wine prefix kept in STATE (one per build tree).
#
#   wine-run.sh --state STATE PROGRAM [ARGS...]   run PROGRAM, return its exit code
#   wine-run.sh --state STATE --prepare           make the prefix and start the display
#   wine-run.sh --state STATE --shutdown          stop Wine and the display
#
# The program's output goes through a file, not straight to our own stdout:
# wineserver and the desktop process outlive the program, and would otherwise
# hold the pipe of whoever runs us (CTest) open.
set -u

[ "${1:-}" = --state ] || { echo "usage: $0 --state DIR PROGRAM [ARGS...]" >&2; exit 2; }
state=$2
shift 2
mkdir -p "$state"
state=$(cd "$state" && pwd)

export WINEPREFIX="$state/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no prompt for the Mono and Gecko add-ons
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8  # gives Wine the ANSI code page 936
unset WINEARCH

lock() { exec 9>"$state/lock"; flock 9; }
unlock() { flock -u 9; exec 9>&-; }

xvfb_alive() { [ -s "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; }

start_display() {
    xvfb_alive && return 0
    rm -f "$state/display"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
        3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 100); do
        [ -s "$state/display" ] && return 0
        sleep 0.1
    done
    echo "wine-run: Xvfb did not start" >&2
    return 1
}

make_prefix() {
    [ -f "$WINEPREFIX/.velmora-ready" ] && return 0
    rm -rf "$WINEPREFIX"
    wineboot -i || return 1
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f &&
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f || return 1
    # The desktop started by wineboot is not the virtual one: restart Wine.
    wineserver -k; wineserver -w
    touch "$WINEPREFIX/.velmora-ready"
}

shutdown() {
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    xvfb_alive && kill "$(cat "$state/xvfb.pid")"
    rm -f "$state/xvfb.pid" "$state/display"
    return 0
}

prepare() {
    lock
    start_display && export DISPLAY=":$(cat "$state/display")" && make_prefix >"$state/prepare.log" 2>&1
    local rc=$?
    unlock
    [ $rc -eq 0 ] || { echo "wine-run: preparing the Wine prefix failed:" >&2; cat "$state/prepare.log" >&2; }
    return $rc
}

case "${1:-}" in
    --prepare) prepare; exit $? ;;
    --shutdown) shutdown; exit $? ;;
    "") echo "wine-run: no program given" >&2; exit 2 ;;
esac

prepare || exit 1
export DISPLAY=":$(cat "$state/display")"
out=$(mktemp "$state/out.XXXXXX")
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"
exit $rc
