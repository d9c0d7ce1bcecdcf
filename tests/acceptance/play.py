# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the whole game in a private virtual X screen, as a child and a parent would.

One scenario follows the other in the same game: parts dragged onto three fruits, a part
brought to the front, a part moved, undo and redo, fruit switches, hint balloons, save, New,
open, a damaged scene file, both bitmap exports, printing to a PDF, the window dragged by its
title strip, the Options dialog, About, Help, and Alt+F4. Every step checks what the screen
shows or what the game wrote. A failed step names itself and keeps the screenshots; a failed
check that leaves the game fit to go on is noted and the run goes on, so one run reports
every such fault.

With a last argument "fullscreen" the run is another scenario instead: the window moved, F11,
the game covering the screen at its zoom with the calm fill around it, a drag and Ctrl+Z there,
and F11 back to the window at its place. With "keyboard" and "clickcarry" the runs of keyboard_play.py. With "scale2" the game runs with two device pixels per
logical pixel (WINDOW_WIDTH and WINDOW_HEIGHT are then device pixels): its cut corner, a drag
and Ctrl+Z.

Usage: play.py GAME LAYOUT_DIR WORK_DIR SCREEN_WIDTH SCREEN_HEIGHT WINDOW_WIDTH WINDOW_HEIGHT
       [fullscreen|scale2]
Exit codes: 0 passed, 1 failed, 77 skipped (no virtual X server or a tool missing).
"""

import json
import os
import re
import shutil
import subprocess
import sys
import traceback
import zlib

import keyboard_play
import pictures
import xcursor
import xsession
from xsession import StepFailed

# The design area the layout tables are drawn for, and the room start-up leaves for panels.
DESIGN_WIDTH = 848
DESIGN_HEIGHT = 713
SCREEN_MARGIN = 40
# The stage backdrop in design pixels: what the bitmap files hold.
BACKDROP_WIDTH = 592
BACKDROP_HEIGHT = 673

APPLE, PUMPKIN, LEMON = 3, 4, 1
FRUIT_NAMES = {APPLE: "apple", PUMPKIN: "pumpkin", LEMON: "lemon"}
FRUIT_COUNT = 10
# The toolbar buttons by their command numbers.
CM_CLOSE, CM_NEW, CM_SAVE, CM_PRINT, CM_UNDO, CM_REDO = 11, 12, 14, 15, 17, 18
CM_OPEN, CM_OPTIONS, CM_HELP, CM_ABOUT = 19, 20, 21, 22
# A point this many screen pixels inside the window's corner lies in the part its shape cuts
# away; the middle of the stage (design pixels) lies inside the shape.
CORNER_PROBE = 2
STAGE_MIDDLE = (300, 300)
# Where to press on a button, from its top-left corner, in design pixels.
FRUIT_BUTTON_MIDDLE = 37
TOOL_BUTTON_MIDDLE = 18

# Palette parts by a point on their painted pixels, in design pixels: a blue eye, a big
# smile, the top hat and a red ball nose.
EYE = (623, 55)
SMILE = (647, 392)
TOP_HAT = (774, 90)
RED_NOSE = (623, 249)
# Parts whose names take more than one word: the walking stick and the pocket.
WALKING_STICK = (772, 203)
POCKET = (812, 545)
# Drop points on the stage, in design pixels. The smile lands over the lower half of the eye.
EYE_DROP = (330, 330)
SMILE_DROP = (335, 328)
HAT_DROP = (250, 300)
NOSE_DROP = (330, 360)
# A point on the title strip above the palette (design pixels), and how far the window is
# dragged by it (screen pixels).
TITLE_STRIP = (700, 12)
WINDOW_MOVE = (-40, 20)
# How far the hat is dragged on the pumpkin, in screen pixels.
HAT_MOVE = (40, 25)
# Empty sky, where no hint balloon or button hover look can show.
REST = (450, 150)

# The Options dialog's controls, in its own pixels.
OPTIONS_SOUNDS = (34, 24)
# The Sounds check box with its tick mark: left, top, width, height.
OPTIONS_SOUNDS_BOX = (24, 16, 17, 17)
OPTIONS_OK = (110, 80)
OPTIONS_CANCEL = (193, 80)
SETTINGS_KEY = "Software\\Melvoria"
# A reordering may leave a handful of pixels as they were where a part's own colour happens
# to equal what lies beneath it; more than this share means the wrong part is in front.
REORDER_TOLERANCE = 0.01
MOVE_TOLERANCE = 0.01
# A hint balloon: its frame width, how far its text may end short of the frame (the text's
# own side bearing), and what counts as a dark text pixel (the sum of its three samples).
BALLOON_FRAME = 1
BALLOON_SLACK = 6
DARK_INK_SUM = 300
# A painted dialog shows at least this many colours; an unpainted one is one flat colour.
MIN_WINDOW_COLOURS = 8
# A failed comparison after opening looks for parts moved by up to this many pixels, and
# calls it a move when nearly all part pixels match after it.
MAX_DIAGNOSED_SHIFT = 2
SHIFT_MATCH_SHARE = 0.95
PDF_ASPECT_TOLERANCE = 0.03
WHITE = (255, 255, 255)
SCENE_RECORD_BYTES = 56
SCENE_COUNT_BYTES = 4
BMP_DATA_OFFSET = 64
GAME_EXIT_TIMEOUT_S = 10.0
# How long a file dialog gets to close on the first Return.
COMPLETER_GRACE_S = 1.5


def compute_scale(width, height):
    """The display scale the game picks for a screen size."""
    scale = 1.0
    if height < DESIGN_HEIGHT / scale:
        scale = DESIGN_HEIGHT / (height - SCREEN_MARGIN)
    if width < DESIGN_WIDTH / scale:
        scale = DESIGN_WIDTH / (width - SCREEN_MARGIN)
    return scale


def read_buttons(layout_dir):
    """Button kind -> its top-left corner in design pixels, from the button table."""
    buttons = {}
    with open(os.path.join(layout_dir, "ZZXM.txt"), encoding="utf-8") as table:
        for line in table:
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            fields = line.split(",")
            buttons[int(fields[5])] = (int(fields[0]), int(fields[1]))
    return buttons


class Game:
    """The scenarios' view of the game: design coordinates in, screen checks out."""

    def __init__(self, session, layout_dir, window_size):
        self.x = session
        self.scale = compute_scale(session.width, session.height)
        self.buttons = read_buttons(layout_dir)
        self.window_size = window_size
        self.step = "start"
        self.wid = None
        self.left = self.top = 0
        self.stage = None
        self.failures = []

    def to_screen(self, point):
        return (self.left + int(point[0] / self.scale), self.top + int(point[1] / self.scale))

    def begin(self, step):
        self.step = step
        print(f"-- {step}", flush=True)

    def soft(self, check, *arguments):
        """Runs a check whose failure leaves the game fit to go on: the failure is noted, the
        run continues, and the test fails at the end."""
        try:
            return check(*arguments)
        except StepFailed as error:
            message = f"FAILED at step \"{self.step}\": {error}"
            print(message, flush=True)
            self.failures.append(message)
            return None

    def check(self, condition, message):
        if not condition:
            raise StepFailed(message)

    # ---- the pointer ------------------------------------------------------------------

    def rest(self):
        self.x.glide(*self.to_screen(REST))

    def drag(self, grab, drop):
        self.x.glide(*self.to_screen(grab))
        self.x.press()
        self.x.glide(*self.to_screen(drop))
        self.x.release()
        self.rest()

    def click_button(self, kind):
        left, top = self.buttons[kind]
        middle = FRUIT_BUTTON_MIDDLE if kind <= FRUIT_COUNT else TOOL_BUTTON_MIDDLE
        self.x.click_at(*self.to_screen((left + middle, top + middle)))
        self.rest()

    # ---- the screen -------------------------------------------------------------------

    def settle(self, name, condition, failure):
        """Screenshots until `condition` holds and the stage has stopped changing."""
        previous = None

        def settled():
            nonlocal previous
            picture = self.x.shot(name)
            ready = condition(picture) and previous is not None and pictures.same_region(
                previous, picture, self.stage)
            previous = picture
            return picture if ready else None

        return self.x.poll(settled, failure)

    def settle_window(self, name, wid, what):
        """A screenshot once the window shows a painted picture that has stopped changing."""
        previous = None

        def painted():
            nonlocal previous
            left, top, width, height = self.x.geometry(wid)
            picture = self.x.shot(name)
            region = (max(left, 0), max(top, 0), min(width, picture.width - max(left, 0)),
                      min(height, picture.height - max(top, 0)))
            ready = (previous is not None and pictures.same_region(previous, picture, region) and
                     pictures.distinct_colours(picture, region) >= MIN_WINDOW_COLOURS)
            previous = picture
            return picture if ready else None

        return self.x.poll(painted, f"the {what} window shows no picture")

    def expect_change(self, name, before, failure):
        return self.settle(name, lambda picture: not pictures.same_region(before, picture, self.stage), failure)

    def expect_same(self, name, expected, failure):
        try:
            return self.settle(name, lambda picture: pictures.same_region(expected, picture, self.stage), failure)
        except StepFailed:
            changed = pictures.changed_pixels(expected, self.x.shot(name), self.stage)
            if not changed:
                raise StepFailed(f"{failure} (the stage did not stop changing)") from None
            left, top, width, height = pictures.bounding_box(changed)
            raise StepFailed(f"{failure} ({len(changed)} pixels differ within {width}x{height} at "
                             f"{left - self.left},{top - self.top} of the window)") from None

    def expect_stage(self, name):
        """The stage once it has settled, whatever it shows."""
        return self.settle(name, lambda picture: True, "the stage never stopped changing")


