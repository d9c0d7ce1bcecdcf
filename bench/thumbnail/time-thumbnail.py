#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Wall time of one thumbnail, each made by a fresh process as a file manager makes it.

    time-thumbnail.py PROGRAM [SCENE.mvs] [--runs N] [--size S]

Without a scene file an empty one is made (the apple's stage). The display is taken away, as
for a thumbnailer run by a file manager's sandbox. Prints the median, mean and slowest run.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

SCENE_BLOCKS = 10
COUNT_BYTES = 4


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("scene", nargs="?")
    parser.add_argument("--runs", type=int, default=50)
    parser.add_argument("--size", type=int, default=256)
    arguments = parser.parse_args(argv[1:])
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    with tempfile.TemporaryDirectory() as work:
        scene = arguments.scene
        if scene is None:
            scene = os.path.join(work, "empty.mvs")
            with open(scene, "wb") as file:
                file.write(zlib.compress(bytes(SCENE_BLOCKS * COUNT_BYTES), 9))
        output = os.path.join(work, "thumbnail.png")
        command = [arguments.program, "--thumbnail", scene, output, str(arguments.size)]
        times = []
        # One run first, so every measured run finds the program in the page cache.
        for run in range(arguments.runs + 1):
            started = time.perf_counter()
            subprocess.run(command, env=environment, check=True)
            if run > 0:
                times.append((time.perf_counter() - started) * 1000)
    print(f"{arguments.runs} thumbnails of {arguments.size} pixels: median {statistics.median(times):.1f} ms, "
          f"mean {statistics.mean(times):.1f} ms, slowest {max(times):.1f} ms per fresh process")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
