#!/bin/bash
# Runs x11_press_bench under each window manager of the test matrix and
# without one, each on a private Xvfb display, and prints a table per mode.
#
#   bench/x11/x11_press_matrix.sh BENCH ROUNDS "N..." [MODE...]
#
# BENCH is the built x11_press_bench; the modes default to every one that
# cmake/x11-run.sh knows. The runs go one after another: two at once would
# time each other's window managers.
set -u -o pipefail
cd "$(dirname "$0")/../.."
[ $# -ge 3 ] || { echo "usage: $0 BENCH ROUNDS \"N...\" [MODE...]" >&2; exit 2; }
bench=$1 rounds=$2 sizes=$3
shift 3
modes=("$@")
[ ${#modes[@]} -gt 0 ] || mapfile -t modes < <(cmake/x11-run.sh --list; echo no-wm)
rc=0
for mode in "${modes[@]}"; do
    if [ "$mode" = no-wm ]; then run=(--no-wm); else run=(--wm "$mode"); fi
    echo "### $mode"
    echo
    # shellcheck disable=SC2086  # the sizes are words
    cmake/x11-run.sh "${run[@]}" "$bench" "$rounds" $sizes 2>&1 | grep -v -e '^Window manager warning' -e 'WARNING' || rc=1
    echo
done
exit $rc