# ---- scenarios ------------------------------------------------------------------------


def start(game, program, extra_env=None):
    game.begin("start the game and wait for its window")
    game.x.start_game(program, extra_env=extra_env)
    game.wid = game.x.find_window("^FRUITS$")
    game.x.focus(game.wid)
    game.left, game.top, width, height = game.x.geometry(game.wid)
    game.check((width, height) == game.window_size,
               f"the window is {width}x{height}, not {game.window_size[0]}x{game.window_size[1]}")
    game.stage = (game.left, game.top, int(BACKDROP_WIDTH / game.scale), int(BACKDROP_HEIGHT / game.scale))
    game.rest()


def cut_corner(game):
    game.begin("the window's top-left corner is cut away: the pointer there is over no game window")
    game.x.glide(game.left + CORNER_PROBE, game.top + CORNER_PROBE)
    game.check(game.x.pointer()[2] != game.wid, "the pointer in the cut top-left corner is over the game's window")
    game.x.glide(*game.to_screen(STAGE_MIDDLE))
    game.check(game.x.pointer()[2] == game.wid, "the pointer in the middle of the stage is not over the game's window")
    game.rest()


def pointer_shapes(game, layout_dir):
    game.begin("the pointer is the arrow over the bare stage and the game's grab hand over a part")
    grab_hand = xcursor.read_cur_file(os.path.join(layout_dir, "..", "cursor", "CURGRABHAND.cur"))
    game.x.glide(*game.to_screen(REST))
    game.soft(game.x.wait_cursor, lambda shape: shape.name in xcursor.ARROW_NAMES,
              "the pointer over the bare stage is not the arrow")
    game.x.glide(*game.to_screen(EYE))
    game.soft(game.x.wait_cursor, lambda shape: shape == grab_hand,
              f"the pointer over a palette part is not the game's grab hand {grab_hand}")
    game.x.glide(*game.to_screen(REST))
    game.soft(game.x.wait_cursor, lambda shape: shape.name in xcursor.ARROW_NAMES,
              "the pointer that left the part is not the arrow again")


