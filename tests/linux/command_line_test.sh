#!/bin/bash
# velmora's command line, with no display: --version and --help answer,
# what it does not know is refused, and without a display, or under a
# Wayland compositor it has no session for, it ends with the reason and a
# non-zero exit code, not a GTK warning.
#
#   command_line_test.sh VELMORA VERSION
set -u
[ $# -eq 2 ] || { echo "usage: $0 VELMORA VERSION" >&2; exit 2; }
velmora=$1 version=$2

# name | exit code | stream | text the stream holds | environment (- none of the session's) | arguments
cases=(
    "version|0|out|velmora $version|-|--version"
    "version with a display that is not there|0|out|velmora $version|DISPLAY=/nonexistent/velmora:0|--version"
    "help has the option of its own|0|out|--version |-|--help"
    "help has GTK's options|0|out|--display=DISPLAY|-|--help"
    "help has --restore|0|out|--restore |-|--help"
    "restore with no display|1|err|\$DISPLAY is not set|-|--restore"
    "restore under a Wayland compositor it has no session for|1|err|this Wayland compositor is not supported|WAYLAND_DISPLAY=wayland-velmora-test XDG_CURRENT_DESKTOP=weston|--restore"
    "help has the summary|0|out|Alt+Q hides every titled top-level window|-|-h"
    "unknown option|2|err|Unknown option --no-such-option|-|--no-such-option"
    "argument|2|err|unexpected argument \"file\"|-|file"
    "no display|1|err|\$DISPLAY is not set|-|"
    "no display says where it runs|1|err|runs on X11, and on Wayland under these compositors:|-|"
    "display that is not there|1|err|cannot open the X display \"/nonexistent/velmora:0\"|DISPLAY=/nonexistent/velmora:0|"
    "another Wayland compositor|1|err|this Wayland compositor is not supported (XDG_CURRENT_DESKTOP=\"weston\")|WAYLAND_DISPLAY=wayland-velmora-test XDG_CURRENT_DESKTOP=weston|"
    "another Wayland compositor says where it runs|1|err|runs on X11, and on Wayland under these compositors only:|WAYLAND_DISPLAY=wayland-velmora-test|"
    "another Wayland compositor with Xwayland|1|err|this Wayland compositor is not supported|WAYLAND_DISPLAY=wayland-velmora-test DISPLAY=/nonexistent/velmora:0|"
    "display option that is not there|1|err|cannot open the X display \"/nonexistent/velmora:1\"|-|--display=/nonexistent/velmora:1"
)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
for c in "${cases[@]}"; do
    IFS='|' read -r name rc stream text environment args <<<"$c"
    env=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u SWAYSOCK)
    # shellcheck disable=SC2206  # the variables are split on spaces
    [ "$environment" = - ] || env+=($environment)
    # shellcheck disable=SC2086  # the arguments are split on spaces
    "${env[@]}" "$velmora" $args >"$tmp/out" 2>"$tmp/err" </dev/null
    got=$?
    problems=()
    [ "$got" = "$rc" ] || problems+=("exit code $got, not $rc")
    grep -qF -- "$text" "$tmp/$stream" || problems+=("std$stream does not hold: $text")
    # Nothing of GTK's own complaints: the program says it itself.
    ! grep -q 'Gtk-WARNING' "$tmp/err" || problems+=("GTK warned")
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok: $name"
    else
        failed=1
        echo "FAILED: $name (velmora $args): ${problems[*]}"
        echo "--- stdout"; cat "$tmp/out"; echo "--- stderr"; cat "$tmp/err"
    fi
done
exit $failed
