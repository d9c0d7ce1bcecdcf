#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a command needs. Quiet and quick when everything is already
# present; uses sudo when not run as root.
#   scripts/install-deps.sh             building and running the game (make run, make install)
#   scripts/install-deps.sh --package   also what the Debian package is made with (make package)
#   scripts/install-deps.sh --test      also the tests, the benchmarks and the fuzz targets
#                                       (make test; the package's tools included, its test makes one)
#   scripts/install-deps.sh --tools     also what the resource tools in tools/ run
# The flags may be combined.
set -eu

# Building and running: the compiler and CMake, the toolkit, zlib and libdeflate, the
# sound-server client.
BUILD_PACKAGES="
cmake make g++ pkg-config
qt6-base-dev qt6-svg-dev libqt6svg6 zlib1g-dev libdeflate-dev libpulse-dev
"
# The Debian package: its tools find the libraries the program links.
PACKAGE_PACKAGES="
dpkg-dev file
"
# The tests, the benchmarks and the fuzz targets, one group a line.
TEST_PACKAGES="
python3
libgtest-dev libgmock-dev libbenchmark-dev
clang libclang-rt-14-dev clang-format
xvfb xauth x11-utils xdotool imagemagick openbox xclip dbus-x11
libx11-6 libxfixes3
poppler-utils
librsvg2-bin
desktop-file-utils appstream libxml2-utils shared-mime-info man-db
pulseaudio pulseaudio-utils
at-spi2-core python3-pyatspi
weston qt6-wayland wl-clipboard
"
# The resource tools: the SVG renderer, the speech engine with its voice, the sound converter,
# the picture packer and the contact sheet's image tools.
TOOL_PACKAGES="
librsvg2-bin
festival festvox-us-slt-hts sox
python3 imagemagick
"

PACKAGES=$BUILD_PACKAGES
for flag in "$@"; do
    case $flag in
    --package) PACKAGES="$PACKAGES $PACKAGE_PACKAGES" ;;
    --test) PACKAGES="$PACKAGES $PACKAGE_PACKAGES $TEST_PACKAGES" ;;
    --tools) PACKAGES="$PACKAGES $TOOL_PACKAGES" ;;
    *)
        echo "install-deps.sh: unknown flag $flag (--package, --test, --tools)" >&2
        exit 2
        ;;
    esac
done

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# Recommends would pull in the GTK platform theme, whose native dialogs tests cannot drive.
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
