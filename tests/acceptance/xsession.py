# SPDX-License-Identifier: GPL-3.0-or-later
"""A private virtual X screen with the game running on it, driven through xdotool.

Everything the game writes (settings, exported pictures, printed files) lands in one working
folder, and every screenshot is kept there until the run ends, so a failed step can be looked at.
"""

import os
import shutil
import subprocess
import sys

import pictures
import xcursor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import polling  # noqa: E402
from virtual_display import DisplayUnavailable, VirtualDisplay, stop_process  # noqa: E402

# Exit code that CTest reports as a skipped test.
SKIP = 77

# How long a window or a repaint may take before a step counts as failed.
WINDOW_TIMEOUT_S = 20.0
SCREEN_TIMEOUT_S = 4.0
POLL_INTERVAL_S = 0.05
# Pointer glides are cut into steps, so the game sees a stream of moves like a real hand makes.
GLIDE_STEPS = 8
GLIDE_STEP_S = 0.015

# The smallest dialog the game opens is wider and taller than any hint balloon.
MIN_DIALOG_WIDTH = 200
MIN_DIALOG_HEIGHT = 90

REQUIRED_TOOLS = ("Xvfb", "xdotool", "import", "xwininfo", "convert")


class Skipped(Exception):
    """The run cannot take place on this machine; the test is skipped, not passed."""


class StepFailed(Exception):
    """A step of a scenario did not see what it expected."""


def missing_tools(tools=REQUIRED_TOOLS):
    return [tool for tool in tools if shutil.which(tool) is None]


