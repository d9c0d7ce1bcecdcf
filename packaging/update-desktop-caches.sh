#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Refreshes what desktops read of an installation prefix after `make install`: the
# scene-file type, the desktop entries' file types and the icon cache. The Debian package
# leaves this to the triggers of the packages owning those caches. Missing tools are skipped.
#   packaging/update-desktop-caches.sh PREFIX
set -eu
share=$1/share

if command -v update-mime-database >/dev/null 2>&1 && [ -d "$share/mime/packages" ]; then
    update-mime-database "$share/mime"
fi
if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$share/applications" ]; then
    update-desktop-database -q "$share/applications"
fi
# An icon cache is only read beside a theme description; a bare prefix has none.
if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$share/icons/hicolor/index.theme" ]; then
    gtk-update-icon-cache -q -t "$share/icons/hicolor"
fi