def expect_i_beam_over_name_field(game, dialog):
    """Somewhere along the middle of the dialog's lower half, where its name field is, the
    pointer is the toolkit's I-beam: the game's own shapes stay on the game's window."""
    left, top, width, height = game.x.geometry(dialog)
    for offset in range(height - 8, height // 2, -6):
        game.x.glide(left + width // 2, top + offset)
        if game.x.cursor().name in xcursor.I_BEAM_NAMES:
            return
    raise StepFailed(f"the pointer is never the I-beam over the file dialog's name field; it is {game.x.cursor()}")


def nearest_to_middle(part, candidates):
    """Of the candidate pixels, the one nearest the middle of a part's pixels: a press there
    lands well inside the part."""
    middle_x = sum(x for x, _ in part) / len(part)
    middle_y = sum(y for _, y in part) / len(part)
    return min(candidates, key=lambda p: (p[0] - middle_x) ** 2 + (p[1] - middle_y) ** 2)


def dress_apple(game, shots):
    game.begin("drag an eye and a smile onto the apple")
    empty = game.expect_stage("apple-empty")
    game.drag(EYE, EYE_DROP)
    eye = game.expect_change("apple-eye", empty, "the eye dragged from the palette does not show on the apple")
    game.drag(SMILE, SMILE_DROP)
    smile = game.expect_change("apple-eye-smile", eye, "the smile dragged onto the apple does not show")

    game.begin("press on the eye behind the smile: it comes to the front")
    eye_pixels = set(pictures.changed_pixels(empty, eye, game.stage))
    smile_pixels = set(pictures.changed_pixels(eye, smile, game.stage))
    hidden = eye_pixels & smile_pixels
    visible = eye_pixels - smile_pixels
    game.check(hidden, "the smile does not cover the eye: the reorder cannot be seen")
    game.check(visible, "the smile hides the eye completely")
    grab_x, grab_y = nearest_to_middle(eye_pixels, visible)
    game.x.glide(grab_x, grab_y)
    game.x.press()
    game.x.release()
    game.rest()
    front = game.expect_change("apple-eye-in-front", smile, "pressing on the eye did not bring it to the front")
    wrong = [p for p in hidden if front.pixel(*p) != eye.pixel(*p)]
    game.check(len(wrong) <= REORDER_TOLERANCE * len(hidden),
               f"{len(wrong)} of {len(hidden)} pixels where the parts overlap do not show the eye in front")
    moved = [p for p in smile_pixels - eye_pixels if front.pixel(*p) != smile.pixel(*p)]
    game.check(not moved, f"bringing the eye to the front changed {len(moved)} pixels of the smile elsewhere")

    game.begin("undo and redo on the apple with Ctrl+Z and Ctrl+Y")
    steps = [("ctrl+z", smile, "Ctrl+Z did not put the eye back behind the smile"),
             ("ctrl+z", eye, "the second Ctrl+Z did not take the smile away"),
             ("ctrl+z", empty, "the third Ctrl+Z did not take the eye away"),
             ("ctrl+y", eye, "Ctrl+Y did not bring the eye back"),
             ("ctrl+y", smile, "the second Ctrl+Y did not bring the smile back"),
             ("ctrl+y", front, "the third Ctrl+Y did not bring the eye to the front again")]
    for number, (key, expected, failure) in enumerate(steps, 1):
        game.x.key(key)
        game.expect_same(f"apple-{key}-{number}", expected, failure)
    shots[APPLE] = (empty, front)


def dress_pumpkin(game, shots):
    game.begin("switch to the pumpkin and put the top hat on it")
    game.click_button(PUMPKIN)
    empty = game.expect_change("pumpkin-empty", shots[APPLE][1], "the pumpkin button did not switch the fruit")
    game.drag(TOP_HAT, HAT_DROP)
    hat = game.expect_change("pumpkin-hat", empty, "the top hat does not show on the pumpkin")

    game.begin("undo and redo on the pumpkin with the toolbar buttons")
    game.click_button(CM_UNDO)
    game.expect_same("pumpkin-undone", empty, "the Undo button did not take the hat away")
    game.click_button(CM_REDO)
    game.expect_same("pumpkin-redone", hat, "the Redo button did not bring the hat back")
    # With nothing left to redo, the Redo button does nothing.
    game.click_button(CM_REDO)
    game.expect_same("pumpkin-redo-again", hat, "a Redo with nothing to redo changed the pumpkin")

    game.begin("move the hat about on the pumpkin, then undo the move")
    hat_pixels = pictures.changed_pixels(empty, hat, game.stage)
    grab = nearest_to_middle(hat_pixels, hat_pixels)
    game.x.glide(*grab)
    game.x.press()
    game.x.glide(grab[0] + HAT_MOVE[0], grab[1] + HAT_MOVE[1])
    game.x.release()
    game.rest()
    moved = game.expect_change("pumpkin-hat-moved", hat, "dragging the hat on the pumpkin did not move it")
    # Where the hat now stands it shows its own pixels; where it stood, the pumpkin shows again.
    wrong = [(x, y) for x, y in hat_pixels if moved.pixel(x + HAT_MOVE[0], y + HAT_MOVE[1]) != hat.pixel(x, y)]
    game.check(len(wrong) <= MOVE_TOLERANCE * len(hat_pixels),
               f"{len(wrong)} of the hat's {len(hat_pixels)} pixels are not where the drag took them")
    shifted = {(x + HAT_MOVE[0], y + HAT_MOVE[1]) for x, y in hat_pixels}
    left_behind = [p for p in hat_pixels if p not in shifted and moved.pixel(*p) != empty.pixel(*p)]
    game.check(not left_behind, f"{len(left_behind)} pixels of the hat stay behind where it stood")
    game.x.key("ctrl+z")
    game.expect_same("pumpkin-move-undone", hat, "Ctrl+Z did not put the hat back where it stood")
    shots[PUMPKIN] = (empty, hat)


def dress_lemon(game, shots):
    game.begin("switch to the lemon and give it a red nose")
    game.click_button(LEMON)
    empty = game.expect_change("lemon-empty", shots[PUMPKIN][1], "the lemon button did not switch the fruit")
    game.drag(RED_NOSE, NOSE_DROP)
    nose = game.expect_change("lemon-nose", empty, "the red nose does not show on the lemon")

    game.begin("undo and redo on the lemon")
    game.x.key("ctrl+z")
    game.expect_same("lemon-undone", empty, "Ctrl+Z did not take the nose off the lemon")
    game.x.key("ctrl+y")
    game.expect_same("lemon-redone", nose, "Ctrl+Y did not put the nose back on the lemon")
    shots[LEMON] = (empty, nose)


def switch_back_and_forth(game, shots):
    game.begin("switch fruits back and forth: each keeps its own parts")
    for fruit in (APPLE, LEMON, PUMPKIN, APPLE, PUMPKIN, LEMON, APPLE):
        game.click_button(fruit)
        name = FRUIT_NAMES[fruit]
        game.expect_same(f"switch-to-{name}", shots[fruit][1], f"the {name} does not show its own parts again")


def confirm_with_return(game, dialog, what):
    """Presses Return in a dialog whose file name was just typed, and waits for it to close."""
    game.x.key("Return")
    try:
        game.x.wait_window_gone(dialog, what, COMPLETER_GRACE_S)
    except StepFailed:
        # The name field's completion list may have taken the first Return for itself.
        if dialog in game.x.visible_windows():
            game.x.key("Return")
        game.x.wait_window_gone(dialog, what)


def file_dialog(game, command, path, filter_downs=0, refocus=True, check_cursor=False):
    """Runs Save or Open through the toolkit's file dialog: a filter (its position in the list,
    from 0) and a typed path; with `check_cursor`, first the I-beam over its name field."""
    known = game.x.visible_windows()
    game.click_button(command)
    dialog = game.x.wait_new_window(known, "the file dialog")
    # Keys typed before the dialog is up would go nowhere.
    game.settle_window("file-dialog-" + os.path.basename(path), dialog, "file dialog")
    if check_cursor:
        game.soft(expect_i_beam_over_name_field, game, dialog)
    game.x.focus(dialog)
    if filter_downs:
        # From the name field one Tab reaches the file type list; Home picks the first type
        # (the dialog keeps the last one chosen) and Down the next.
        game.x.key("Tab")
        game.x.key("Home")
        for _ in range(filter_downs):
            game.x.key("Down")
        game.x.key("shift+Tab")
    game.x.key("ctrl+a")
    game.x.type_text(path)
    confirm_with_return(game, dialog, "the file dialog")
    if refocus:
        game.x.focus(game.wid)


def scene_counts(path):
    """The number of parts in each of the ten blocks of a scene file."""
    with open(path, "rb") as file:
        content = zlib.decompress(file.read())
    counts = []
    at = 0
    for _ in range(FRUIT_COUNT):
        count = int.from_bytes(content[at:at + SCENE_COUNT_BYTES], "little", signed=True)
        counts.append(count)
        at += SCENE_COUNT_BYTES + max(count, 0) * SCENE_RECORD_BYTES
    if at != len(content):
        raise StepFailed(f"the scene file holds {len(content) - at} bytes after its ten blocks")
    return counts


def wait_for_file(game, path, failure):
    """Waits until the file exists and its size has stopped growing."""
    sizes = []

    def written():
        sizes.append(os.path.getsize(path) if os.path.exists(path) else -1)
        return len(sizes) >= 2 and sizes[-1] > 0 and sizes[-1] == sizes[-2]

    game.x.poll(written, failure, xsession.WINDOW_TIMEOUT_S)


def part_shift(empty, expected, seen, region):
    """The (dx, dy) by which the parts in `seen` stand moved from where `expected` has them, or
    None when no small move explains the difference."""
    parts = pictures.changed_pixels(empty, expected, region)
    for dy in range(-MAX_DIAGNOSED_SHIFT, MAX_DIAGNOSED_SHIFT + 1):
        for dx in range(-MAX_DIAGNOSED_SHIFT, MAX_DIAGNOSED_SHIFT + 1):
            inside = [(x, y) for x, y in parts if 0 <= x + dx < seen.width and 0 <= y + dy < seen.height]
            matching = sum(1 for x, y in inside if seen.pixel(x + dx, y + dy) == expected.pixel(x, y))
            if (dx, dy) != (0, 0) and inside and matching >= SHIFT_MATCH_SHARE * len(parts):
                return dx, dy
    return None


def expect_as_saved(game, name, fruit_shots, what):
    """The stage is pixel for pixel as it was saved; a failure says whether the parts moved."""
    empty, expected = fruit_shots
    try:
        game.expect_same(name, expected, f"{what} is not as it was saved")
    except StepFailed as error:
        shift = part_shift(empty, expected, game.x.shot(name), game.stage)
        if shift is None:
            raise
        raise StepFailed(f"{error}: the parts came back moved by {shift[0]},{shift[1]} pixels") from None


def save_new_open(game, shots, work):
    game.begin("save the three dressed fruits as a scene file")
    scene = os.path.join(work, "dressed.mvs")
    file_dialog(game, CM_SAVE, scene, check_cursor=True)
    wait_for_file(game, scene, "the scene file was not written")
    counts = scene_counts(scene)
    expected = [0] * FRUIT_COUNT
    expected[APPLE - 1], expected[PUMPKIN - 1], expected[LEMON - 1] = 2, 1, 1
    game.check(counts == expected, f"the scene file holds {counts} parts per fruit, not {expected}")

    game.begin("New takes every part off the apple, and there is nothing to undo")
    game.x.key("ctrl+n")
    game.expect_same("apple-new", shots[APPLE][0], "New did not clear the apple")
    game.x.key("ctrl+z")
    game.expect_same("apple-new-undo", shots[APPLE][0], "Ctrl+Z after New brought parts back")

    game.begin("open the scene file: the stage is as it was when saved")
    file_dialog(game, CM_OPEN, scene)
    game.soft(expect_as_saved, game, "apple-opened", shots[APPLE], "right after opening, the apple")
    for fruit in (PUMPKIN, LEMON, APPLE):
        game.click_button(fruit)
        name = FRUIT_NAMES[fruit]
        game.soft(expect_as_saved, game, f"opened-{name}", shots[fruit], f"after opening, the {name}")


def open_damaged_file(game, work):
    game.begin("open a damaged scene file: an error shows and the fruits stay as they were")
    whole = os.path.join(work, "dressed.mvs")
    damaged = os.path.join(work, "damaged.mvs")
    with open(whole, "rb") as source, open(damaged, "wb") as target:
        content = source.read()
        target.write(content[:len(content) // 2])
    apple = game.expect_stage("apple-before-damaged-file")
    game.click_button(PUMPKIN)
    pumpkin = game.expect_change("pumpkin-before-damaged-file", apple, "the pumpkin button did not switch the fruit")
    game.click_button(APPLE)
    game.expect_same("apple-before-damaged-file", apple, "the apple button did not switch back")
    known = game.x.visible_windows()
    file_dialog(game, CM_OPEN, damaged, refocus=False)
    error = game.x.wait_new_window(known, "the error message", minimum=(1, 1))
    name = game.x.window_name(error)
    game.check(name.startswith("Error"), f"the message about the damaged file is titled {name!r}, not Error")
    game.settle_window("damaged-file-message", error, "error message")
    game.x.focus(error)
    game.x.key("Return")
    game.x.wait_window_gone(error, "the error message")
    game.x.focus(game.wid)
    game.check(game.x.game_exit_code(0) is None, "the damaged scene file ended the game")
    game.expect_same("apple-after-damaged-file", apple, "the damaged scene file changed the apple")
    game.click_button(PUMPKIN)
    game.expect_same("pumpkin-after-damaged-file", pumpkin, "the damaged scene file changed the pumpkin")
    game.click_button(APPLE)


def mean_difference(first, second, region):
    """Mean absolute difference per colour sample of two pictures of the same size, in region."""
    left, top, width, height = region
    total = 0
    for y in range(top, top + height):
        a = first.row(y, left, width)
        b = second.row(y, left, width)
        total += sum(abs(p - q) for p, q in zip(a, b))
    return total / (width * height * 3)


def stage_picture(game, screenshot):
    """The stage part of a screenshot, as a picture of its own."""
    left, top, width, height = game.stage
    rows = b"".join(screenshot.row(y, left, width) for y in range(top, top + height))
    return pictures.Picture(width, height, rows)


def check_bmp(game, path, what):
    wait_for_file(game, path, f"the {what} bitmap was not written")
    header, picture = pictures.read_bmp(path)
    width, height = game.stage[2], game.stage[3]
    game.check((header.width, abs(header.height)) == (width, height),
               f"the {what} bitmap is {header.width}x{abs(header.height)}, not {width}x{height}")
    game.check((header.bit_count, header.compression, header.planes) == (24, 0, 1),
               f"the {what} bitmap is not an uncompressed 24-bit bitmap")
    game.check(header.data_offset == BMP_DATA_OFFSET,
               f"the {what} bitmap's pixels start at {header.data_offset}, not {BMP_DATA_OFFSET}")
    needed = header.data_offset + header.row_bytes() * abs(header.height)
    game.check(header.actual_size >= needed, f"the {what} bitmap is {header.actual_size} bytes, short of {needed}")
    game.check(header.file_size == header.actual_size,
               f"the {what} bitmap's header gives {header.file_size} bytes, the file has {header.actual_size}")
    return picture


def export_bitmaps(game, shots, work):
    game.begin("save the whole picture as a bitmap")
    whole_path = os.path.join(work, "whole.bmp")
    file_dialog(game, CM_SAVE, whole_path, filter_downs=1)
    whole = check_bmp(game, whole_path, "whole-picture")
    empty, dressed = (stage_picture(game, shot) for shot in shots[APPLE])
    parts = pictures.bounding_box(pictures.changed_pixels(empty, dressed, (0, 0, empty.width, empty.height)))
    # The file is softened, so it is not pixel-exact; it must still look like the dressed apple.
    game.check(mean_difference(whole, dressed, parts) < mean_difference(whole, empty, parts),
               "the whole-picture bitmap does not show the parts on the apple")
    # White where the window's shape cuts the stage away, as on screen; the backdrop inside it.
    game.check(whole.pixel(0, 0) == WHITE, "the whole-picture bitmap shows the corner the window's shape hides")
    game.check(whole.pixel(whole.width // 2, whole.height // 10) != WHITE, "the whole-picture bitmap has no backdrop")

    game.begin("save the fruit alone as a bitmap")
    fruit_path = os.path.join(work, "fruit.bmp")
    file_dialog(game, CM_SAVE, fruit_path, filter_downs=2)
    fruit = check_bmp(game, fruit_path, "fruit-only")
    game.check(fruit.pixel(1, 1) == WHITE, "the fruit-only bitmap has something other than white in its corner")
    game.check(mean_difference(fruit, dressed, parts) < mean_difference(fruit, empty, parts),
               "the fruit-only bitmap does not show the parts on the apple")

    game.begin("save the whole picture as PNG")
    png_path = os.path.join(work, "whole.png")
    file_dialog(game, CM_SAVE, os.path.join(work, "whole"), filter_downs=3)
    wait_for_file(game, png_path, "the PNG picture was not written")
    game.check(read_png(png_path).data == whole.data, "the PNG picture has other pixels than the whole-picture bitmap")
    return whole


def read_png(path):
    """A PNG file's pixels, decoded by ImageMagick."""
    decoded = path[:-4] + ".ppm"
    subprocess.run(["convert", path, "ppm:" + decoded], check=True)
    return pictures.read_ppm(decoded)


def copy_to_clipboard(game, work, whole):
    game.begin("copy the picture with Ctrl+C and paste it with a clipboard client")
    if shutil.which("xclip") is None:
        print("!! STEP SKIPPED: xclip is not installed, the clipboard is not checked", flush=True)
        return
    game.x.focus(game.wid)
    game.x.key("ctrl+c")
    copied = os.path.join(work, "clipboard.png")

    def pasted():
        result = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=game.x.env,
                                capture_output=True, timeout=10, check=False)
        if result.returncode != 0 or not result.stdout.startswith(b"\x89PNG"):
            return None
        with open(copied, "wb") as file:
            file.write(result.stdout)
        return True

    game.x.poll(pasted, "after Ctrl+C the clipboard offers no PNG picture")
    picture = read_png(copied)
    game.check((picture.width, picture.height) == (whole.width, whole.height),
               f"the pasted picture is {picture.width}x{picture.height}, not {whole.width}x{whole.height}")
    game.check(picture.data == whole.data, "the pasted picture is not the whole picture as Save writes it")


def print_to_pdf(game, work):
    game.begin("print the picture to a PDF file")
    for tool in ("pdfinfo", "pdftoppm"):
        if shutil.which(tool) is None:
            print(f"!! STEP SKIPPED: {tool} is not installed, printing is not checked", flush=True)
            return
    pdf = os.path.join(work, "printed.pdf")
    known = game.x.visible_windows()
    game.click_button(CM_PRINT)
    dialog = game.x.wait_new_window(known, "the print dialog")
    game.settle_window("print-dialog", dialog, "print dialog")
    game.x.focus(dialog)
    # Alt+F jumps to the output file field of the PDF printer.
    game.x.key("alt+f")
    game.x.key("ctrl+a")
    game.x.type_text(pdf)
    confirm_with_return(game, dialog, "the print dialog")
    wait_for_file(game, pdf, "no PDF was printed")
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    pages = re.search(r"^Pages:\s+(\d+)$", info, re.MULTILINE)
    game.check(pages and pages.group(1) == "1", f"the PDF is not one page:\n{info}")
    page = os.path.join(work, "printed-page")
    subprocess.run(["pdftoppm", "-r", "20", "-singlefile", pdf, page], check=True)
    rendered = pictures.read_ppm(page + ".ppm")
    inked = [(x, y) for y in range(rendered.height) for x in range(rendered.width)
             if rendered.pixel(x, y) != WHITE]
    game.check(inked, "the printed page is blank")
    _, _, width, height = pictures.bounding_box(inked)
    aspect = width / height
    wanted = BACKDROP_WIDTH / BACKDROP_HEIGHT
    game.check(abs(aspect - wanted) < PDF_ASPECT_TOLERANCE * wanted,
               f"the printed picture is {width}x{height} at 20 dpi, not in the stage's proportions")
    os.remove(page + ".ppm")
    game.x.focus(game.wid)


def drag_window(game):
    game.begin("drag the window by its title strip: it follows the pointer and looks the same")
    before = game.expect_stage("before-window-drag")
    old_left, old_top = game.left, game.top
    game.x.glide(*game.to_screen(TITLE_STRIP))
    game.x.press()
    start_x, start_y = game.to_screen(TITLE_STRIP)
    game.x.glide(start_x + WINDOW_MOVE[0], start_y + WINDOW_MOVE[1])
    game.x.release()
    wanted = (old_left + WINDOW_MOVE[0], old_top + WINDOW_MOVE[1])
    game.x.poll(lambda: game.x.geometry(game.wid)[:2] == wanted,
                f"the window did not move from {old_left},{old_top} to {wanted[0]},{wanted[1]}")
    game.left, game.top = wanted
    game.stage = (game.left, game.top, game.stage[2], game.stage[3])
    game.rest()
    width, height = game.stage[2], game.stage[3]

    def same_stage(picture):
        return all(before.row(old_top + y, old_left, width) == picture.row(game.top + y, game.left, width)
                   for y in range(height))

    game.settle("after-window-drag", same_stage, "the stage looks different after the window moved")


def read_settings(work):
    with open(os.path.join(work, "config", "Melvoria", "settings.json"), encoding="utf-8") as file:
        return json.load(file)[SETTINGS_KEY]


def options_dialog(game, name, clicks, finish):
    """Opens Options, clicks its controls and closes it; returns how its Sounds box looked."""
    known = game.x.visible_windows()
    game.click_button(CM_OPTIONS)
    dialog = game.x.wait_new_window(known, "the Options dialog")
    left, top, _, _ = game.x.geometry(dialog)
    box = (left + OPTIONS_SOUNDS_BOX[0], top + OPTIONS_SOUNDS_BOX[1], OPTIONS_SOUNDS_BOX[2], OPTIONS_SOUNDS_BOX[3])
    shown = game.settle_window(name, dialog, "Options")
    for point in clicks:
        game.x.click_at(left + point[0], top + point[1])
    game.x.click_at(left + finish[0], top + finish[1])
    game.x.wait_window_gone(dialog, "the Options dialog")
    game.rest()
    return shown, box


def sounds_on_and_off(game, work):
    game.begin("open Options, untick Sounds and cancel: nothing changes")
    before = read_settings(work)
    game.check(before.get("stnPlaySounds") == 1, f"sounds are not on at first: {before}")
    ticked, box = options_dialog(game, "options-cancel", [OPTIONS_SOUNDS], OPTIONS_CANCEL)
    game.check(read_settings(work) == before, f"Cancel changed the settings to {read_settings(work)}")

    game.begin("turn sounds off in Options")
    still_ticked, _ = options_dialog(game, "options-sounds-off", [OPTIONS_SOUNDS], OPTIONS_OK)
    game.check(pictures.same_region(ticked, still_ticked, box), "after Cancel, Options no longer shows Sounds ticked")
    after = read_settings(work)
    game.check(after.get("stnPlaySounds") == 0, f"sounds are still on after OK: {after}")
    game.check(after.get("stnShowHints") == before.get("stnShowHints"), f"turning sounds off changed hints: {after}")

    game.begin("turn sounds back on in Options")
    unticked, _ = options_dialog(game, "options-sounds-on", [OPTIONS_SOUNDS], OPTIONS_OK)
    game.check(not pictures.same_region(ticked, unticked, box), "with sounds off, Options still shows Sounds ticked")
    game.check(read_settings(work) == before, f"the settings are not back as before: {read_settings(work)}")


def check_dialog_picture(game, wid, what):
    _, _, width, height = game.x.geometry(wid)
    game.check(width >= xsession.MIN_DIALOG_WIDTH and height >= xsession.MIN_DIALOG_HEIGHT,
               f"the {what} window is only {width}x{height}")
    game.settle_window(what.replace(" ", "-"), wid, what)


def about_and_help(game):
    game.begin("open About and close it again")
    known = game.x.visible_windows()
    game.click_button(CM_ABOUT)
    about = game.x.wait_new_window(known, "the About dialog")
    check_dialog_picture(game, about, "About dialog")
    game.x.focus(about)
    game.x.key("Escape")
    game.x.wait_window_gone(about, "the About dialog")

    game.begin("open Help from its button: the help viewer shows its contents")
    game.x.focus(game.wid)
    game.click_button(CM_HELP)
    viewer = game.x.find_window("Pippavanta Help")
    check_dialog_picture(game, viewer, "help viewer")
    return viewer


def close_with_alt_f4(game, viewer):
    game.begin("close the help viewer with Alt+F4: the game plays on")
    # Alt+F4 is the window manager's key; without one it reaches no window at all.
    if not game.x.start_window_manager(game.wid):
        print("!! STEP SKIPPED: no window manager (openbox) is installed, so Alt+F4 cannot be tried; "
              "closing with the Close button instead, with the help viewer still open", flush=True)
        game.x.focus(game.wid)
        game.click_button(CM_CLOSE)
        expect_exit(game, "the Close button")
        return
    game.x.activate(viewer)
    game.x.key("alt+F4")
    game.x.wait_window_gone(viewer, "the help viewer (after Alt+F4)")
    game.check(game.x.game_exit_code(0) is None, "closing the help viewer ended the game")
    game.check(game.wid in game.x.visible_windows(), "closing the help viewer closed the game's window")

    game.begin("close the game with Alt+F4 while the help viewer is open: the program ends")
    game.x.activate(game.wid)
    game.x.key("F1")
    viewer = game.x.find_window("Pippavanta Help")
    game.x.activate(game.wid)
    game.x.key("alt+F4")
    game.soft(expect_exit, game, "Alt+F4 on the game's window")
    if game.x.game_exit_code(0) is None and viewer in game.x.visible_windows():
        game.begin("the game's window is gone but the help viewer is left: close it with Alt+F4 too")
        game.x.activate(viewer)
        game.x.key("alt+F4")
        expect_exit(game, "Alt+F4 on the help viewer left behind")


def expect_exit(game, how):
    code = game.x.game_exit_code(GAME_EXIT_TIMEOUT_S)
    if code is None:
        left = [game.x.window_name(wid) for wid in game.x.visible_windows()]
        raise StepFailed(f"the game is still running {GAME_EXIT_TIMEOUT_S:.0f} s after {how}; "
                         f"its windows still shown: {left or 'none'}")
    game.check(code == 0, f"the game ended with exit code {code} after {how}, not 0")


def balloon_ink_right(picture, region):
    """The rightmost column, counted from the region's left, that holds dark text pixels inside
    the balloon's one-pixel frame; -1 when there are none."""
    left, top, width, height = region
    rightmost = -1
    for y in range(top + BALLOON_FRAME, top + height - BALLOON_FRAME):
        for x in range(left + BALLOON_FRAME, left + width - BALLOON_FRAME):
            if sum(picture.pixel(x, y)) < DARK_INK_SUM:
                rightmost = max(rightmost, x - left)
    return rightmost


def check_balloon(game, what, point):
    known = game.x.visible_windows()
    game.x.glide(*game.to_screen(point))
    balloon = game.x.wait_new_window(known, f"the hint balloon of the {what}", xsession.SCREEN_TIMEOUT_S, (1, 1))
    left, top, width, height = game.x.geometry(balloon)
    # The balloon stands at a fixed place below the pointer, even where that is partly off the
    # screen; only its visible part is looked at.
    shot = game.settle_window(f"hint-{what.replace(' ', '-')}", balloon, f"{what} hint balloon")
    visible = (max(left, 0), max(top, 0), min(left + width, game.x.width) - max(left, 0),
               min(top + height, game.x.height) - max(top, 0))
    # The balloon is made as wide as its text on one line, so the text must reach its right side.
    ink = balloon_ink_right(shot, visible)
    game.soft(game.check, ink >= visible[2] - BALLOON_FRAME - BALLOON_SLACK,
              f"the hint balloon of the {what} ({width}x{height}) shows its text only up to column {ink}: "
              "the rest of the text is cut off")
    game.rest()
    game.soft(game.x.wait_window_gone, balloon, f"the hint balloon of the {what}", xsession.SCREEN_TIMEOUT_S)


def hint_balloons(game):
    game.begin("rest the pointer on buttons and parts: each shows its whole name in a balloon")
    save_left, save_top = game.buttons[CM_SAVE]
    lemon_left, lemon_top = game.buttons[LEMON]
    for what, point in (("lemon button", (lemon_left + FRUIT_BUTTON_MIDDLE, lemon_top + FRUIT_BUTTON_MIDDLE)),
                        ("Save button", (save_left + TOOL_BUTTON_MIDDLE, save_top + TOOL_BUTTON_MIDDLE)),
                        ("walking stick", WALKING_STICK), ("pocket", POCKET)):
        check_balloon(game, what, point)


FULL_SCREEN_FILL = (214, 238, 247)
WINDOW_PLACE = (23, 17)


def full_screen_zoom(game):
    """The scale of the design area full screen and where it starts on the screen."""
    scale = max(DESIGN_WIDTH / game.x.width, DESIGN_HEIGHT / game.x.height)
    width = int(DESIGN_WIDTH / scale)
    height = int(BACKDROP_HEIGHT / scale) + int(40 / scale)
    return scale, (game.x.width - width) // 2, (game.x.height - height) // 2


def drag_and_undo(game, name):
    empty = game.expect_stage(f"{name}-empty")
    game.drag(EYE, EYE_DROP)
    game.expect_change(f"{name}-eye", empty, "the eye dragged from the palette does not show on the apple")
    game.x.key("ctrl+z")
    game.expect_same(f"{name}-undone", empty, "Ctrl+Z did not take the eye away again")


def full_screen_and_back(game):
    game.begin("move the window, then F11: the game covers the screen")
    game.x.run(["xdotool", "windowmove", str(game.wid), str(WINDOW_PLACE[0]), str(WINDOW_PLACE[1])])
    game.x.poll(lambda: game.x.geometry(game.wid)[:2] == WINDOW_PLACE, "the window did not move")
    game.x.focus(game.wid)
    game.x.key("F11")
    whole = (0, 0, game.x.width, game.x.height)
    game.x.poll(lambda: tuple(game.x.geometry(game.wid)) == whole,
                f"after F11 the window does not cover the {game.x.width}x{game.x.height} screen")
    game.x.focus(game.wid)
    windowed_scale = game.scale
    game.scale, game.left, game.top = full_screen_zoom(game)
    game.stage = (game.left, game.top, int(BACKDROP_WIDTH / game.scale), int(BACKDROP_HEIGHT / game.scale))
    game.rest()

    game.begin("full screen: the calm fill around the design area and in the cut corner")
    picture = game.expect_stage("full-screen")
    probes = [(game.left + CORNER_PROBE, game.top + CORNER_PROBE), (game.x.width - 1, game.x.height - 1)]
    if game.left > 0:
        probes.append((game.left // 2, game.x.height // 2))
    if game.top > 0:
        probes.append((game.x.width // 2, game.top // 2))
    for point in probes:
        game.check(picture.pixel(*point) == FULL_SCREEN_FILL,
                   f"the screen at {point} shows {picture.pixel(*point)}, not the calm fill")
    middle = game.to_screen(STAGE_MIDDLE)
    game.check(picture.pixel(*middle) != FULL_SCREEN_FILL, "the stage does not show in full screen")
    game.x.shot("full-screen-kept")

    game.begin("full screen: a drag onto the apple and Ctrl+Z")
    drag_and_undo(game, "full-screen")

    game.begin("F11 again: the window comes back at its place and size")
    game.x.key("F11")
    wanted = (*WINDOW_PLACE, *game.window_size)
    game.x.poll(lambda: tuple(game.x.geometry(game.wid)) == wanted,
                f"after the second F11 the window is at {game.x.geometry(game.wid)}, not {wanted}")
    game.scale = windowed_scale
    game.left, game.top = WINDOW_PLACE
    game.stage = (game.left, game.top, int(BACKDROP_WIDTH / game.scale), int(BACKDROP_HEIGHT / game.scale))
    game.x.focus(game.wid)
    game.rest()
    drag_and_undo(game, "window-again")


def dense_screen(game):
    game.begin("two device pixels per pixel: a drag onto the apple and Ctrl+Z")
    game.x.shot("dense-screen-kept")
    drag_and_undo(game, "dense")


def main(argv):
    program, layout_dir, work = argv[1], argv[2], os.path.abspath(argv[3])
    screen = (int(argv[4]), int(argv[5]))
    window_size = (int(argv[6]), int(argv[7]))
    scenario = argv[8] if len(argv) > 8 else "whole-game"
    missing = xsession.missing_tools()
    if missing:
        print(f"SKIPPED: {', '.join(missing)} not installed")
        return xsession.SKIP
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    session = xsession.XSession(work, *screen)
    game = Game(session, layout_dir, window_size)
    shots = {}
    try:
        session.start_server()
        if scenario == "scale2":
            game.scale = compute_scale(screen[0] // 2, screen[1] // 2) / 2
            start(game, program, {"QT_SCALE_FACTOR": "2"})
            cut_corner(game)
            dense_screen(game)
        elif scenario == "keyboard":
            keyboard_play.start_with(game, program)
            keyboard_play.keyboard_play(game)
        elif scenario == "clickcarry":
            keyboard_play.start_with(game, program, ["--click-to-carry"])
            keyboard_play.click_to_carry(game, work)
        elif scenario == "fullscreen":
            start(game, program)
            cut_corner(game)
            full_screen_and_back(game)
        else:
            start(game, program)
            cut_corner(game)
            pointer_shapes(game, layout_dir)
            dress_apple(game, shots)
            dress_pumpkin(game, shots)
            dress_lemon(game, shots)
            switch_back_and_forth(game, shots)
            hint_balloons(game)
            save_new_open(game, shots, work)
            open_damaged_file(game, work)
            whole = export_bitmaps(game, shots, work)
            copy_to_clipboard(game, work, whole)
            print_to_pdf(game, work)
            drag_window(game)
            sounds_on_and_off(game, work)
            viewer = about_and_help(game)
            close_with_alt_f4(game, viewer)
    except xsession.Skipped as reason:
        print(f"SKIPPED: {reason}")
        return xsession.SKIP
    # Anything else going wrong (a tool failing, a damaged file the game wrote) is a failed step
    # as well: its screenshots are kept all the same.
    except Exception as error:  # pylint: disable=broad-except
        try:
            session.shot("at-failure")
        except (StepFailed, subprocess.SubprocessError, OSError):
            pass
        message = f"FAILED at step \"{game.step}\": {error}"
        print(message)
        game.failures.append(message + " (the run stopped here)")
        if not isinstance(error, StepFailed):
            traceback.print_exc()
        if session.game is not None and session.game.poll() is not None:
            print(f"the game had ended with exit code {session.game.returncode}; its output:")
            with open(os.path.join(work, "game.log"), encoding="utf-8", errors="replace") as log:
                print(log.read()[-4000:])
    finally:
        session.stop()
    if game.failures:
        session.keep_shots_as_png()
        print("\n".join(["", f"{len(game.failures)} step(s) failed:", *game.failures]))
        print(f"screenshots and the game's output are in {work}")
        return 1
    # PIPPA_KEEP_SHOTS=1 keeps the screenshots of a passed run too, for looking at them.
    if os.environ.get("PIPPA_KEEP_SHOTS"):
        session.keep_shots_as_png()
    else:
        session.drop_shots()
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
