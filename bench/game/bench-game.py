#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the game side by side with Debian's ktuberling and the bare Qt window, in one run on a desktop.

The desktop is Xvfb with openbox (waited for until it announces itself on the root window) and a D-Bus
session bus from dbus-launch, as families have one; --bare-server leaves out the window manager.
--cpus runs every measured program, and the fruit-switch benchmark, on the given cores only (taskset).

For each of the three programs:
  - time from process start to the first painted window (median of --runs runs);
  - resident memory (VmRSS) one second after that first paint (median of the same runs);
  - CPU time (utime + stime of the whole process) per pointer move while dragging (median of --drags runs).
The fruit switch of the game is timed by its offscreen benchmark when --switch is given.

First paint is detected the same way for all three programs: the X server's root window is black (-br),
a window that is mapped but not painted yet shows that black, so the script polls the pixels of the
largest mapped top-level window until at least half of them are no longer black. The game and the bare
window also print a time stamp from inside their first paint handler; those figures are shown beside
the screenshot ones as a check on how late the polling sees the paint.

Usage: bench-game.py --game build/pippavanta --bare build-bench/bench/window/bare_window
                     [--switch build-bench/bench/window/fruit_switch_bench] [--out out/bench-game.txt]
                     [--screen 800x600] [--without-peer] [--cpus 0-1] [--bare-server]
--screen sets the virtual screen's size (the game shrinks itself below 1024x768; its press point follows);
--without-peer measures only the game and the bare window, which is what the ratios to the floor need.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))
from virtual_display import DisplayUnavailable, VirtualDisplay  # noqa: E402

PEER_PACKAGE = "ktuberling"
PEER_PROGRAM = "/usr/games/ktuberling"
SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
# The game's design size; the peer is given the same window size through its saved settings so that
# all three paint and drag in windows of equal area.
WINDOW_WIDTH = 848
WINDOW_HEIGHT = 713
# The bare window places itself where the game centres itself on this screen.
BARE_POSITION = (88, 27)

PAINTED_FRACTION = 0.5        # share of a window's pixels that must differ from the black root
POLL_INTERVAL_S = 0.001       # pause between two looks at the window
SAMPLE_ROWS = 8               # rows of the window looked at in each poll
START_TIMEOUT_S = 30.0
MEMORY_DELAY_S = 1.0          # resident memory is read this long after the first paint
SETTLE_BEFORE_PRESS_S = 1.0
STEP_PAUSE_S = 0.3
MOVE_PAUSE_S = 0.004          # pacing of the moves, like a quick hand
AFTER_MOVES_S = 0.5           # lets the last queued moves be handled before the CPU is read again
CHECK_BOX = 40                # half size of the box at the pointer's end point that must show the drag

MAX_FIRST_PAINT_RATIO_TO_PEER = 0.2
MAX_MEMORY_RATIO_TO_PEER = 0.5
MAX_MOVE_RATIO_TO_BARE = 1.25
MAX_FIRST_PAINT_RATIO_TO_BARE = 1.5
MAX_FRUIT_SWITCH_MS = 16.0
# Targets against the floor, the bare window, at scale 1.
TARGET_FIRST_PAINT_RATIO = 1.2
TARGET_MOVE_RATIO = 1.1
TARGET_MEMORY_RATIO = 1.3
TARGET_SWITCH_WALL_MS = 5.0
TARGET_SWITCH_CPU_MS = 4.0
# The game's design size and the room it leaves for panels when it shrinks to fit a small screen.
DESIGN_HEIGHT = 713
SCREEN_MARGIN = 40.0

# X11 constants.
ZPIXMAP = 2
IS_VIEWABLE = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


class XImage(ctypes.Structure):
    # Only the leading fields are read; the structure is always used through a pointer from Xlib.
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
    ]


