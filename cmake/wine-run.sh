#!/bin/bash
# Runs a Windows program under Wine, in a virtual desktop, with a private Wine
# prefix kept in STATE (one per build tree). The display is a private Xvfb
# one, or with --use-display the one in $DISPLAY.
#
#   wine-run.sh --state STATE [--use-display] PROGRAM [ARGS...]
#                         run PROGRAM, stream its output, return its exit code
#   wine-run.sh --state STATE [--use-display] --prepare
#                         make the prefix and start the display
#   wine-run.sh --state STATE --display    print the display in use, e.g. ":5"
#   wine-run.sh --state STATE --shutdown   stop Wine and the display
#
# The program's output goes through a file that is followed while it runs, not
# straight to our own stdout: wineserver and the desktop process outlive the
# program, and would otherwise hold the pipe of whoever runs us (CTest) open.
# Followed, a test that hangs has already shown how far it got.
set -u

usage() { echo "usage: $0 --state DIR [--use-display] {PROGRAM [ARGS...] | --prepare | --display | --shutdown}" >&2; exit 2; }

[ "${1:-}" = --state ] && [ $# -ge 2 ] || usage
state=$2
shift 2
use_display=
if [ "${1:-}" = --use-display ]; then
    [ -n "${DISPLAY:-}" ] || { echo "wine-run: --use-display, but \$DISPLAY is not set" >&2; exit 2; }
    use_display=1
    shift
fi
mkdir -p "$state"
state=$(cd "$state" && pwd)

export WINEPREFIX="$state/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no prompt for the Mono and Gecko add-ons
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8  # gives Wine the ANSI code page 936
unset WINEARCH

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

lock() { exec 9>"$state/lock"; flock 9; }
unlock() { flock -u 9; exec 9>&-; }

check_locale() {
    local locales
    locales=$(locale -a 2>/dev/null)
    grep -qix 'zh_CN\.utf-\?8' <<<"$locales" && return 0
    echo "wine-run: the locale zh_CN.UTF-8 is missing, and without it Wine has no code page 936." >&2
    echo "wine-run: run scripts/install-deps, or as root: localedef -i zh_CN -f UTF-8 zh_CN.UTF-8" >&2
    return 1
}

xvfb_alive() { [ -s "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; }

start_display() {
    if [ -n "$use_display" ]; then
        xvfb_alive && { echo "wine-run: $state already runs on a display of its own" >&2; return 1; }
        echo "${DISPLAY#:}" >"$state/display"
        return 0
    fi
    xvfb_alive && return 0
    xvfb_start "$state/xvfb.log" "$state/display" --setsid
    local rc=$?
    echo "$xvfb_pid" >"$state/xvfb.pid"
    [ $rc -eq 0 ] && return 0
    echo "wine-run: Xvfb did not start:" >&2
    cat "$state/xvfb.log" >&2
    return 1
}

# The prefix counts as made only once every step has been: a run broken off
# half-way leaves no mark, and the next one starts again from scratch.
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

# Caption buttons are drawn in Marlett. Wine does not find the copy that
# fonts-wine installs: without it in the prefix, a font for the locale's
# charset stands in and the buttons read "0", "1" and "r". Prefixes made
# before this are given it too.
install_marlett() {
    local font=/usr/share/wine/fonts/marlett.ttf fonts=$WINEPREFIX/drive_c/windows/Fonts
    [ -f "$font" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ] || return 0
    cp "$font" "$fonts/"
}

# A run that was killed (CTest's timeout kills us and our children at once)
# can leave Windows processes behind on the shared desktop, its windows among
# the next test's: end the whole Wine session before going on.
clear_abandoned_runs() {
    local marker pid abandoned=
    for marker in "$state"/running.*; do
        [ -e "$marker" ] || continue
        pid=${marker##*.}
        kill -0 "$pid" 2>/dev/null && continue
        abandoned=1
        rm -f "$marker" "$state/out.$pid"
    done
    if [ -n "$abandoned" ] && [ -d "$WINEPREFIX" ]; then
        echo "wine-run: an earlier run was killed; ending what it left running" >&2
        wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
    fi
    return 0
}

shutdown() {
    [ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; }
    xvfb_alive && kill "$(cat "$state/xvfb.pid")"
    rm -f "$state/xvfb.pid" "$state/display"
    return 0
}

prepare() {
    check_locale || return 1
    lock
    local rc=0
    if ! start_display; then
        rc=1
    else
        export DISPLAY=":$(cat "$state/display")"
        clear_abandoned_runs
        { make_prefix && install_marlett; } >"$state/prepare.log" 2>&1 || {
            rc=1
            echo "wine-run: preparing the Wine prefix failed:" >&2
            cat "$state/prepare.log" >&2
        }
    fi
    unlock
    return $rc
}

case "${1:-}" in
    --prepare) prepare; exit $? ;;
    --display) [ -s "$state/display" ] || exit 1; echo ":$(cat "$state/display")"; exit 0 ;;
    --shutdown) shutdown; exit $? ;;
    "") usage ;;
esac

prepare || exit 1
export DISPLAY=":$(cat "$state/display")"
out="$state/out.$$"
marker="$state/running.$$"
: >"$marker"
# Made here, not by the redirection in the background: on a busy machine the
# follower could look for it before that ran, find nothing and give up.
: >"$out"
wine "$@" >"$out" 2>&1 </dev/null &
program=$!
tail -s 0.2 -n +1 -f --pid="$program" "$out" &
follower=$!
wait "$program"
rc=$?
wait "$follower"
rm -f "$out" "$marker"
exit $rc
