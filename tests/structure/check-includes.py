#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a folder of the program includes a header of a folder above it.

The folders rank platform < graphics < layers < pointer < dialogs < app/core < app; platform/qt sits
between platform and graphics, but only dialogs/ and app/ may use it. graphics/, layers/, pointer/,
app/core/ and plain platform/ include no Qt header and no X header at all. Usage: check-includes.py SOURCE_ROOT
"""
import re
import sys
from pathlib import Path

RANK = {
    "platform": 0,
    "platform/qt": 1,
    "graphics": 2,
    "layers": 3,
    "pointer": 4,
    "dialogs": 5,
    "app/core": 6,
    "app": 7,
}
QT_FREE = {"platform", "graphics", "layers", "pointer", "app/core"}
# Folders that may use platform/qt although it ranks below them only by number.
MAY_USE_QT_PLATFORM = {"dialogs", "app"}
SOURCE_SUFFIXES = {".h", ".cpp"}

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ANGLED = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.MULTILINE)
QT_HEADER = re.compile(r"^(Q[A-Za-z]|Qt[A-Za-z]*/)")
X_HEADER = re.compile(r"^(xcb/|X11/)")


def folder_of(relative):
    """The ranked folder a root-relative path belongs to, or None."""
    parts = Path(relative).parts
    if len(parts) >= 3 and (parts[0], parts[1]) in (("platform", "qt"), ("app", "core")):
        return f"{parts[0]}/{parts[1]}"
    if len(parts) >= 2 and parts[0] in RANK:
        return parts[0]
    return None


def problems_in(root):
    found = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        folder = folder_of(relative)
        if folder is None:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for included in QUOTED.findall(text):
            target = folder_of(included)
            if target is None or target == folder:
                continue
            if target == "platform/qt" and folder not in MAY_USE_QT_PLATFORM:
                found.append(f"{relative}: {folder}/ includes {included} (the Qt platform)")
            elif RANK[target] > RANK[folder]:
                found.append(f"{relative}: {folder}/ includes {included} from the higher {target}/")
        if folder in QT_FREE:
            for included in ANGLED.findall(text):
                if QT_HEADER.match(included):
                    found.append(f"{relative}: {folder}/ includes the Qt header <{included}>")
                elif X_HEADER.match(included):
                    found.append(f"{relative}: {folder}/ includes the X header <{included}>")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = Path(sys.argv[1])
    found = problems_in(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) point up the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
