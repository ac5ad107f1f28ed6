#!/bin/bash
# cmake/x11-run.sh stops the window manager at the end by its process id, and
# kills one that SIGTERM does not end, so that no manager hung after its X
# server went outlives the run (holding what it inherited, it can hold ctest).
#
#   x11_run_stop_test.sh X11_RUN
set -u
run=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/x11-run-stop-test.XXXXXX")
trap 'rm -rf "$dir"' EXIT
failures=0

check() {
    if "${@:2}"; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        failures=$((failures + 1))
    fi
}

# A twm that takes the windows on as twm does, then, once its X server has
# gone, lives on with SIGTERM ignored, as a hung manager does. It writes its
# process id, and that the real twm ended.
real_twm=$(type -P twm) || { echo "twm is not installed"; exit 1; }
mkdir "$dir/bin"
cat >"$dir/bin/twm" <<EOF
#!/bin/bash
echo \$\$ >"$dir/pid"
trap '' TERM
"$real_twm" "\$@"
echo \$? >"$dir/twm-ended"
exec sleep infinity
EOF
chmod +x "$dir/bin/twm"

# The program sees the manager up (it has taken the harness's probe on).
# shellcheck disable=SC2016
program=(sh -c '[ "$VELMORA_X11_WM" = twm ] && exit 7')

PATH="$dir/bin:$PATH" "$run" --wm twm -- "${program[@]}" >"$dir/hung.out" 2>&1
rc=$?
check "the run gives back the program's exit code" test $rc -eq 7
check "the fake manager ran (it wrote its id)" test -s "$dir/pid"
check "its twm ended with the X server, SIGTERM ignored" test -s "$dir/twm-ended"
check "the harness said it killed the manager" grep -q 'did not end within .* of SIGTERM; killing it' "$dir/hung.out"
# It was a child of the harness: once the harness has ended, its id is gone.
check "the fake manager is gone" bash -c "! kill -0 $(cat "$dir/pid" 2>/dev/null || echo 0) 2>/dev/null"

# The real twm ends on SIGTERM: stopped, not killed (the run has ended, so the
# stop has said whatever it would).
"$run" --wm twm -- "${program[@]}" >"$dir/plain.out" 2>&1
rc=$?
check "the run under twm gives back the program's exit code" test $rc -eq 7
check "a manager that ends on SIGTERM is not killed" bash -c "! grep -q 'did not end within' '$dir/plain.out'"

if [ $failures -ne 0 ]; then
    echo "--- the run under the hung manager:"
    cat "$dir/hung.out"
    echo "--- the run under twm:"
    cat "$dir/plain.out"
    exit 1
fi
