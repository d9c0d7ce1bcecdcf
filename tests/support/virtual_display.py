# SPDX-License-Identifier: GPL-3.0-or-later
"""A private virtual X server for the Python scripts; virtual-display.sh is the same for the shell
scripts: Xvfb on a free display it picks itself (-displayfd), a 24-bit screen, no TCP."""

import os
import select
import subprocess
import time

START_TIMEOUT_S = 20.0
POLL_INTERVAL_S = 0.05


class DisplayUnavailable(Exception):
    """Xvfb is missing or did not come up; the caller decides whether that skips or fails."""


def stop_process(process):
    """Ends a process that may still run: asked first, killed when it has not ended in 5 s."""
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class VirtualDisplay:
    """One Xvfb server. `name` is the display to put in DISPLAY (":N") once started."""

    def __init__(self, width, height, *options):
        self.width = width
        self.height = height
        self.options = options
        self.process = None
        self.name = None

    def start(self, timeout=START_TIMEOUT_S):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x24",
                 "-nolisten", "tcp", *self.options],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as error:
            os.close(read_end)
            raise DisplayUnavailable(f"the virtual X server cannot run: {error}") from error
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + timeout
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], POLL_INTERVAL_S)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
            elif self.process.poll() is not None:
                break
        os.close(read_end)
        if not number.strip().isdigit():
            self.stop()
            raise DisplayUnavailable("the virtual X server did not start")
        self.name = ":" + number.decode().strip()
        return self.name

    def stop(self):
        stop_process(self.process)
