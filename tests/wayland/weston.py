# SPDX-License-Identifier: GPL-3.0-or-later
"""The game on Qt's Wayland platform under a real compositor that the run starts itself.

weston.py GAME WORK SCENARIO
  windowed    headless Weston, no X server and no platform named: the game takes Wayland itself,
              its first frame shows the desktop where the shape cuts the stage away and none of
              the key red
  fullscreen  headless Weston, --fullscreen: the game covers the whole output
  scale2      headless Weston at output scale 2: the first frame is composed at device resolution
  seat        Weston in a private X server (the headless backend has no seat, and so no
              clipboard and no input), with real keys and pointer: Ctrl+C puts the stage picture
              on the clipboard, read back with wl-paste; the title strip moves the window through
              the compositor; F11 fills the output and F11 again brings the window back
  clickthrough  the same Weston with weston-clickdot behind the game: the window behind shows
              through the cut-away corner, and a click there reaches it (it comes to the front)

Screenshots and the logs stay in WORK. A machine where Weston cannot start skips the run (77).
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "acceptance"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pictures  # noqa: E402
import polling  # noqa: E402
from virtual_display import DisplayUnavailable, VirtualDisplay, stop_process  # noqa: E402

SKIP = 77
START_TIMEOUT_S = 20.0
POLL_INTERVAL_S = 0.1

# The desktop behind the game: one plain colour, no panel.
DESKTOP = (0x20, 0x40, 0x60)
WESTON_CONFIG = """[core]
idle-time=0
[shell]
background-color=0xff204060
panel-position=none
"""
# The stage's transparent colour, which must never reach the screen.
KEY_RED = bytes((0xF5, 0x00, 0x00))
# The window at the design scale, and at output scale 2 on a 1280 x 800 output.
WINDOW_SIZE = (848, 713)
SCALED_WINDOW_SIZE = (1696, 1426)
STAGE_SIZE = (592, 673)
# The title strip's place in the window: the top of the palette column.
TITLE_STRIP = (720, 10)
# weston-clickdot's title bar lies this far below the top of its shadow.
CLICKDOT_TITLE_BELOW_TOP = 26


class Skipped(Exception):
    pass


class Failed(Exception):
    pass


def poll(condition, what, timeout=START_TIMEOUT_S):
    return polling.poll(condition, what, timeout, POLL_INTERVAL_S, Failed)


# Where the compositor draws a pointer, a run this short across a row is the pointer, not a window.
POINTER_WIDTH = 24


def window_rect(picture, pointer_shown=False):
    """The bounding rectangle (left, top, width, height) of everything that is not the desktop,
    leaving out the pointer where one is drawn."""
    desktop = bytes(DESKTOP)
    empty_row = desktop * picture.width
    top = bottom = None
    left, right = picture.width, -1
    for y in range(picture.height):
        row = picture.row(y, 0, picture.width)
        if row == empty_row:
            continue
        runs = []
        x = 0
        while x < picture.width:
            while x < picture.width and row[x * 3:x * 3 + 3] == desktop:
                x += 1
            start = x
            while x < picture.width and row[x * 3:x * 3 + 3] != desktop:
                x += 1
            if x > start and (not pointer_shown or x - start >= POINTER_WIDTH):
                runs.append((start, x))
            if not pointer_shown:
                # Only the outermost pixels count: the last one is found from the right.
                x = picture.width - 1
                while row[x * 3:x * 3 + 3] == desktop:
                    x -= 1
                runs.append((x, x + 1))
                break
        if not runs:
            continue
        top = y if top is None else top
        bottom = y
        left = min(left, runs[0][0])
        right = max(right, runs[-1][1] - 1)
    if top is None:
        return None
    return left, top, right - left + 1, bottom - top + 1


def pixels_of(picture, colour):
    """How many pixels have exactly this colour."""
    count = 0
    at = picture.data.find(colour)
    while at >= 0:
        if at % 3 == 0:
            count += 1
        at = picture.data.find(colour, at + 1)
    return count


def read_picture(path, work):
    ppm = os.path.join(work, "picture.ppm")
    subprocess.run(["convert", path, ppm], check=True, capture_output=True)
    picture = pictures.read_ppm(ppm)
    picture.path = path
    return picture


def device_detail(picture, rect):
    """The share of the window's aligned 2 x 2 pixel blocks that are not one colour: none where a
    picture made at half the resolution was only enlarged."""
    left, top, width, height = rect
    mixed = total = 0
    for y in range(top, top + height - 1, 2):
        upper = picture.row(y, left, width)
        lower = picture.row(y + 1, left, width)
        for x in range(0, width - 1, 2):
            a = upper[x * 3:x * 3 + 6]
            b = lower[x * 3:x * 3 + 6]
            total += 1
            if a[:3] != a[3:] or b != a:
                mixed += 1
    return mixed / max(total, 1)


class Compositor:
    """One Weston with its own runtime folder and socket, and the game as its client."""

    def __init__(self, work, name):
        self.work = work
        self.name = name
        self.runtime = os.path.join(work, "runtime")
        os.makedirs(self.runtime, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        self.socket = f"pippa-{name}-{os.getpid()}"
        self.weston = None
        self.game = None
        self.xserver = None
        self.display = None
        self.shots = 0
        self.pointer_shown = False
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                                   "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                   "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_QPA_PLATFORMTHEME",
                                   "QT_STYLE_OVERRIDE", "SESSION_MANAGER")}
        self.env["XDG_RUNTIME_DIR"] = self.runtime

    def start(self, width, height, scale=1, nested=False):
        if shutil.which("weston") is None or shutil.which("weston-screenshooter") is None:
            raise Skipped("Weston is not installed")
        config = os.path.join(self.work, "weston.ini")
        with open(config, "w") as file:
            file.write(WESTON_CONFIG)
        weston_env = dict(self.env)
        if nested:
            if shutil.which("Xvfb") is None:
                raise Skipped("no virtual X server for a Weston with a seat")
            self.xserver = VirtualDisplay(width * scale + 20, height * scale + 20, "-noreset")
            try:
                self.display = self.xserver.start()
            except DisplayUnavailable as reason:
                raise Skipped(str(reason)) from reason
            weston_env["DISPLAY"] = self.display
            self.pointer_shown = True
        backend = "x11-backend.so" if nested else "headless-backend.so"
        log = open(os.path.join(self.work, "weston.log"), "w")
        self.weston = subprocess.Popen(
            ["weston", f"--config={config}", f"--backend={backend}", "--use-pixman", f"--width={width}",
             f"--height={height}", f"--scale={scale}", f"--socket={self.socket}", "--idle-time=0", "--debug"],
            env=weston_env, stdout=log, stderr=subprocess.STDOUT)
        socket = os.path.join(self.runtime, self.socket)
        deadline = time.monotonic() + START_TIMEOUT_S
        while not os.path.exists(socket):
            if self.weston.poll() is not None or time.monotonic() > deadline:
                raise Skipped(f"Weston did not start (see {log.name})")
            time.sleep(POLL_INTERVAL_S)
        self.env["WAYLAND_DISPLAY"] = self.socket
        # The desktop is drawn once the shell's client is up.
        poll(lambda: self.try_screenshot(lambda picture: pixels_of(picture, bytes(DESKTOP)) > 0),
             "Weston's desktop did not appear")

    def start_game(self, program, arguments=(), platform=None):
        home = os.path.join(self.work, "home")
        os.makedirs(home, exist_ok=True)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   PULSE_SERVER="unix:" + os.path.join(self.runtime, "no-sound-server"))
        if platform is not None:
            env["QT_QPA_PLATFORM"] = platform
        log = open(os.path.join(self.work, "game.log"), "w")
        self.game = subprocess.Popen([program, *arguments], env=env, cwd=home, stdout=log,
                                     stderr=subprocess.STDOUT)

    def screenshot(self):
        """Takes a screenshot of the whole output and returns it, kept as shot-N.png."""
        self.shots += 1
        folder = os.path.join(self.work, "shots")
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            if old.startswith("wayland-screenshot"):
                os.remove(os.path.join(folder, old))
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, check=True, capture_output=True,
                       timeout=START_TIMEOUT_S)
        made = [name for name in os.listdir(folder) if name.startswith("wayland-screenshot")]
        if len(made) != 1:
            raise Failed("weston-screenshooter wrote no screenshot")
        path = os.path.join(folder, f"{self.name}-{self.shots}.png")
        os.replace(os.path.join(folder, made[0]), path)
        return read_picture(path, self.work)

    def try_screenshot(self, accept):
        picture = self.screenshot()
        return picture if accept(picture) else None

    def first_frame(self, size):
        """The first screenshot that shows a window of this size, and the window's rectangle."""
        def shown(picture):
            if self.game.poll() is not None:
                raise Failed(f"the game ended with {self.game.returncode} before its window appeared")
            rect = window_rect(picture, self.pointer_shown)
            return (picture, rect) if rect is not None and rect[2:] == size else None
        return poll(lambda: shown(self.screenshot()), f"no window of {size[0]} x {size[1]} appeared")

    def glide(self, to):
        """Takes the pointer to a point of the output in a few steps, as a hand does. The
        compositor's pointer follows the X server's by its moves, so both are first taken to the
        same corner."""
        for x, y in ((0, 0), (1, 1), (0, 0)):
            self.x_tool("xdotool", "mousemove", str(x), str(y))
            time.sleep(0.1)
        self.glide_from((0, 0), to)

    def glide_from(self, start, to, steps=8):
        for i in range(1, steps + 1):
            self.x_tool("xdotool", "mousemove", str(start[0] + (to[0] - start[0]) * i // steps),
                        str(start[1] + (to[1] - start[1]) * i // steps))
            time.sleep(0.03)
        time.sleep(0.2)

    def drag(self, start, to):
        """Presses the left button at start, glides to `to` and lets go."""
        self.glide(start)
        time.sleep(0.1)
        self.x_tool("xdotool", "mousedown", "1")
        self.glide_from(start, to)
        self.x_tool("xdotool", "mouseup", "1")

    def x_tool(self, *command):
        subprocess.run(command, env=dict(self.env, DISPLAY=self.display), check=True, capture_output=True,
                       timeout=START_TIMEOUT_S)

    def stop(self):
        for process in (self.game, self.weston):
            stop_process(process)
        if self.xserver is not None:
            self.xserver.stop()


def check_windowed(session, program):
    # Neither an X server nor a platform is named: the game takes Wayland by itself.
    session.start(1280, 900)
    session.start_game(program)
    picture, rect = session.first_frame(WINDOW_SIZE)
    left, top, _, _ = rect
    red = pixels_of(picture, KEY_RED)
    if red:
        raise Failed(f"{red} pixels of the key red show in {picture.path}")
    # Left of the stage's ellipse, from the top down to the middle of the stage, and the top-left
    # corner: the desktop.
    desktop = bytes(DESKTOP)
    cut = [(x, y) for y in range(top, top + 336) for x in range(left, left + 5)]
    cut += [(x, y) for y in range(top, top + 40) for x in range(left, left + 40)]
    hidden = [(x, y) for x, y in cut if picture.pixel(x, y) != DESKTOP]
    if hidden:
        raise Failed(f"the desktop does not show where the shape cuts the stage away, at {hidden[:3]}")
    # The stage itself is there: its middle is not the desktop.
    if picture.pixel(left + STAGE_SIZE[0] // 2, top + STAGE_SIZE[1] // 2) == DESKTOP:
        raise Failed("the stage is missing from the window")
    if picture.row(top + 700, left, 5) == desktop * 5:
        raise Failed("the toolbar strip is cut away")


def check_full_screen(session, program):
    session.start(1024, 768)
    session.start_game(program, ["--fullscreen"], platform="wayland")
    picture, _ = session.first_frame((1024, 768))
    for colour, what in ((bytes(DESKTOP), "of the desktop"), (KEY_RED, "of the key red")):
        count = pixels_of(picture, colour)
        if count:
            raise Failed(f"{count} pixels {what} show in the full-screen game, {picture.path}")


def check_scale_two(session, program):
    session.start(1280, 800, scale=2)
    session.start_game(program, platform="wayland")
    picture, rect = session.first_frame(SCALED_WINDOW_SIZE)
    if (picture.width, picture.height) != (2560, 1600):
        raise Failed(f"the output is {picture.width} x {picture.height}, not 2560 x 1600")
    red = pixels_of(picture, KEY_RED)
    if red:
        raise Failed(f"{red} pixels of the key red show in {picture.path}")
    if picture.pixel(rect[0] + 2, rect[1] + 2) != DESKTOP:
        raise Failed("the desktop does not show in the cut-away corner")
    # Art made for the device pixels has detail inside each 2 x 2 block; an enlarged frame has none.
    detail = device_detail(picture, rect)
    if detail < 0.05:
        raise Failed(f"only {detail:.1%} of the window's 2 x 2 blocks have detail: the frame was enlarged")


def check_with_seat(session, program):
    if shutil.which("wl-paste") is None or shutil.which("xdotool") is None:
        raise Skipped("wl-paste or xdotool is missing")
    session.start(1280, 900, nested=True)
    session.start_game(program, platform="wayland")
    picture, rect = session.first_frame(WINDOW_SIZE)
    left, top, _, _ = rect
    # The keys reach the window the compositor gave the focus, the game's new window.
    session.x_tool("xdotool", "mousemove", "640", "450")
    session.x_tool("xdotool", "key", "ctrl+c")

    def pasted():
        result = subprocess.run(["wl-paste", "--type", "image/png"], env=session.env, capture_output=True,
                                timeout=START_TIMEOUT_S)
        return result.stdout if result.returncode == 0 and result.stdout.startswith(b"\x89PNG") else None
    png = poll(pasted, "no picture came from the clipboard after Ctrl+C")
    path = os.path.join(session.work, "clipboard.png")
    with open(path, "wb") as file:
        file.write(png)
    copied = read_picture(path, session.work)
    if (copied.width, copied.height) != STAGE_SIZE:
        raise Failed(f"the clipboard holds a {copied.width} x {copied.height} picture, not the stage")
    # The middle of the copied stage is the middle of the stage on the screen.
    cx, cy = STAGE_SIZE[0] // 2 - 50, STAGE_SIZE[1] // 2 - 50
    for y in range(cy, cy + 100):
        if copied.row(y, cx, 100) != picture.row(top + y, left + cx, 100):
            raise Failed(f"row {y} of the copied stage differs from the screen")

    # A drag of the title strip moves the window, towards the middle of the output, so the whole
    # window stays on it.
    shift = (120 if left < (1280 - WINDOW_SIZE[0]) // 2 else -120, 80 if top < (900 - WINDOW_SIZE[1]) // 2 else -80)
    start = (left + TITLE_STRIP[0], top + TITLE_STRIP[1])
    session.drag(start, (start[0] + shift[0], start[1] + shift[1]))
    wanted = (left + shift[0], top + shift[1])

    def moved():
        rect = window_rect(session.screenshot(), pointer_shown=True)
        return rect is not None and rect[:2] == wanted
    poll(moved, f"the window did not move from {(left, top)} to {wanted} by its title strip", timeout=5)

    # F11 and back: the compositor fills the output with the game, then shows the window again.
    session.x_tool("xdotool", "key", "F11")

    def filled():
        picture = session.screenshot()
        return pixels_of(picture, bytes(DESKTOP)) == 0 and pixels_of(picture, KEY_RED) == 0
    poll(filled, "F11 did not fill the output", timeout=5)
    session.x_tool("xdotool", "key", "F11")

    def windowed():
        rect = window_rect(session.screenshot(), pointer_shown=True)
        return rect is not None and rect[2:] == WINDOW_SIZE
    poll(windowed, "the second F11 did not bring the window back", timeout=5)


def changed_rect(before, after):
    """The bounding rectangle (left, top, width, height) of the pixels that differ."""
    top = bottom = None
    left, right = before.width, -1
    for y in range(before.height):
        a = before.row(y, 0, before.width)
        b = after.row(y, 0, before.width)
        if a == b:
            continue
        top = y if top is None else top
        bottom = y
        x = 0
        while a[x * 3:x * 3 + 3] == b[x * 3:x * 3 + 3]:
            x += 1
        left = min(left, x)
        x = before.width - 1
        while a[x * 3:x * 3 + 3] == b[x * 3:x * 3 + 3]:
            x -= 1
        right = max(right, x)
    return None if top is None else (left, top, right - left + 1, bottom - top + 1)


def check_click_through(session, program):
    """A click where the shape cuts the stage away reaches the window behind the game."""
    if shutil.which("xdotool") is None or shutil.which("weston-clickdot") is None:
        raise Skipped("xdotool or weston-clickdot is missing")
    session.start(1280, 900, nested=True)
    # The window behind: a small client of Weston's own that marks where it is clicked.
    behind = subprocess.Popen(["weston-clickdot"], env=session.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        rect = poll(lambda: window_rect(session.screenshot(), pointer_shown=True), "weston-clickdot did not appear")
        # Taken by the middle of its title bar (below its shadow and frame) to the top-left corner,
        # so the game can be put over it with its title strip still on the output.
        title = (rect[0] + rect[2] // 2, rect[1] + CLICKDOT_TITLE_BELOW_TOP)
        session.drag(title, (title[0] - rect[0], title[1] - rect[1]))
        behind_rect = poll(lambda: (lambda r: r if r is not None and r[0] < 10 and r[1] < 10 else None)(
            window_rect(session.screenshot(), pointer_shown=True)), "weston-clickdot did not move to the corner")
        alone = session.screenshot()
        session.start_game(program, platform="wayland")

        def game_origin():
            # The window behind greys its title bar as the game takes the focus; the game's
            # right and bottom edges lie beyond it and place the window.
            rect = changed_rect(alone, session.screenshot())
            if rect is None or rect[2] < WINDOW_SIZE[0] or rect[3] < WINDOW_SIZE[1]:
                return None
            return rect[0] + rect[2] - WINDOW_SIZE[0], rect[1] + rect[3] - WINDOW_SIZE[1]
        left, top = poll(game_origin, "the game's window did not appear")
        # The game's window is put where its cut-away corner (CUT, window pixels) covers the
        # window behind, and its stage covers that window too.
        cut = (60, 60)
        target = (behind_rect[0] + 150, behind_rect[1] + 150)
        start = (left + TITLE_STRIP[0], top + TITLE_STRIP[1])
        session.drag(start, (start[0] + target[0] - cut[0] - left, start[1] + target[1] - cut[1] - top))
        origin = (target[0] - cut[0], target[1] - cut[1])
        stage = (origin[0] + 230, origin[1] + 230)
        if not (behind_rect[0] < stage[0] < behind_rect[0] + behind_rect[2] - 20
                and behind_rect[1] < stage[1] < behind_rect[1] + behind_rect[3] - 20):
            raise Failed(f"the window behind, {behind_rect}, is too small for the check")
        over = poll(lambda: (lambda p: p if p.pixel(*stage) != alone.pixel(*stage) else None)(session.screenshot()),
                    "the game's window did not move over the window behind")
        if over.pixel(*target) != alone.pixel(*target):
            raise Failed(f"the window behind does not show through the cut-away corner at {target}")
        session.glide(target)
        session.x_tool("xdotool", "click", "1")

        def raised():
            picture = session.screenshot()
            return picture.row(stage[1], stage[0], 20) != over.row(stage[1], stage[0], 20)
        poll(raised, "a click in the cut-away corner did not reach the window behind", timeout=5)
    finally:
        behind.terminate()
        behind.wait(timeout=5)


SCENARIOS = {
    "windowed": check_windowed,
    "fullscreen": check_full_screen,
    "scale2": check_scale_two,
    "seat": check_with_seat,
    "clickthrough": check_click_through,
}


def main():
    program, work, scenario = sys.argv[1:4]
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    session = Compositor(os.path.abspath(work), scenario)
    try:
        SCENARIOS[scenario](session, os.path.abspath(program))
    except Skipped as reason:
        print(f"skipped: {reason}")
        return SKIP
    except Failed as failure:
        print(f"FAILED: {failure}; screenshots and logs in {work}")
        return 1
    finally:
        session.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
