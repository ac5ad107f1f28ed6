# Sourced by the package tests: a temporary folder, checks that report and go
# on, and the package made by CPack.

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# check DESCRIPTION COMMAND...: runs COMMAND, says ok or FAILED with its
# output, and remembers a failure in $failed.
check() {
    local what=$1
    shift
    if "$@" >"$tmp/check.log" 2>&1; then
        echo "ok: $what"
    else
        failed=1
        echo "FAILED: $what"
        cat "$tmp/check.log"
    fi
}

# make_package BUILD_DIR FILE_NAME: CPack makes the build tree's package into
# $tmp/out; prints its path, or ends the test when it is not there.
make_package() {
    cpack --config "$1/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
        { cat "$tmp/cpack.log" >&2; echo "FAILED: cpack" >&2; exit 1; }
    [ -f "$tmp/out/$2" ] || { echo "FAILED: no $2; cpack made:" >&2; ls "$tmp/out" >&2; exit 1; }
    echo "$tmp/out/$2"
}
