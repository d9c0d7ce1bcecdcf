#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary staging folder under the prefix /usr and checks what a
# desktop will read there: the desktop entry and the AppStream metadata pass their validators,
# the scene-file type maps *.mvs and has its icon, the thumbnailer makes a preview without a
# display, every icon has its size, the program starts through its link in bin/ and finds its
# help beside it, and the manual page documents every option the program prints. Exits 77
# (skipped) when the validators are not installed.
#   check-install.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
CMAKE=$1
BUILD=$2
SOURCE=$3
SKIP=77
APP_ID=org.example.Pippavanta
SCENE_TYPE=application/x-pippavanta-scene
SCENE_ICON=application-x-pippavanta-scene

for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (Debian packages desktop-file-utils and appstream)"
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

if ! DESTDIR="$WORK/root" "$CMAKE" --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1; then
    cat "$WORK/install.log"
    echo "FAIL: the installation did not complete"
    exit 1
fi
USR=$WORK/root/usr
SHARE=$USR/share
DESKTOP=$SHARE/applications/$APP_ID.desktop
METAINFO=$SHARE/metainfo/$APP_ID.metainfo.xml
MIME=$SHARE/mime/packages/pippavanta.xml

for file in bin/pippavanta libexec/pippavanta/pippavanta libexec/pippavanta/libpippa_helpviewer.so \
    libexec/pippavanta/libpippa_sound.so libexec/pippavanta/libpippa_print.so \
    share/pippavanta/fruits.chm share/applications/$APP_ID.desktop share/metainfo/$APP_ID.metainfo.xml \
    share/mime/packages/pippavanta.xml share/thumbnailers/pippavanta.thumbnailer share/man/man6/pippavanta.6.gz \
    share/doc/pippavanta/copyright share/doc/pippavanta/changelog.gz \
    share/icons/hicolor/scalable/apps/pippavanta.svg share/icons/hicolor/scalable/mimetypes/$SCENE_ICON.svg; do
    [ -e "$USR/$file" ] || fail "/usr/$file is not installed"
done

# A PNG's width and height: the two big-endian words after its signature and header length.
png_size() {
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }'
}
for size in 48 128 256; do
    for icon in apps/pippavanta mimetypes/$SCENE_ICON; do
        png=$SHARE/icons/hicolor/${size}x$size/$icon.png
        if [ ! -f "$png" ]; then
            fail "${size}x$size/$icon.png is not installed"
        elif [ "$(png_size "$png")" != "${size}x$size" ]; then
            fail "${size}x$size/$icon.png is $(png_size "$png") pixels"
        fi
    done
done

# The desktop entry: valid, starting the installed program with the clicked file, with an
# installed icon and the scene type the mime package defines.
desktop-file-validate "$DESKTOP" || fail "desktop-file-validate rejects $APP_ID.desktop"
entry() { sed -n "s/^$1=//p" "$DESKTOP"; }
case "$(entry Exec)" in
    "pippavanta %f" | "pippavanta %F") ;;
    *) fail "the desktop entry runs '$(entry Exec)', not the program with the opened file" ;;
esac
[ -f "$SHARE/icons/hicolor/48x48/apps/$(entry Icon).png" ] ||
    fail "the desktop entry's icon '$(entry Icon)' is not installed"
case "$(entry MimeType)" in
    *"$SCENE_TYPE;"*) ;;
    *) fail "the desktop entry does not open $SCENE_TYPE" ;;
esac
# The parents' menu entry: valid, named as the menu shows it, starting the settings window.
SETTINGS_DESKTOP=$SHARE/applications/$APP_ID.Settings.desktop
if [ -f "$SETTINGS_DESKTOP" ]; then
    desktop-file-validate "$SETTINGS_DESKTOP" || fail "desktop-file-validate rejects $APP_ID.Settings.desktop"
    settings_entry() { sed -n "s/^$1=//p" "$SETTINGS_DESKTOP"; }
    [ "$(settings_entry Name)" = "Pippavanta Settings" ] || fail "the settings entry is named '$(settings_entry Name)'"
    [ "$(settings_entry Exec)" = "pippavanta --settings" ] || fail "the settings entry runs '$(settings_entry Exec)'"
    [ -f "$SHARE/icons/hicolor/48x48/apps/$(settings_entry Icon).png" ] ||
        fail "the settings entry's icon '$(settings_entry Icon)' is not installed"
else
    fail "/usr/share/applications/$APP_ID.Settings.desktop is not installed"
fi

# The AppStream metadata: valid offline, naming the installed desktop entry, and describing
# the committed screenshot at its real size.
appstreamcli validate --no-net "$METAINFO" || fail "appstreamcli rejects $APP_ID.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$METAINFO" ||
    fail "the metadata does not launch $APP_ID.desktop"
shot_size=$(png_size "$SOURCE/packaging/screenshot.png")
grep -q "width=\"${shot_size%x*}\" height=\"${shot_size#*x}\"" "$METAINFO" ||
    fail "the metadata does not give the screenshot's size $shot_size"

# The scene-file type: well formed, and compiled by the desktop's own tool into a glob that
# names *.mvs files as scenes.
if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout "$MIME" || fail "pippavanta.xml is not well-formed XML"
else
    echo "NOTE: xmllint is not installed; the mime package is checked by update-mime-database only"