X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Screen:
    """Reads top-level windows and pixels from the X server through Xlib."""

    def __init__(self, display_name):
        self.xlib = ctypes.CDLL("libX11.so.6")
        x = self.xlib
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window can vanish between listing it and asking about it; Xlib's default handler would
        # end this script on the resulting BadWindow, so errors are ignored and the call's result checked.
        self._handler = X_ERROR_HANDLER(lambda display, event: 0)
        x.XSetErrorHandler(self._handler)
        self.display = x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display_name}")
        self.root = x.XDefaultRootWindow(self.display)

    def close(self):
        self.xlib.XCloseDisplay(self.display)

    def main_window(self):
        """The geometry (x, y, width, height) of the largest mapped top-level window, or None."""
        x = self.xlib
        root_return = ctypes.c_ulong()
        parent_return = ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not x.XQueryTree(self.display, self.root, ctypes.byref(root_return), ctypes.byref(parent_return),
                            ctypes.byref(children), ctypes.byref(count)):
            return None
        best = None
        try:
            for i in range(count.value):
                attributes = XWindowAttributes()
                if not x.XGetWindowAttributes(self.display, children[i], ctypes.byref(attributes)):
                    continue
                if attributes.map_state != IS_VIEWABLE or attributes.override_redirect:
                    continue
                area = attributes.width * attributes.height
                if best is None or area > best[2] * best[3]:
                    best = (attributes.x, attributes.y, attributes.width, attributes.height)
        finally:
            if children:
                x.XFree(children)
        return best

    def grab(self, left, top, width, height):
        """The pixels of a rectangle of the screen as bytes of four per pixel (blue, green, red, pad)."""
        left = max(0, left)
        top = max(0, top)
        width = min(width, SCREEN_WIDTH - left)
        height = min(height, SCREEN_HEIGHT - top)
        if width <= 0 or height <= 0:
            return b""
        image = self.xlib.XGetImage(self.display, self.root, left, top, width, height, ALL_PLANES, ZPIXMAP)
        if not image:
            return b""
        try:
            content = image.contents
            if content.bits_per_pixel != 32:
                raise RuntimeError("the screen must have 32 bits per pixel (Xvfb depth 24)")
            rows = ctypes.string_at(content.data, content.bytes_per_line * content.height)
            row_bytes = content.width * 4
            if content.bytes_per_line != row_bytes:
                rows = b"".join(rows[r * content.bytes_per_line:r * content.bytes_per_line + row_bytes]
                                for r in range(content.height))
            return rows
        finally:
            self.xlib.XDestroyImage(image)

    def sample_rows(self, left, top, width, height):
        """Evenly spaced one-pixel rows of a rectangle: a whole screenshot takes about ten times as long to
        fetch and count, which would make the polling see a paint late."""
        step = max(1, height // SAMPLE_ROWS)
        return b"".join(self.grab(left, top + offset, width, 1) for offset in range(step // 2, height, step))


def painted_fraction(pixels):
    """The share of pixels that are not black, counted with whole-buffer operations for speed."""
    count = len(pixels) // 4
    if count == 0:
        return 0.0
    channels = (int.from_bytes(pixels[c::4], "little") for c in range(3))
    combined = 0
    for channel in channels:
        combined |= channel
    black = combined.to_bytes(count, "little").count(0)
    return 1.0 - black / count


def cpu_seconds(pid):
    """utime + stime of the whole process (all its threads), in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # After the command name: state is field 3 of the stat line, utime 14 and stime 15.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_ns_scheduler(pid):
    """Nanoseconds on the CPU of every thread, a finer count than the clock ticks of cpu_seconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def memory_kib(pid):
    """VmRSS and its anonymous, file and shared-memory parts, in KiB."""
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                values[key] = int(rest.split()[0])
    return values


class Program:
    def __init__(self, name, command, press_point, extra_env=None):
        self.name = name
        self.command = command
        self.press_point = press_point   # client coordinates of a draggable thing
        self.extra_env = extra_env or {}
        self.first_paint_ms = []
        self.probe_ms = []
        self.memory = []
        self.move_ms = []
        self.move_ms_scheduler = []
        self.drag_seen = []
        self.idle_ms_per_s = []


class Session:
    """Xvfb, a private D-Bus session bus and private settings folders shared by the three programs."""

    def __init__(self, desktop=True, cpus=None):
        self.cpus = cpus
        self.work = tempfile.mkdtemp(prefix="bench-game-")
        self.xvfb = VirtualDisplay(SCREEN_WIDTH, SCREEN_HEIGHT, "-br")
        try:
            self.display = self.xvfb.start()
        except DisplayUnavailable as reason:
            raise RuntimeError(str(reason)) from reason
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            "XDG_DATA_HOME": os.path.join(self.work, "data"),
            "XDG_CACHE_HOME": os.path.join(self.work, "cache"),
            "XDG_RUNTIME_DIR": runtime,
        })
        self.env.pop("WAYLAND_DISPLAY", None)
        self.window_manager = None
        if desktop:
            self._start_window_manager()
        # The peer refuses to run without a session bus; all three programs get the same one, started as
        # a desktop session starts it.
        bus = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, capture_output=True, text=True,
                             check=True).stdout
        values = dict(re.findall(r"^(DBUS_SESSION_BUS_\w+)='?([^';]*)'?;", bus, re.MULTILINE))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = values["DBUS_SESSION_BUS_ADDRESS"]
        self.bus_pid = int(values["DBUS_SESSION_BUS_PID"])
        self._write_peer_settings()
        self.screen = Screen(self.display)

    def _start_window_manager(self):
        """openbox, waited for until it names its check window on the root (_NET_SUPPORTING_WM_CHECK)."""
        self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + START_TIMEOUT_S
        while time.monotonic() < deadline:
            check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                   capture_output=True, text=True).stdout
            if "window id" in check:
                return
            time.sleep(0.05)
        raise RuntimeError("the window manager did not start")

    def _write_peer_settings(self):
        config = self.env["XDG_CONFIG_HOME"]
        os.makedirs(config, exist_ok=True)
        screen = f"{SCREEN_WIDTH}x{SCREEN_HEIGHT} screen"
        with open(os.path.join(config, "ktuberlingrc"), "w") as settings:
            settings.write("[MainWindow]\n"
                           f"{screen}: Height={WINDOW_HEIGHT}\n{screen}: Width={WINDOW_WIDTH}\n"
                           f"{screen}: XPosition=0\n{screen}: YPosition=0\n")

    def close(self):
        self.screen.close()
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        if self.window_manager is not None:
            self.window_manager.terminate()
            self.window_manager.wait()
        self.xvfb.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start(self, program, probe):
        """Starts the program; returns (process, wall-clock start in ns, monotonic start in s)."""
        env = dict(self.env)
        env.update(program.extra_env)
        if probe:
            env["PIPPA_FIRST_PAINT_PROBE"] = "report"
        wall_start = time.time_ns()
        start = time.monotonic()
        command = program.command
        if self.cpus:
            # taskset runs the program in its own process, so the pid is the program's.
            command = ["taskset", "-c", self.cpus, *command]
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return process, wall_start, start

    def wait_first_paint(self, process, start):
        """Polls the screen until the program's window is painted; returns (seconds since start, geometry)."""
        while time.monotonic() - start < START_TIMEOUT_S:
            if process.poll() is not None:
                raise RuntimeError(f"the program ended with status {process.returncode} before it painted")
            geometry = self.screen.main_window()
            if geometry is not None and painted_fraction(self.screen.sample_rows(*geometry)) >= PAINTED_FRACTION:
                return time.monotonic() - start, geometry
            time.sleep(POLL_INTERVAL_S)
        raise RuntimeError("no painted window appeared")

    @staticmethod
    def stop(process):
        """Ends the program and returns what it printed."""
        process.terminate()
        try:
            output, _ = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            output, _ = process.communicate()
        return output.decode(errors="replace")


