# Sourced by wine-run.sh and x11-run.sh: a private Xvfb display, and waiting
# for a condition with a deadline.

# On a busy 2-core machine Xvfb starts in well under that.
readonly kXvfbStartSeconds=30

# wait_until SECONDS PID COMMAND [ARGS...]: runs COMMAND in this shell every
# 50 ms until it succeeds (returns 0). Gives up with 1 once the process PID
# has ended (- for none to watch), with 2 once SECONDS have passed.
wait_until() {
    local deadline=$((SECONDS + $1)) pid=$2
    shift 2
    until "$@"; do
        [ "$pid" = - ] || kill -0 "$pid" 2>/dev/null || return 1
        [ $SECONDS -lt $deadline ] || return 2
        sleep 0.05
    done
}

# xvfb_start LOG NUMBER_FILE [--setsid]: starts Xvfb with its output in LOG
# and waits until it takes connections, which it says by writing its display
# number to NUMBER_FILE. It picks a free number itself (-displayfd), so
# displays started side by side never meet. Sets xvfb_pid and exports
# DISPLAY. With --setsid the server has a session of its own and outlives
# whoever started it, and the terminal's signals do not reach it.
xvfb_start() {
    local log=$1 number=$2 setsid=
    [ "${3:-}" = --setsid ] && setsid=setsid
    rm -f "$number"
    $setsid Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 \
        3>"$number" </dev/null >"$log" 2>&1 &
    xvfb_pid=$!
    wait_until "$kXvfbStartSeconds" "$xvfb_pid" test -s "$number" || return 1
    export DISPLAY=":$(cat "$number")"
}