class XSession:
    """One Xvfb server with its own display number and one game process on it."""

    def __init__(self, work, width, height):
        self.work = work
        self.width = width
        self.height = height
        self.xvfb = None
        self.cursors = None
        self.wm = None
        self.game = None
        self.game_log = None
        self.shot_count = 0
        self.last_shot_name = None
        self.env = dict(os.environ)

    # ---- the X server -------------------------------------------------------------------

    def start_server(self):
        self.xvfb = VirtualDisplay(self.width, self.height, "-noreset")
        try:
            self.env["DISPLAY"] = self.xvfb.start(WINDOW_TIMEOUT_S)
        except DisplayUnavailable as reason:
            raise Skipped(str(reason)) from reason

    def start_window_manager(self, managed):
        """Starts a window manager, which is what turns Alt+F4 into a polite close request, and
        waits until it manages the window `managed`."""
        if shutil.which("openbox") is None:
            return False
        config = os.path.join(self.work, "config")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.x_env(XDG_CONFIG_HOME=config),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.poll(lambda: managed in self.root_windows("_NET_CLIENT_LIST"),
                  "the window manager did not take over the game's window", WINDOW_TIMEOUT_S)
        return True

    def root_windows(self, atom):
        """The window ids a property of the root window lists."""
        out = self.run(["xprop", "-root", atom], check=False)
        _, _, values = out.partition("#")
        return {int(word.strip(), 16) for word in values.split(",") if word.strip().startswith("0x")}

    def activate(self, wid):
        """Asks the window manager to give the window the focus, and waits until it has."""
        self.run(["xdotool", "windowactivate", "--sync", str(wid)], check=False, timeout=5)
        self.poll(lambda: wid in self.root_windows("_NET_ACTIVE_WINDOW"),
                  f"the window manager did not activate window {wid}", WINDOW_TIMEOUT_S)

    def x_env(self, **extra):
        env = dict(self.env)
        env.update(extra)
        return env

    def run(self, command, check=True, timeout=WINDOW_TIMEOUT_S):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise StepFailed(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result.stdout

    # ---- the game -----------------------------------------------------------------------

    def start_game(self, program, arguments=(), extra_env=None):
        home = os.path.join(self.work, "home")
        config = os.path.join(self.work, "config")
        runtime = os.path.join(self.work, "runtime")
        for folder in (home, config, runtime):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        env = self.x_env(HOME=home, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                         # No sound server is reachable: the game stays silent, as it must then.
                         PULSE_SERVER="unix:" + os.path.join(runtime, "no-sound-server"))
        # No printer of the machine may be offered: the only one left is the PDF file printer.
        env["CUPS_SERVER"] = os.path.join(runtime, "no-print-server")
        # The screen size alone must decide the game's scale, and the toolkit's own dialogs are wanted.
        for name in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                     "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_QPA_PLATFORMTHEME",
                     "QT_STYLE_OVERRIDE"):
            env.pop(name, None)
        env.update(extra_env or {})
        self.game_log = open(os.path.join(self.work, "game.log"), "w")
        self.game = subprocess.Popen([program, *arguments], env=env, cwd=self.work, stdout=self.game_log,
                                     stderr=subprocess.STDOUT)

    def game_exit_code(self, timeout):
        try:
            return self.game.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        for process in (self.game, self.wm):
            stop_process(process)
        if self.cursors is not None:
            self.cursors.close()
        if self.xvfb is not None:
            self.xvfb.stop()
        if self.game_log is not None:
            self.game_log.close()

    # ---- windows ------------------------------------------------------------------------

    def find_window(self, name, timeout=WINDOW_TIMEOUT_S):
        """The id of the first visible window whose name matches the regular expression."""
        try:
            out = self.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", name], timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise StepFailed(f"no window named {name!r} appeared within {timeout:.0f} s") from error
        return int(out.split()[0])

    def visible_windows(self):
        """Ids of the mapped windows of the game's process."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.game.pid)], check=False)
        return {int(word) for word in out.split()}

    def wait_new_window(self, known, what, timeout=WINDOW_TIMEOUT_S, minimum=None):
        """Waits for a visible window of the game that is not among `known` and at least of the
        size `minimum` (width, height), a dialog's size unless told."""
        # A hint balloon is a window of the game too, but a small one.
        least_width, least_height = minimum or (MIN_DIALOG_WIDTH, MIN_DIALOG_HEIGHT)

        def dialogs():
            found = []
            for wid in self.visible_windows() - known:
                # A window may close between the listing and the question: it is simply not there.
                place = self.geometry(wid, vanished_ok=True)
                if place is not None and place[2] >= least_width and place[3] >= least_height:
                    found.append(wid)
            return found

        return max(self.poll(dialogs, f"{what} did not appear", timeout))

    def wait_window_gone(self, wid, what, timeout=WINDOW_TIMEOUT_S):
        self.poll(lambda: wid not in self.visible_windows(), f"{what} did not close", timeout)

    def geometry(self, wid, vanished_ok=False):
        """(x, y, width, height) of a window on the screen; None for a window that is gone when
        `vanished_ok` is set."""
        values = {}
        for line in self.run(["xwininfo", "-id", str(wid)], check=not vanished_ok).splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        if vanished_ok and "Width" not in values:
            return None
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]))

    def focus(self, wid):
        self.run(["xdotool", "windowfocus", "--sync", str(wid)], check=False, timeout=5)

    def window_name(self, wid):
        return self.run(["xdotool", "getwindowname", str(wid)], check=False).strip()

    # ---- pointer and keys ---------------------------------------------------------------

    def pointer(self):
        values = dict(line.split("=", 1) for line in self.run(["xdotool", "getmouselocation", "--shell"]).split())
        return int(values["X"]), int(values["Y"]), int(values.get("WINDOW", "0"))

    def glide(self, x, y):
        """Moves the pointer to a screen position in small steps."""
        start_x, start_y, _ = self.pointer()
        command = ["xdotool"]
        for step in range(1, GLIDE_STEPS + 1):
            command += ["mousemove", str(start_x + (x - start_x) * step // GLIDE_STEPS),
                        str(start_y + (y - start_y) * step // GLIDE_STEPS), "sleep", str(GLIDE_STEP_S)]
        self.run(command)

    def press(self):
        self.run(["xdotool", "mousedown", "1"])

    def release(self):
        self.run(["xdotool", "mouseup", "1"])

    def cursor(self):
        """The pointer's shape on the screen now (an xcursor.Cursor)."""
        if self.cursors is None:
            self.cursors = xcursor.CursorReader(self.env["DISPLAY"])
        return self.cursors.current()

    def wait_cursor(self, matches, failure, timeout=SCREEN_TIMEOUT_S):
        """Waits until the pointer's shape passes `matches`; the failure names the last shape seen."""
        seen = []

        def shape():
            seen[:] = [self.cursor()]
            return matches(seen[0])

        try:
            self.poll(shape, failure, timeout)
        except StepFailed as error:
            raise StepFailed(f"{failure} (the pointer is {seen[0]})") from error

    def click_at(self, x, y):
        self.glide(x, y)
        self.run(["xdotool", "click", "1"])

    def key(self, *keys):
        self.run(["xdotool", "key", "--clearmodifiers", *keys])

    def type_text(self, text):
        self.run(["xdotool", "type", "--delay", "5", text])

    # ---- screenshots --------------------------------------------------------------------

    def shot(self, name):
        """A screenshot of the whole screen, kept in the working folder."""
        # Repeated shots of one wait share a file: the last one is what the step saw.
        if name != self.last_shot_name:
            self.shot_count += 1
            self.last_shot_name = name
        path = os.path.join(self.work, f"{self.shot_count:02d}-{name}.ppm")
        self.run(["import", "-window", "root", "-depth", "8", "ppm:" + path])
        return pictures.read_ppm(path)

    def poll(self, condition, failure, timeout=SCREEN_TIMEOUT_S):
        """Calls `condition` until it returns something true; that value is returned."""
        return polling.poll(condition, failure, timeout, POLL_INTERVAL_S, StepFailed)

    def keep_shots_as_png(self):
        """Turns the kept screenshots into PNG files, which any viewer opens."""
        for name in sorted(os.listdir(self.work)):
            if name.endswith(".ppm"):
                path = os.path.join(self.work, name)
                subprocess.run(["convert", path, path[:-4] + ".png"], check=False)
                os.remove(path)

    def drop_shots(self):
        for name in os.listdir(self.work):
            if name.endswith(".ppm"):
                os.remove(os.path.join(self.work, name))
