#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build into a temporary folder, as `make package` does,
# and checks its name, its control fields and its contents: the libraries the program links
# are dependencies, everything lies under /usr, and bin/ links to the program. Exits 77
# (skipped) when the Debian package tools are not installed.
#   check-deb.sh CPACK BUILD_DIR
set -u
CPACK=$1
BUILD=$2
SKIP=77

for tool in dpkg-deb dpkg-shlibdeps dpkg file; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (Debian packages dpkg-dev and file)"
        exit $SKIP
    fi
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILED=0
fail() {
    echo "FAIL: $*"
    FAILED=1
}

if ! "$CPACK" --config "$BUILD/CPackConfig.cmake" -B "$WORK" >"$WORK/cpack.log" 2>&1; then
    cat "$WORK/cpack.log"
    echo "FAIL: cpack did not build the package"
    exit 1
fi
set -- "$WORK"/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    ls "$WORK"
    echo "FAIL: cpack did not make exactly one .deb"
    exit 1
fi
DEB=$1
field() { dpkg-deb -f "$DEB" "$1"; }

expected=pippavanta_$(field Version)_$(dpkg --print-architecture).deb
[ "$(basename "$DEB")" = "$expected" ] || fail "the package is named $(basename "$DEB"), not $expected"
[ "$(field Package)" = pippavanta ] || fail "the package is called '$(field Package)'"
[ "$(field Section)" = games ] || fail "the package's section is '$(field Section)'"

depends=$(field Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 zlib1g libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libpulse0; do
    case ", $depends," in
        *", $package "* | *", $package,"*) ;;
        *) fail "the package does not depend on $package" ;;
    esac
done

dpkg-deb -c "$DEB" >"$WORK/contents.txt" || fail "dpkg-deb cannot list the package"
# The path column of the listing; a link's target follows its name.
awk '{ print $6 }' "$WORK/contents.txt" | grep -v '^\./usr/' | grep -v '^\./$' >"$WORK/outside.txt"
[ ! -s "$WORK/outside.txt" ] || fail "files outside /usr: $(tr '\n' ' ' <"$WORK/outside.txt")"
grep -q '\./usr/bin/pippavanta -> \.\./libexec/pippavanta/pippavanta$' "$WORK/contents.txt" ||
    fail "/usr/bin/pippavanta is not a link to the program"
for file in usr/libexec/pippavanta/pippavanta usr/libexec/pippavanta/libpippa_helpviewer.so \
    usr/libexec/pippavanta/libpippa_sound.so usr/libexec/pippavanta/libpippa_print.so \
    usr/share/pippavanta/fruits.chm usr/share/thumbnailers/pippavanta.thumbnailer \
    usr/share/applications/org.example.Pippavanta.desktop \
    usr/share/applications/org.example.Pippavanta.Settings.desktop usr/share/doc/pippavanta/copyright \
    usr/share/doc/pippavanta/changelog.gz; do
    grep -q " \./$file\( \|$\)" "$WORK/contents.txt" || fail "the package lacks /$file"
done

[ $FAILED -eq 0 ] && echo "PASSED"
exit $FAILED
