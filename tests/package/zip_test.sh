#!/bin/bash
# The zip of the Windows build, as a user gets it: CPack makes it from the
# build tree; it holds Velmora.exe, the very file the tests ran, and the text
# for users, with Windows line ends, in a folder named with the version.
#
#   zip_test.sh BUILD_DIR VERSION EXE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR VERSION EXE" >&2; exit 2; }
build=$1 version=$2 exe=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
check() {   # check DESCRIPTION COMMAND...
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

cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; echo "FAILED: cpack"; exit 1; }
folder=Velmora-$version-win32
zip=$tmp/out/$folder.zip
[ -f "$zip" ] || { echo "FAILED: no $zip; cpack made:"; ls "$tmp/out"; exit 1; }

check "holds Velmora.exe and README.txt alone" diff <(printf '%s\n' "$folder/README.txt" "$folder/Velmora.exe") \
    <(unzip -Z1 "$zip" | grep -v '/$' | sort)
unzip -q "$zip" -d "$tmp/unzipped"
check "Velmora.exe is the tested file, byte for byte" cmp "$exe" "$tmp/unzipped/$folder/Velmora.exe"
# Notepad before Windows 10 shows a file with bare LF as one line.
crlf_only() { [ -s "$1" ] && [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ]; }
check "README.txt has Windows line ends only" crlf_only "$tmp/unzipped/$folder/README.txt"
exit $failed
