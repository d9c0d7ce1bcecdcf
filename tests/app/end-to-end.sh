#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the real game in a virtual X server at two screen sizes and checks what the screen
# shows: the window's size and cut corner, a part dragged onto the fruit, Ctrl+Z, a drop
# off the stage, and a fruit switch and back. Exits 77 (skipped) when no X server can start.
set -u
GAME=$1
LAYOUT=$(dirname "$0")/../../resources/layout
SKIP=77

for tool in Xvfb xdotool import compare convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed"
        exit $SKIP
    fi
done

. "$(dirname "$0")/../support/virtual-display.sh"
FAILED=0
fail() {
    echo "FAIL: $*"
    FAILED=1
    if [ -n "${KEEP_SHOTS:-}" ]; then cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null; fi
}

# A layout record's left and top by its kind (field 6 of the button table, 4 of the palette).
button_at() { tr -d '\r' <"$LAYOUT/ZZXM.txt" | awk -F, -v k="$1" '$0 !~ /^\/\// && $6 == k { print $1, $2; exit }'; }
first_palette_at() { tr -d '\r' <"$LAYOUT/ZZQ.txt" | awk -F, '$0 !~ /^\/\// && NF >= 4 { print $1, $2; exit }'; }

# Design coordinates to screen pixels at the current scale, truncated.
scaled() { awk -v v="$1" -v s="$SCALE" 'BEGIN { printf "%d", v / s }'; }

# A screenshot once the picture has settled: two in a row that are the same, so a busy
# machine that paints late does not make a check fail.
shot() {
    import -window root "$WORK/$1.png"
    for _ in $(seq 20); do
        sleep 0.15
        import -window root "$WORK/$1.next.png"
        same=$(compare -metric AE "$WORK/$1.png" "$WORK/$1.next.png" null: 2>&1 | awk '{ printf "%d", $1 }')
        mv "$WORK/$1.next.png" "$WORK/$1.png"
        [ "$same" = "0" ] && return
    done
}
# Number of pixels that differ between two screenshots above the toolbar, whose Undo and
# Redo buttons change with every step.
differ() {
    compare -metric AE -crop "${WIN_W}x$(scaled 673)+${WIN_X}+${WIN_Y}" "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 |
        awk '{ printf "%d", $1 }'
}
# Moves the pointer to a client position in small steps, so the game sees every move.
glide() {
    tx=$((WIN_X + $1))
    ty=$((WIN_Y + $2))
    eval "$(xdotool getmouselocation --shell)"
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((X + (tx - X) * i / 8)) $((Y + (ty - Y) * i / 8))
        sleep 0.03
    done
}
drag() {
    glide "$1" "$2"
    xdotool mousedown 1
    sleep 0.1
    glide "$3" "$4"
    sleep 0.1
    xdotool mouseup 1
    sleep 0.2
}
click() {
    glide "$1" "$2"
    xdotool click 1
    sleep 0.4
}
# Rest the pointer on empty sky, where no hint or hover look shows.
rest() {
    glide "$(scaled 450)" "$(scaled 150)"
    sleep 0.3
}

play_at() {
    SCREEN_W=$1
    SCREEN_H=$2
    EXPECT_W=$3
    EXPECT_H=$4
    SCALE=$5
    echo "== screen ${SCREEN_W}x${SCREEN_H}"
    if ! start_virtual_display "$WORK" "${SCREEN_W}x${SCREEN_H}"; then
        echo "SKIPPED: the virtual X server did not start"
        exit $SKIP
    fi
    XDG_CONFIG_HOME="$WORK/config" QT_QPA_PLATFORM=xcb "$GAME" >"$WORK/game.log" 2>&1 &
    GPID=$!
    WID=$(timeout 20 xdotool search --sync --name '^FRUITS$' | head -n 1)
    if [ -z "$WID" ]; then
        fail "no window appeared"; cat "$WORK/game.log"; return
    fi
    # No window manager runs here: the keys go to the window once it has the focus.
    xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WIN_X=$X WIN_Y=$Y WIN_W=$WIDTH WIN_H=$HEIGHT
    [ "${WIN_W}x${WIN_H}" = "${EXPECT_W}x${EXPECT_H}" ] || fail "window is ${WIN_W}x${WIN_H}, not ${EXPECT_W}x${EXPECT_H}"

    # The cut corner belongs to no window: the pointer there is over the root window.
    xdotool mousemove $((WIN_X + 2)) $((WIN_Y + 2))
    sleep 0.2
    eval "$(xdotool getmouselocation --shell)"
    [ "$WINDOW" != "$WID" ] || fail "the top-left corner is inside the window"
    glide "$(scaled 300)" "$(scaled 300)"
    eval "$(xdotool getmouselocation --shell)"
    [ "$WINDOW" = "$WID" ] || fail "the middle of the stage is outside the window"

    set -- $(first_palette_at)
    PAL_X=$(scaled $(($1 + 12)))
    PAL_Y=$(scaled $(($2 + 12)))
    DROP_X=$(scaled 330)
    DROP_Y=$(scaled 330)
    rest; shot empty
    drag "$PAL_X" "$PAL_Y" "$DROP_X" "$DROP_Y"
    rest; shot placed
    [ "$(differ empty placed)" -gt 50 ] || fail "the dragged part does not show on the fruit"

    xdotool key ctrl+z
    sleep 0.4
    rest; shot undone
    [ "$(differ empty undone)" -eq 0 ] || fail "Ctrl+Z did not take the part away"

    xdotool key ctrl+y
    sleep 0.4
    rest; shot redone
    [ "$(differ placed redone)" -eq 0 ] || fail "Ctrl+Y did not bring the part back"

    # From the stage onto the palette column: off the stage, so it is gone.
    drag "$DROP_X" "$DROP_Y" "$(scaled 800)" "$(scaled 400)"
    rest; shot dropped
    [ "$(differ empty dropped)" -eq 0 ] || fail "a part dropped off the stage is still shown"

    drag "$PAL_X" "$PAL_Y" "$DROP_X" "$DROP_Y"
    rest; shot apple
    set -- $(button_at 4)
    click "$(scaled $(($1 + 37)))" "$(scaled $(($2 + 37)))"
    rest; shot pumpkin
    [ "$(differ apple pumpkin)" -gt 1000 ] || fail "the pumpkin button did not switch the fruit"
    set -- $(button_at 3)
    click "$(scaled $(($1 + 37)))" "$(scaled $(($2 + 37)))"
    rest; shot back
    [ "$(differ apple back)" -eq 0 ] || fail "switching back did not restore the apple with its part"

    # The title strip drags the window by the pointer's movement.
    set -- $(button_at 25)
    drag "$(scaled $(($1 + 20)))" "$(scaled $(($2 + 8)))" "$(($(scaled $(($1 + 20))) - 40))" "$(($(scaled $(($2 + 8))) + 30))"
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    [ "$X,$Y" = "$((WIN_X - 40)),$((WIN_Y + 30))" ] ||
        fail "dragging the title strip moved the window to $X,$Y, not $((WIN_X - 40)),$((WIN_Y + 30))"

    kill "$GPID" 2>/dev/null; wait "$GPID" 2>/dev/null; GPID=""
    kill "$XPID" 2>/dev/null; wait "$XPID" 2>/dev/null; XPID=""
    rm -f "$WORK/display"
}

play_at 1024 768 848 713 1
play_at 800 600 664 559 "$(awk 'BEGIN { printf "%.17g", 713 / 560 }')"
[ $FAILED -eq 0 ] && echo "PASSED"
exit $FAILED