fi
if command -v update-mime-database >/dev/null 2>&1; then
    mkdir -p "$WORK/mime/packages"
    cp "$MIME" "$WORK/mime/packages/"
    # Named in the data search path, the folder is compiled without a warning about it.
    XDG_DATA_DIRS="$WORK" update-mime-database "$WORK/mime" || fail "update-mime-database rejects pippavanta.xml"
    grep -q ":$SCENE_TYPE:\*\.mvs$" "$WORK/mime/globs2" 2>/dev/null || fail "*.mvs is not known as $SCENE_TYPE"
    grep -q "^$SCENE_TYPE:$SCENE_ICON$" "$WORK/mime/icons" 2>/dev/null || fail "$SCENE_TYPE has no icon of its own"
else
    echo "NOTE: update-mime-database is not installed; the *.mvs glob is not checked"
fi

# The thumbnailer: for the scene type, and its command line run as a file manager runs it
# (%i the scene file, %o the PNG to write, %s the largest side; each one argument, as the file
# manager quotes them), with no display, through the installed program found on the PATH.
THUMBNAILER=$SHARE/thumbnailers/pippavanta.thumbnailer
if [ -f "$THUMBNAILER" ]; then
    thumbnailer() { sed -n "s/^$1=//p" "$THUMBNAILER"; }
    case "$(thumbnailer MimeType)" in
        *"$SCENE_TYPE;"*) ;;
        *) fail "the thumbnailer is not for $SCENE_TYPE" ;;
    esac
    # An empty scene, ten blocks of no parts, shows the apple's stage; a damaged one shows nothing.
    python3 -c 'import sys, zlib; sys.stdout.buffer.write(zlib.compress(bytes(40), 9))' >"$WORK/a scene.mvs"
    printf 'not a scene' >"$WORK/damaged.mvs"
    run_thumbnailer() {
        scene=$1 out=$2
        set -f
        set --
        for word in $(thumbnailer Exec); do
            case "$word" in
                %i) word=$scene ;;
                %o) word=$out ;;
                %s) word=128 ;;
            esac
            set -- "$@" "$word"
        done
        set +f
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$USR/bin:$PATH" \
            timeout 60 "$@" 2>>"$WORK/thumbnail.err"
    }
    if ! run_thumbnailer "$WORK/a scene.mvs" "$WORK/a thumbnail.png"; then
        cat "$WORK/thumbnail.err"
        fail "the thumbnailer's command '$(thumbnailer Exec)' fails"
    elif [ "$(png_size "$WORK/a thumbnail.png")" != 112x128 ]; then
        fail "the thumbnail of size 128 is $(png_size "$WORK/a thumbnail.png") pixels, not 112x128"
    fi
    run_thumbnailer "$WORK/damaged.mvs" "$WORK/never.png" && fail "the thumbnailer succeeds on a damaged scene file"
    [ ! -e "$WORK/never.png" ] || fail "the thumbnailer writes a file for a damaged scene file"
fi

# The program through its link in bin/: it runs, and the folder of its real path holds the
# help viewer and a help file that can be read.
# --help needs no window; the time limit only stops a program that wrongly opens one.
if ! timeout 60 "$USR/bin/pippavanta" --help >"$WORK/usage.txt" 2>"$WORK/usage.err"; then
    cat "$WORK/usage.err"
    fail "the installed pippavanta --help fails"
fi
grep -q "^Usage: pippavanta" "$WORK/usage.txt" || fail "the installed pippavanta --help prints no usage"
real=$(readlink -f "$USR/bin/pippavanta")
folder=$(dirname "$real")
[ "$folder" = "$(readlink -f "$USR/libexec/pippavanta")" ] || fail "bin/pippavanta leads to $real"
[ -r "$folder/fruits.chm" ] && [ -s "$(readlink -f "$folder/fruits.chm")" ] ||
    fail "no readable help file beside the program"
[ -f "$folder/libpippa_helpviewer.so" ] || fail "no help viewer beside the program"
[ -f "$folder/libpippa_sound.so" ] || fail "no sound library beside the program"
[ -f "$folder/libpippa_print.so" ] || fail "no printing library beside the program"

# The manual page names every option the program's usage text lists, and formats cleanly.
gzip -dc "$SHARE/man/man6/pippavanta.6.gz" >"$WORK/pippavanta.6" || fail "the manual page is not a gzip file"
for option in $(grep -o -- '--[a-z][a-z-]*' "$WORK/usage.txt" | sort -u); do
    escaped=$(printf '%s' "$option" | sed 's/-/\\-/g')
    grep -qF -- "$escaped" "$WORK/pippavanta.6" || fail "the manual page does not document $option"
done
if command -v man >/dev/null 2>&1; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$SHARE/man/man6/pippavanta.6.gz" >/dev/null 2>"$WORK/man.err"
    [ ! -s "$WORK/man.err" ] || { cat "$WORK/man.err"; fail "the manual page formats with warnings"; }
fi

# The committed icons are what the pictures give today.
if command -v rsvg-convert >/dev/null 2>&1; then
    sh "$SOURCE/packaging/render-icons.sh" "$WORK/icons" >/dev/null
    for icon in "$WORK"/icons/*; do
        cmp -s "$icon" "$SOURCE/packaging/icons/$(basename "$icon")" ||
            fail "packaging/icons/$(basename "$icon") is out of date: run packaging/render-icons.sh"
    done
else
    echo "NOTE: rsvg-convert is not installed; the committed icons are not compared with their pictures"
fi

[ $FAILED -eq 0 ] && echo "PASSED"
exit $FAILED