def probe_stamp(output):
    for line in output.splitlines():
        if line.startswith("first-paint-ns "):
            return int(line.split()[1])
    return None


def measure_start(session, program, record=True):
    process, wall_start, start = session.start(program, probe=True)
    try:
        elapsed, _ = session.wait_first_paint(process, start)
        time.sleep(MEMORY_DELAY_S)
        memory = memory_kib(process.pid)
    finally:
        output = session.stop(process)
    if record:
        program.first_paint_ms.append(elapsed * 1000)
        program.memory.append(memory)
        stamp = probe_stamp(output)
        if stamp is not None:
            program.probe_ms.append((stamp - wall_start) / 1e6)


def drag_path(left, top, moves):
    """A zigzag of one-pixel steps in x over the middle of the window, the same for every program."""
    points = []
    for i in range(moves):
        x = 100 + (i % 400)
        y = 150 + (i // 400) * 40 + (i % 7) * 3
        points.append((left + x, top + y))
    return points


def measure_drag(session, program, moves):
    process, _, start = session.start(program, probe=False)
    try:
        _, (left, top, _, _) = session.wait_first_paint(process, start)
        # The quiet second before the press also tells what the program spends doing nothing.
        idle_before = cpu_ns_scheduler(process.pid)
        time.sleep(SETTLE_BEFORE_PRESS_S)
        idle_ms_per_s = (cpu_ns_scheduler(process.pid) - idle_before) / 1e6 / SETTLE_BEFORE_PRESS_S
        press_x, press_y = program.press_point
        path = drag_path(left, top, moves)
        end_x, end_y = path[-1]
        box = (end_x - CHECK_BOX, end_y - CHECK_BOX, 2 * CHECK_BOX, 2 * CHECK_BOX)
        before_press = session.screen.grab(*box)
        session.xdotool("mousemove", str(left + press_x), str(top + press_y))
        time.sleep(STEP_PAUSE_S)
        session.xdotool("mousedown", "1")
        time.sleep(STEP_PAUSE_S)
        arguments = []
        for x, y in path:
            arguments += ["mousemove", str(x), str(y), "sleep", str(MOVE_PAUSE_S)]
        cpu_before = cpu_seconds(process.pid)
        ns_before = cpu_ns_scheduler(process.pid)
        session.xdotool(*arguments)
        time.sleep(AFTER_MOVES_S)
        cpu_after = cpu_seconds(process.pid)
        ns_after = cpu_ns_scheduler(process.pid)
        after_moves = session.screen.grab(*box)
        session.xdotool("mouseup", "1")
        time.sleep(STEP_PAUSE_S)
    finally:
        session.stop(process)
    program.move_ms.append((cpu_after - cpu_before) * 1000 / moves)
    program.move_ms_scheduler.append((ns_after - ns_before) / 1e6 / moves)
    program.drag_seen.append(zlib.crc32(before_press) != zlib.crc32(after_moves))
    program.idle_ms_per_s.append(idle_ms_per_s)


def fruit_switch_ms(switch_program):
    """The median wall time of a fruit switch from the offscreen benchmark, in ms, or None."""
    figures = fruit_switch_figures(switch_program)
    return figures[0] if figures else None


def fruit_switch_figures(switch_program, cpus=None):
    """(wall ms, CPU ms of the whole process) of a fruit switch, medians of the offscreen benchmark, or None.
    The CPU figure is taken from the run that counts every thread of the process when the benchmark has one."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    command = [switch_program, "--benchmark_format=csv"]
    if cpus:
        command = ["taskset", "-c", cpus, *command]
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    units = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}
    medians = {}
    for line in result.stdout.splitlines():
        fields = line.split(",")
        name = fields[0].strip('"')
        if len(fields) > 4 and name.endswith("_median"):
            unit = units[fields[4].strip('"')]
            medians[name] = (float(fields[2]) * unit, float(fields[3]) * unit)
    if not medians:
        return None
    process = [value for name, value in medians.items() if "process_time" in name]
    return process[0] if process else next(iter(medians.values()))


def ensure_peer():
    """Installs the peer for the measurement when it is missing; returns a note for the report."""
    needed = []
    if not os.path.exists(PEER_PROGRAM):
        needed.append(PEER_PACKAGE)
    if shutil.which("dbus-daemon") is None:
        needed.append("dbus-daemon")
    if not needed:
        return None
    print(f"{' and '.join(needed)} missing: installing for this measurement only "
          f"(apt-get install -y --no-install-recommends {' '.join(needed)})", flush=True)
    prefix = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    command = prefix + ["apt-get", "install", "-y", "--no-install-recommends", *needed]
    if subprocess.run(command, env=env, stdout=subprocess.DEVNULL).returncode != 0:
        subprocess.run(prefix + ["apt-get", "update", "-qq"], env=env, check=True)
        subprocess.run(command, env=env, stdout=subprocess.DEVNULL, check=True)
    return f"installed for this measurement: {' '.join(needed)}"


def package_version(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True)
    return result.stdout.strip() or "unknown"


def machine_description():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    try:
        with open("/etc/debian_version") as version:
            debian = version.read().strip()
    except FileNotFoundError:
        debian = "unknown"
    return (f"{os.cpu_count()} CPUs ({model}), Debian {debian}, Xvfb {package_version('xvfb')} "
            f"at {SCREEN_WIDTH}x{SCREEN_HEIGHT}x24, Qt {package_version('libqt6core6')}, "
            f"ktuberling {package_version(PEER_PACKAGE)}")


def first_palette_point(layout_folder):
    """Client coordinates a little inside the first palette item of the game's palette table."""
    with open(os.path.join(layout_folder, "ZZQ.txt")) as table:
        for line in table:
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            fields = line.split(",")
            if len(fields) >= 4:
                return int(fields[0]) + 12, int(fields[1]) + 12
    raise RuntimeError("the palette table has no items")


def verdict(met):
    return "met" if met else "NOT met"


def report(programs, moves, switch_figures, machine, notes):
    game, peer, bare = programs
    switch_ms = switch_figures[0] if switch_figures else None
    lines = [f"Pippavanta side by side with ktuberling and the bare Qt window ({WINDOW_WIDTH}x{WINDOW_HEIGHT} each)",
             f"machine: {machine}"]
    lines += notes
    lines.append("")
    header = f"{'':44}{game.name:>14}{peer.name:>14}{bare.name:>14}"
    lines.append(header)

    def row(label, values, form):
        lines.append(f"{label:44}" + "".join(f"{form.format(v):>14}" if v is not None else f"{'-':>14}"
                                             for v in values))

    def median(values):
        return statistics.median(values) if values else None

    if not peer.first_paint_ms:
        return report_without_peer(game, bare, moves, switch_figures, machine, notes, lines)
    first = [median(p.first_paint_ms) for p in programs]
    probe = [median(p.probe_ms) for p in programs]
    rss = [median([m["VmRSS"] / 1024 for m in p.memory]) for p in programs]
    anon = [median([m["RssAnon"] / 1024 for m in p.memory]) for p in programs]
    files = [median([m["RssFile"] / 1024 for m in p.memory]) for p in programs]
    move = [median(p.move_ms) for p in programs]
    move_fine = [median(p.move_ms_scheduler) for p in programs]
    runs = len(game.first_paint_ms)
    row(f"first paint, screen polled (ms, median {runs})", first, "{:.1f}")
    row("  range (ms)", [f"{min(p.first_paint_ms):.0f}-{max(p.first_paint_ms):.0f}" for p in programs], "{}")
    row("first paint, own time stamp (ms, median)", probe, "{:.1f}")
    row("resident memory 1 s after (MiB, median)", rss, "{:.1f}")
    row("  of it anonymous / file-backed (MiB)", [f"{a:.1f}/{f:.1f}" for a, f in zip(anon, files)], "{}")
    drags = len(game.move_ms)
    row(f"CPU per drag move (ms, {moves} moves, median {drags})", move, "{:.3f}")
    row("  range (ms)", [f"{min(p.move_ms):.2f}-{max(p.move_ms):.2f}" for p in programs], "{}")
    row("  from scheduler ns, all threads (ms)", move_fine, "{:.3f}")
    row("idle CPU before the press (ms per s)", [median(p.idle_ms_per_s) for p in programs], "{:.2f}")
    row("  drag visible at the end point", [f"{sum(p.drag_seen)}/{len(p.drag_seen)}" for p in programs], "{}")
    if switch_ms is not None:
        row("fruit switch, offscreen benchmark (ms)", [switch_ms, None, None], "{:.1f}")

    lines.append("")
    lines.append("goals:")
    g_first, p_first, b_first = first
    g_rss, p_rss, _ = rss
    g_move, p_move, b_move = move
    lines.append(f"  first paint at most 1/5 of the peer's: {g_first:.1f} vs {p_first * MAX_FIRST_PAINT_RATIO_TO_PEER:.1f}"
                 f" ms (ratio {g_first / p_first:.2f}): {verdict(g_first <= p_first * MAX_FIRST_PAINT_RATIO_TO_PEER)}")
    lines.append(f"  memory at most half the peer's: {g_rss:.1f} vs {p_rss * MAX_MEMORY_RATIO_TO_PEER:.1f} MiB"
                 f" (ratio {g_rss / p_rss:.2f}): {verdict(g_rss <= p_rss * MAX_MEMORY_RATIO_TO_PEER)}")
    lines.append(f"  CPU per drag move below the peer's: {g_move:.3f} vs {p_move:.3f} ms"
                 f" (ratio {g_move / p_move:.2f}): {verdict(g_move < p_move)}")
    lines.append(f"  CPU per drag move within 1.25x the bare window's: {g_move:.3f} vs "
                 f"{b_move * MAX_MOVE_RATIO_TO_BARE:.3f} ms (ratio {g_move / b_move:.2f}): "
                 f"{verdict(g_move <= b_move * MAX_MOVE_RATIO_TO_BARE)}")
    lines.append(f"  first paint within 1.5x the bare window's: {g_first:.1f} vs "
                 f"{b_first * MAX_FIRST_PAINT_RATIO_TO_BARE:.1f} ms (ratio {g_first / b_first:.2f}): "
                 f"{verdict(g_first <= b_first * MAX_FIRST_PAINT_RATIO_TO_BARE)}")
    if switch_ms is not None:
        lines.append(f"  fruit switch within {MAX_FRUIT_SWITCH_MS:.0f} ms: {switch_ms:.1f} ms: "
                     f"{verdict(switch_ms <= MAX_FRUIT_SWITCH_MS)}")
    if not all(all(p.drag_seen) for p in programs):
        lines.append("warning: in some drag runs nothing changed at the pointer's end point; "
                     "the press missed the draggable thing")
    return "\n".join(lines) + "\n"


def spread(values, form="{:.1f}"):
    return f"{form.format(min(values))}-{form.format(max(values))}" if values else "-"


def report_without_peer(game, bare, moves, switch_figures, machine, notes, lines):
    """The game against the floor alone: medians, spreads, ratios of the same run and the targets."""
    lines[0] = f"Pippavanta side by side with the bare Qt window ({WINDOW_WIDTH}x{WINDOW_HEIGHT})"
    lines.pop()  # the three-program header
    lines.append(f"{'':44}{game.name:>14}{bare.name:>14}{'ratio':>10}")

    def row(label, values, ratio=None):
        text = f"{label:44}" + "".join(f"{v:>14}" for v in values)
        if ratio is not None:
            text += f"{ratio:>10.2f}"
        lines.append(text)

    def both(extract):
        return [statistics.median(extract(p)) for p in (game, bare)]

    first = both(lambda p: p.first_paint_ms)
    probe = both(lambda p: p.probe_ms) if game.probe_ms and bare.probe_ms else None
    rss = both(lambda p: [m["VmRSS"] / 1024 for m in p.memory])
    anon = both(lambda p: [m["RssAnon"] / 1024 for m in p.memory])
    files = both(lambda p: [m["RssFile"] / 1024 for m in p.memory])
    move = both(lambda p: p.move_ms_scheduler)
    row(f"first paint, screen polled (ms, median {len(game.first_paint_ms)})", [f"{v:.1f}" for v in first],
        first[0] / first[1])
    row("  range (ms)", [spread(p.first_paint_ms, "{:.0f}") for p in (game, bare)])
    if probe:
        row("first paint, own time stamp (ms, median)", [f"{v:.1f}" for v in probe], probe[0] / probe[1])
        row("  range (ms)", [spread(p.probe_ms, "{:.0f}") for p in (game, bare)])
    row("resident memory 1 s after (MiB, median)", [f"{v:.1f}" for v in rss], rss[0] / rss[1])
    row("  range (MiB)", [spread([m["VmRSS"] / 1024 for m in p.memory]) for p in (game, bare)])
    row("  of it anonymous / file-backed (MiB)", [f"{a:.1f}/{f:.1f}" for a, f in zip(anon, files)])
    row(f"CPU per drag move, all threads (ms, {moves} moves, median {len(game.move_ms)})",
        [f"{v:.3f}" for v in move], move[0] / move[1])
    row("  range (ms)", [spread(p.move_ms_scheduler, "{:.3f}") for p in (game, bare)])
    row("idle CPU before the press (ms per s)", [f"{statistics.median(p.idle_ms_per_s):.2f}" for p in (game, bare)])
    row("  drag visible at the end point", [f"{sum(p.drag_seen)}/{len(p.drag_seen)}" for p in (game, bare)])
    if switch_figures:
        row("fruit switch, offscreen (ms wall / CPU)", [f"{switch_figures[0]:.2f}/{switch_figures[1]:.2f}", "-"])
    lines.append("")
    lines.append("targets against the bare window:")
    lines.append(f"  first paint ratio {first[0] / first[1]:.2f} (target {TARGET_FIRST_PAINT_RATIO}): "
                 f"{verdict(first[0] <= first[1] * TARGET_FIRST_PAINT_RATIO)}")
    lines.append(f"  CPU per drag move ratio {move[0] / move[1]:.2f} (target {TARGET_MOVE_RATIO}): "
                 f"{verdict(move[0] <= move[1] * TARGET_MOVE_RATIO)}")
    lines.append(f"  resident memory ratio {rss[0] / rss[1]:.2f} (target {TARGET_MEMORY_RATIO}): "
                 f"{verdict(rss[0] <= rss[1] * TARGET_MEMORY_RATIO)}")
    if switch_figures:
        wall, cpu = switch_figures
        lines.append(f"  fruit switch {wall:.2f} ms wall, {cpu:.2f} ms CPU (targets {TARGET_SWITCH_WALL_MS:.0f} and "
                     f"{TARGET_SWITCH_CPU_MS:.0f}): {verdict(wall <= TARGET_SWITCH_WALL_MS and cpu <= TARGET_SWITCH_CPU_MS)}")
    if not all(game.drag_seen) or not all(bare.drag_seen):
        lines.append("warning: in some drag runs nothing changed at the pointer's end point; "
                     "the press missed the draggable thing")
    return "\n".join(lines) + "\n"


def game_scale(width, height):
    """The divisor by which the game shrinks its design area on a screen of this size (its own rule)."""
    scale = 1.0
    if height < DESIGN_HEIGHT / scale:
        scale = DESIGN_HEIGHT / (height - SCREEN_MARGIN)
    if width < WINDOW_WIDTH / scale:
        scale = WINDOW_WIDTH / (width - SCREEN_MARGIN)
    return scale


def main():
    global SCREEN_WIDTH, SCREEN_HEIGHT
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.normpath(os.path.join(here, "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True, help="the game's executable")
    parser.add_argument("--bare", required=True, help="the bare window's executable")
    parser.add_argument("--switch", help="the fruit-switch benchmark's executable")
    parser.add_argument("--out", default=os.path.join(source, "out", "bench-game.txt"))
    parser.add_argument("--runs", type=int, default=10, help="start-up runs per program")
    parser.add_argument("--drags", type=int, default=5, help="drag runs per program")
    parser.add_argument("--moves", type=int, default=600, help="pointer moves per drag run")
    parser.add_argument("--screen", default=f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}", help="the virtual screen, WxH")
    parser.add_argument("--without-peer", action="store_true", help="measure the game and the bare window only")
    parser.add_argument("--cpus", help="run the measured programs on these cores only (a taskset list: 0, 0-1)")
    parser.add_argument("--bare-server", action="store_true",
                        help="measure on the bare X server, without the window manager and the desktop's session")
    arguments = parser.parse_args()
    SCREEN_WIDTH, SCREEN_HEIGHT = (int(v) for v in arguments.screen.lower().split("x"))

    for tool in ("Xvfb", "xdotool", "xprop", "dbus-launch") + (() if arguments.bare_server else ("openbox",)):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (make deps installs it)")
    # Other work on the machine slows all three programs; the load shows how quiet the run was.
    notes = [f"load average at the start (1, 5, 15 min): {', '.join(f'{load:.1f}' for load in os.getloadavg())}"]
    installed = None if arguments.without_peer else ensure_peer()
    if installed:
        notes.append(installed)

    scale = game_scale(SCREEN_WIDTH, SCREEN_HEIGHT)
    press_x, press_y = first_palette_point(os.path.join(source, "resources", "layout"))
    game = Program("Pippavanta", [os.path.abspath(arguments.game)], (int(press_x / scale), int(press_y / scale)))
    # The peer's first toolbox piece (the red hat) in its 848x713 window.
    peer = Program("ktuberling", [PEER_PROGRAM], (44, 132))
    bare = Program("bare window", [os.path.abspath(arguments.bare)], (300, 300))
    programs = (game, peer, bare)
    measured = (game, bare) if arguments.without_peer else programs

    if arguments.cpus:
        notes.append(f"measured programs on cores {arguments.cpus} (taskset -c {arguments.cpus})")
    notes.append("on the bare X server" if arguments.bare_server else "on a desktop: openbox and a D-Bus session bus")
    session = Session(desktop=not arguments.bare_server, cpus=arguments.cpus)
    try:
        # One run of each first that is not counted, so that every program meets warm file caches and the
        # peer has built its per-user caches.
        for program in measured:
            measure_start(session, program, record=False)
        for run in range(arguments.runs):
            # Interleaved, so that any drift of the machine's load touches all three alike.
            for program in measured:
                measure_start(session, program)
            print(f"start-up run {run + 1}/{arguments.runs} done", flush=True)
        for run in range(arguments.drags):
            for program in measured:
                measure_drag(session, program, arguments.moves)
            print(f"drag run {run + 1}/{arguments.drags} done", flush=True)
    finally:
        session.close()
    switch_figures = fruit_switch_figures(arguments.switch, arguments.cpus) if arguments.switch else None

    text = report(programs, arguments.moves, switch_figures, machine_description(), notes)
    print(text, end="")
    os.makedirs(os.path.dirname(os.path.abspath(arguments.out)), exist_ok=True)
    with open(arguments.out, "w") as out:
        out.write(text)


if __name__ == "__main__":
    main()
