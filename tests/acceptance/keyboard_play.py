# SPDX-License-Identifier: GPL-3.0-or-later
"""Scenarios of play without a held button: the keyboard alone, and click to carry.

The keyboard run Tabs to an eye in the palette, puts it on with Enter, moves it with the
arrow keys and puts it down with Enter, and checks it stands where the arrows took it and that
one Ctrl+Z takes it off; Esc during a carry and a drop off the stage leave nothing behind. The
click run starts with --click-to-carry: a click picks the eye up, it follows the pointer with
no button held, and the next click puts it down; Esc puts it back. Without the setting, a
click on the palette takes nothing along, as ever.
"""

import json
import os

import pictures
from xsession import StepFailed

# The fruit buttons come first in the focus order, then the palette as its table lists it: the
# first palette item is the blue eye; Shift+Tab from the toolbar's first button reaches the
# palette's last item, a bow tie.
FRUIT_COUNT = 10
EYE = (623, 55)
# Small arrow steps, in design pixels, and the large ones Shift gives.
SMALL_STEP = 4
LARGE_STEP = 32
# Pressed this many times with Shift, Right takes a part from the fruit beyond the stage.
STEPS_OFF_STAGE = 10
# Where the click-carried eye is put down, in design pixels.
CARRY_DROP = (300, 330)
# The focus ring's bright band.
RING_BRIGHT = (255, 214, 0)
# Rows at the foot of the stage that the ring round a toolbar button may reach into.
TOOLBAR_RING_ROWS = 12
SETTINGS_KEY = "Software\\Melvoria"


def upper_stage(game):
    left, top, width, height = game.stage
    return (left, top, width, height - TOOLBAR_RING_ROWS)


def expect_upper_same(game, name, expected, failure):
    return game.settle(name, lambda picture: pictures.same_region(expected, picture, upper_stage(game)), failure)


def changed_box(game, before, after):
    changed = pictures.changed_pixels(before, after, upper_stage(game))
    if not changed:
        raise StepFailed("nothing changed on the stage")
    return pictures.bounding_box(changed)


def keys(game, *names):
    for name in names:
        game.x.key(name)


def start_with(game, program, arguments=()):
    game.begin("start the game " + (" ".join(arguments) if arguments else "with the settings at their defaults"))
    game.x.start_game(program, arguments)
    game.wid = game.x.find_window("^FRUITS$")
    game.x.focus(game.wid)
    game.left, game.top, width, height = game.x.geometry(game.wid)
    game.check((width, height) == game.window_size, f"the window is {width}x{height}")
    game.stage = (game.left, game.top, int(592 / game.scale), int(673 / game.scale))
    game.rest()


def keyboard_play(game):
    empty = game.expect_stage("keys-empty")

    game.begin("a click on the palette without a drag takes nothing along")
    game.x.click_at(*game.to_screen(EYE))
    game.x.glide(*game.to_screen(CARRY_DROP))
    game.rest()
    expect_upper_same(game, "keys-click-without-carry", empty, "a plain click carried the eye onto the stage")

    game.begin("Tab to the eye: the focus ring shows round it")
    palette = (game.left + game.stage[2], game.top, game.window_size[0] - game.stage[2], game.stage[3])
    keys(game, *["Tab"] * (FRUIT_COUNT + 1))
    ring = game.settle("keys-eye-focused",
                       lambda picture: any(picture.pixel(x, y) == RING_BRIGHT
                                           for x in range(palette[0], palette[0] + 120)
                                           for y in range(palette[1], palette[1] + 100)),
                       "no focus ring shows round the first palette item")
    game.check(pictures.same_region(empty, ring, upper_stage(game)), "focusing the palette changed the stage")

    game.begin("Enter puts the eye on the fruit; the arrows move it; Enter puts it down")
    game.x.key("Return")
    held = game.expect_change("keys-eye-held", empty, "Enter on the eye did not put it on the fruit")
    held_box = changed_box(game, empty, held)
    keys(game, "Right", "Right", "Right", "Down", "Down", "shift+Left")
    keys(game, "Return")
    step = int(SMALL_STEP / game.scale)
    large = int(LARGE_STEP / game.scale)
    expected = (held_box[0] + 3 * step - large, held_box[1] + 2 * step)

    def moved(picture):
        box = pictures.bounding_box(pictures.changed_pixels(empty, picture, upper_stage(game)) or [(0, 0)])
        return box[:2] == expected and box[2:] == held_box[2:]

    try:
        put = game.settle("keys-eye-put", moved, "the eye is not where the arrows took it")
    except StepFailed:
        box = changed_box(game, empty, game.x.shot("keys-eye-put"))
        raise StepFailed(f"the eye stands at {box[:2]} with size {box[2:]}, not at {expected} "
                         f"with size {held_box[2:]}") from None

    game.begin("one Ctrl+Z takes the eye off again")
    game.x.key("ctrl+z")
    expect_upper_same(game, "keys-undone", empty, "one Ctrl+Z did not take the keyboard's eye off")
    game.check(not pictures.same_region(empty, put, upper_stage(game)), "the put-down eye does not show")

    game.begin("Esc during a carry puts the part back")
    # The focus went on from the part that went to the toolbar's first button.
    keys(game, "shift+Tab", "Return")
    game.expect_change("keys-bow-tie-held", empty, "Enter on the palette's last item put nothing on the fruit")
    keys(game, "Left", "Escape")
    expect_upper_same(game, "keys-put-back", empty, "Esc did not put the carried part back")

    game.begin("a part put down off the stage goes")
    keys(game, "Return")
    game.expect_change("keys-bow-tie-again", empty, "Enter on the palette's last item put nothing on the fruit")
    keys(game, *["shift+Right"] * STEPS_OFF_STAGE, "Return")
    expect_upper_same(game, "keys-dropped-off", empty, "a part put down off the stage stayed")
    game.x.key("ctrl+z")
    expect_upper_same(game, "keys-nothing-to-undo", empty, "a part put down off the stage was an undo step")


def click_to_carry(game, work):
    empty = game.expect_stage("carry-empty")

    game.begin("a click picks the eye up; it follows the pointer; the next click puts it down")
    game.x.click_at(*game.to_screen(EYE))
    game.x.glide(*game.to_screen(CARRY_DROP))
    carried = game.expect_change("carry-following", empty, "the clicked eye does not follow the pointer")
    game.x.run(["xdotool", "click", "1"])
    game.rest()
    put = game.expect_stage("carry-put")
    game.check(pictures.same_region(carried, put, upper_stage(game)), "the eye did not stay where it was clicked down")
    game.x.key("ctrl+z")
    expect_upper_same(game, "carry-undone", empty, "one Ctrl+Z did not take the carried eye off")

    game.begin("Esc during a click's carry puts the part back")
    game.x.click_at(*game.to_screen(EYE))
    game.x.glide(*game.to_screen(CARRY_DROP))
    game.expect_change("carry-following-again", empty, "the clicked eye does not follow the pointer")
    game.x.key("Escape")
    game.rest()
    expect_upper_same(game, "carry-put-back", empty, "Esc did not put the carried eye back")

    game.begin("the command line's click to carry is remembered in the settings")
    with open(os.path.join(work, "config", "Melvoria", "settings.json"), encoding="utf-8") as stored:
        key = json.load(stored)[SETTINGS_KEY]
    game.check(key.get("stnClickToCarry") == 1, f"the settings hold {key} without stnClickToCarry 1")
