#!/bin/bash
# The zip of the Windows build, as a user gets it: CPack makes it from the
# build tree; it holds Velmora.exe, the very file the tests ran, and the text
# for users, with Windows line ends, in a folder named with the version.
#
#   zip_test.sh BUILD_DIR VERSION EXE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR VERSION EXE" >&2; exit 2; }
build=$1 version=$2 exe=$3

source "$(dirname "$0")/package-checks.sh"
folder=Velmora-$version-win32
zip=$(make_package "$build" "$folder.zip")

check "holds Velmora.exe and README.txt alone" diff <(printf '%s\n' "$folder/README.txt" "$folder/Velmora.exe") \
    <(unzip -Z1 "$zip" | grep -v '/$' | sort)
unzip -q "$zip" -d "$tmp/unzipped"
check "Velmora.exe is the tested file, byte for byte" cmp "$exe" "$tmp/unzipped/$folder/Velmora.exe"
# Notepad before Windows 10 shows a file with bare LF as one line.
crlf_only() { [ -s "$1" ] && [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ]; }
check "README.txt has Windows line ends only" crlf_only "$tmp/unzipped/$folder/README.txt"
exit $failed
