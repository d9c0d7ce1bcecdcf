# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of the game, over a private accessibility bus.

The run starts its own X screen, its own session bus and the accessibility bus on it, then the
game with the toolkit's accessibility on. Through the accessibility library it checks the
names, roles and key bindings of the toolbar buttons, the fruit buttons and the palette
items, that the apple's button is the selected one, that the press action of "Pear" puts the
pear on stage, that the keyboard's focus is the reader's, and that a part put on with the
keyboard is listed, named and placed on the stage, and goes from the list again with Ctrl+Z;
and that the Options dialog shows its check boxes and buttons by their labels.

Usage: accessibility.py GAME WORK_DIR
Must run with Debian's own interpreter (/usr/bin/python3), the one the library is built for.
Exit codes: 0 passed, 1 failed, 77 skipped (a tool or the library missing).
"""

import importlib.util
import os
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import polling  # noqa: E402
from virtual_display import DisplayUnavailable, VirtualDisplay  # noqa: E402

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
TIMEOUT_S = 20.0
POLL_S = 0.1
SCREEN = (1024, 768)
TOOLBAR = ["New", "Open", "Save", "Print", "Undo", "Redo", "Options", "Help", "About", "Close"]
KEY_BINDINGS = {"New": "Ctrl+N", "Open": "Ctrl+O", "Save": "Ctrl+S", "Print": "Ctrl+P", "Undo": "Ctrl+Z",
                "Redo": "Ctrl+Y", "Help": "F1", "Close": "Alt+F4", "Options": "", "About": ""}
FRUITS = ["Lemon", "Cherry", "Apple", "Pumpkin", "Peach", "Pineapple", "Tomato", "Orange", "Watermelon", "Pear"]
PALETTE_NAMES = {"Eye", "Ear", "Nose", "Mouth", "Mustache", "Hat", "Bow tie", "Eyebrow", "Walking stick",
                 "Watch", "a pocket with the handkerchief"}
DIALOG_CONTROLS = [("Sounds", "check box"), ("Show hints", "check box"), ("OK", "push button"),
                   ("Cancel", "push button")]
# The fruit buttons, then the palette, whose first item is an eye.
TABS_TO_FIRST_EYE = len(FRUITS) + 1
# The stage's width and height in the window at this screen size.
STAGE = (592, 673)


class Failed(Exception):
    pass


def poll(condition, failure, timeout=TIMEOUT_S):
    return polling.poll(condition, failure, timeout, POLL_S, Failed)


class Session:
    """An X screen, a session bus with the accessibility bus, and the game on them."""

    def __init__(self, work):
        self.work = work
        self.display = VirtualDisplay(*SCREEN, "-noreset")
        self.processes = []
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "QT_SCALE_FACTOR", "QT_QPA_PLATFORMTHEME",
                     "AT_SPI_BUS_ADDRESS", "QT_ACCESSIBILITY"):
            self.env.pop(name, None)
        runtime = os.path.join(work, "runtime")
        for folder in ("home", "config", "runtime"):
            os.makedirs(os.path.join(work, folder), exist_ok=True)
        os.chmod(runtime, 0o700)
        self.env.update(HOME=os.path.join(work, "home"), XDG_CONFIG_HOME=os.path.join(work, "config"),
                        XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                        PULSE_SERVER="unix:" + os.path.join(runtime, "no-sound-server"))

    def start_display(self):
        self.env["DISPLAY"] = self.display.start(TIMEOUT_S)

    def start_buses(self):
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--nopidfile", "--print-address=1",
                              "--print-pid=1"], env=self.env, capture_output=True, text=True, check=True,
                             timeout=TIMEOUT_S).stdout.split()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = out[0]
        self.bus_pid = int(out[1])
        self.start([BUS_LAUNCHER, "--launch-immediately"])

    def start(self, command, **extra):
        env = dict(self.env)
        env.update(extra)
        log = open(os.path.join(self.work, os.path.basename(command[0]) + ".log"), "a")
        # A group of its own, so whatever it starts (the launcher's bus) ends with it.
        process = subprocess.Popen(command, env=env, cwd=self.work, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        self.processes.append((process, log))
        return process

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True,
                              timeout=TIMEOUT_S).stdout

    def game_window(self):
        out = poll(lambda: self.xdotool("search", "--onlyvisible", "--name", "^FRUITS$").split(),
                   "the game's window did not appear")
        return out[0]

    def stop(self):
        for process, log in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            log.close()
        if getattr(self, "bus_pid", None):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        self.display.stop()


def descendants(accessible):
    found = []
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            found.append(child)
            found.extend(descendants(child))
    return found


def check_reader_view(session, program, failures):
    os.environ.update({key: session.env[key] for key in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY")})
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    import pyatspi  # pylint: disable=import-outside-toplevel

    session.start([program], QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    wid = session.game_window()

    def game_application():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == "Pippavanta":
                return application
        return None

    application = poll(game_application, "the game is not listed on the accessibility bus")

    def objects():
        return {(item.name, item.getRoleName()): item for item in descendants(application)}

    def named(name, role=None):
        for (item_name, item_role), item in objects().items():
            if item_name == name and (role is None or item_role == role):
                return item
        return None

    seen = poll(lambda: objects() if named("Close") else None, "the toolbar's buttons are not listed")
    for name in TOOLBAR:
        item = seen.get((name, "push button"))
        if item is None:
            failures.append(f"no push button named {name!r}")
            continue
        action = item.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            failures.append(f"{name!r} has no press action, only {names}")
        binding = action.getKeyBinding(0) if action.nActions else ""
        if binding != KEY_BINDINGS[name]:
            failures.append(f"{name!r} has the key binding {binding!r}, not {KEY_BINDINGS[name]!r}")
    for name in FRUITS:
        if (name, "push button") not in seen:
            failures.append(f"no push button named {name!r}")
    palette = {name for (name, role) in seen if role == "push button" and name in PALETTE_NAMES}
    if palette != PALETTE_NAMES:
        failures.append(f"the palette items missing: {sorted(PALETTE_NAMES - palette)}")
    if not seen[("Apple", "push button")].getState().contains(pyatspi.STATE_SELECTED):
        failures.append("the apple's button is not marked as selected at start")
    if seen[("Undo", "push button")].getState().contains(pyatspi.STATE_ENABLED):
        failures.append("Undo is enabled with nothing to undo")

    pear = seen[("Pear", "push button")]
    pear.queryAction().doAction(0)
    poll(lambda: pear.getState().contains(pyatspi.STATE_SELECTED), "the press action of Pear did not select it")
    if named("Apple", "push button").getState().contains(pyatspi.STATE_SELECTED):
        failures.append("the apple's button stays selected after the pear came on stage")

    # Keyboard play: Tab to the first eye, put it on, move it and put it down.
    session.xdotool("windowfocus", "--sync", wid)
    session.xdotool("key", "--delay", "30", *["Tab"] * TABS_TO_FIRST_EYE)
    poll(lambda: any(item.name == "Eye" and item.getRoleName() == "push button" and
                     item.getState().contains(pyatspi.STATE_FOCUSED) for item in descendants(application)),
         "the palette's eye Tab reached is not the focused object")
    session.xdotool("key", "--delay", "30", "Return", "Right", "Right", "Return")
    part = poll(lambda: named("Eye", "image"), "the eye put on with the keyboard is not listed")
    x, y, width, height = part.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    geometry = dict(line.split("=", 1) for line in session.xdotool("getwindowgeometry", "--shell", wid).split())
    left, top = int(geometry["X"]), int(geometry["Y"])
    if not (left <= x and x + width <= left + STAGE[0] and top <= y and y + height <= top + STAGE[1]):
        failures.append(f"the eye's extents {x},{y} {width}x{height} are not on the stage at {left},{top}")
    if not part.getState().contains(pyatspi.STATE_FOCUSED):
        failures.append("the eye put down is not the focused object")
    if not named("Undo", "push button").getState().contains(pyatspi.STATE_ENABLED):
        failures.append("Undo did not become enabled after the eye was put on")
    session.xdotool("key", "ctrl+z")
    poll(lambda: named("Eye", "image") is None, "the eye taken off by Ctrl+Z is still listed")

    # The Options dialog's controls, by their labels.
    named("Options", "push button").queryAction().doAction(0)
    poll(lambda: named("Sounds", "check box"), "the Options dialog's Sounds check box is not listed")
    for name, role in DIALOG_CONTROLS:
        if named(name, role) is None:
            failures.append(f"the Options dialog shows no {role} named {name!r}")
    session.xdotool("key", "Escape")
    poll(lambda: named("Sounds", "check box") is None, "Esc did not close the Options dialog")


def main(argv):
    program, work = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    for tool in ("Xvfb", "xdotool", "dbus-daemon", BUS_LAUNCHER):
        if shutil.which(tool) is None and not os.path.exists(tool):
            print(f"SKIPPED: {tool} is not installed")
            return SKIP
    # Imported only once the private buses are named: the library connects as it loads.
    if importlib.util.find_spec("pyatspi") is None:
        print(f"SKIPPED: the accessibility library does not import with {sys.executable}")
        return SKIP
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    session = Session(work)
    failures = []
    try:
        session.start_display()
        session.start_buses()
        check_reader_view(session, program, failures)
    except DisplayUnavailable as reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    except Failed as error:
        failures.append(str(error))
    finally:
        session.stop()
    if failures:
        print("\n".join(["FAILED:", *failures]))
        print(f"the logs are in {work}")
        return 1
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
