#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need. Quiet and quick
# when everything is already present; uses sudo when not run as root.
#   scripts/install-deps.sh           the build and the tests
#   scripts/install-deps.sh --tools   also what the resource tools in tools/ run
set -eu

PACKAGES="
cmake make g++ pkg-config python3
qt6-base-dev qt6-svg-dev libqt6svg6 zlib1g-dev libdeflate-dev libpulse-dev
libgtest-dev libgmock-dev libbenchmark-dev
clang libclang-rt-14-dev
xvfb xauth x11-utils xdotool imagemagick openbox xclip dbus-x11
libx11-6 libxfixes3
poppler-utils
librsvg2-bin
desktop-file-utils appstream libxml2-utils shared-mime-info dpkg-dev file man-db
pulseaudio pulseaudio-utils
"
# The resource tools: the SVG renderer, the speech engine with its voice, the sound converter.
TOOL_PACKAGES="
librsvg2-bin
festival festvox-us-slt-hts sox
"
if [ "${1:-}" = "--tools" ]; then
    PACKAGES="$PACKAGES $TOOL_PACKAGES"
fi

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
