# Sourced by x11-run.sh and wayland-run.sh, after xvfb.sh (wait_until): what
# a run of a program inside a session of its own does the same in both.
#
# The sourcing script sets, before it calls anything here:
#   run_name    its name, which begins each of its messages
#   tmp         its temporary directory, whose *.log files are the logs
#   run_stops   the names of the variables holding the process ids of what
#               it starts, in the order they are stopped at the end (a
#               variable still empty is passed over)
# and sources this file once $tmp exists: from then on the end of the run,
# however it comes, stops them all and removes $tmp.

# What a run starts ends soon after SIGTERM even on a busy two-core machine
# (seen there beside two spinning loops: Xvfb, sway and KWin in 0.11 s, the
# window managers before, with their X server; xfwm4's D-Bus daemon in 1.3 s);
# one that has not after this long never will (a fluxbox whose X server had
# gone stayed hung in a futex) and is killed.
readonly kStopSeconds=10

print_logs() {
    local log
    for log in "$tmp"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
    done
}

fail() {
    echo "$run_name: $1" >&2
    print_logs
    exit 1
}

# stop_process PID: SIGTERM, then SIGKILL if PID has not ended within
# kStopSeconds; reaped once ended when it is a child of this shell.
stop_process() {
    local pid=$1
    kill "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    wait_until "$kStopSeconds" "$pid" false
    if [ $? -eq 2 ]; then
        echo "$run_name: $(ps -o comm= -p "$pid" 2>/dev/null || echo process) ($pid) did not end within ${kStopSeconds}s of SIGTERM; killing it" >&2
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    return 0
}

run_cleanup() {
    local var
    for var in "${run_stops[@]}"; do
        [ -n "${!var:-}" ] && stop_process "${!var}"
    done
    rm -rf "$tmp"
}
trap run_cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# run_program PROGRAM [ARGS...]: runs it in the session, its output streamed,
# the logs printed when it fails, and exits with its exit code.
run_program() {
    "$@" &
    program_pid=$!
    wait "$program_pid"
    local rc=$?
    program_pid=
    if [ $rc -ne 0 ]; then
        echo "$run_name: $1 exited with $rc" >&2
        print_logs
    fi
    exit $rc
}
