#!/bin/bash
# The Debian package of velmora, as a user gets it: CPack makes it from the
# build tree; its contents, its menu entry and AppStream data pass Debian's
# checkers; installed with apt-get, the installed velmora answers --version;
# removed, nothing of it is left.
#
#   deb_test.sh BUILD_DIR VERSION APP_ID ICO
#
# Installing needs root. The step runs under a lock of the whole machine, so
# that two runs never install at once, and never over a velmora installed by
# other means: then it is left out (exit 77, "skipped") after the checks.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 BUILD_DIR VERSION APP_ID ICO" >&2; exit 2; }
build=$1 version=$2 app_id=$3 ico=$4
readonly kLock=/var/lock/velmora-deb-test.lock
# Left while this test has velmora installed: an installed velmora with it is
# one that a killed run of this test left behind.
readonly kMarker=/var/lib/velmora-deb-test.installed

source "$(dirname "$0")/package-checks.sh"
deb=$(make_package "$build" "velmora_${version}_$(dpkg --print-architecture).deb")

# What is in it: the program, the menu entry, AppStream data, the manual page,
# Debian's documents, the KWin script, the GNOME Shell extension in both its
# forms, and the icon at each size the .ico holds.
expected=(
    usr/bin/velmora
    usr/share/velmora/velmora-kwin.js
    usr/share/applications/$app_id.desktop
    usr/share/metainfo/$app_id.metainfo.xml
    usr/share/man/man1/velmora.1.gz
    usr/share/doc/velmora/README.md
    usr/share/doc/velmora/copyright
    usr/share/doc/velmora/changelog.gz
)
for uuid in velmora@velmora.github.io velmora-43@velmora.github.io; do
    for file in metadata.json extension.js service.js schemas/org.gnome.shell.extensions.velmora.gschema.xml schemas/gschemas.compiled; do
        expected+=("usr/share/gnome-shell/extensions/$uuid/$file")
    done
done
sizes=$(python3 -c 'import struct, sys
d = open(sys.argv[1], "rb").read()
print(*sorted({d[6 + 16 * i] or 256 for i in range(struct.unpack_from("<H", d, 4)[0])}))' "$ico")
for size in $sizes; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
listing=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
check "holds exactly the files it should" diff <(printf '%s\n' "${expected[@]}" | sort) - <<<"$listing"

dpkg-deb -x "$deb" "$tmp/root"
check "the version is the project's" test "$(dpkg-deb -f "$deb" Version)" = "$version"
# Its dependencies come from the binary: GTK and Xlib among them.
depends=$(dpkg-deb -f "$deb" Depends | tr -d ' ' | tr ',' '\n' | sed 's/(.*//')
for lib in libgtk-3-0 libx11-6 libc6; do
    check "depends on $lib" grep -qx "$lib" <<<"$depends"
done
for size in $sizes; do
    check "the ${size}x$size icon is a PNG of that size" grep -q ": PNG image data, $size x $size, 8-bit/color RGBA" \
        <<<"$(file "$tmp/root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")"
done
check "the packed velmora answers --version" \
    grep -qx "velmora $version" <<<"$(env -u DISPLAY "$tmp/root/usr/bin/velmora" --version)"
check "the KWin script is the tested one" cmp "$(dirname "$0")/../../wayland/kwin/velmora-kwin.js" "$tmp/root/usr/share/velmora/velmora-kwin.js"
for uuid in velmora@velmora.github.io velmora-43@velmora.github.io; do
    check "the $uuid extension is the tested one" \
        diff -r "$build/gnome-shell/extensions/$uuid" "$tmp/root/usr/share/gnome-shell/extensions/$uuid"
done
check "desktop-file-validate" desktop-file-validate "$tmp/root/usr/share/applications/$app_id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/$app_id.metainfo.xml"
check "lintian finds no error" lintian --fail-on error --display-info "$deb"
echo "--- lintian says:"; cat "$tmp/check.log"

# Installed and removed as a user would.
sudo=
[ "$(id -u)" -eq 0 ] || sudo="sudo -n"
if [ -n "$sudo" ] && ! sudo -n true 2>/dev/null; then
    echo "not root, and no sudo without a password: installing is left out"
    [ $failed -eq 0 ] && exit 77
    exit 1
fi
installed() { [ "$(dpkg-query -W -f='${Status}' velmora 2>/dev/null || true)" = "install ok installed" ]; }
gone() { ! installed && ! [ -e /usr/bin/velmora ] && ! [ -e "/usr/share/applications/$app_id.desktop" ]; }
exec 9>"$kLock"
flock 9
if installed && ! [ -e "$kMarker" ]; then
    echo "velmora is installed on this machine by other means: installing is left out"
    [ $failed -eq 0 ] && exit 77
    exit 1
fi
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300)
$sudo touch "$kMarker"
check "apt-get install" "${apt[@]}" install "$deb"
check "the installed velmora answers --version" grep -qx "velmora $version" <<<"$(env -u DISPLAY /usr/bin/velmora --version 2>&1)"
check "the menu entry is installed" test -f /usr/share/applications/$app_id.desktop
check "apt-get remove" "${apt[@]}" remove velmora
check "removed, velmora is gone" gone
$sudo rm -f "$kMarker"
exit $failed
