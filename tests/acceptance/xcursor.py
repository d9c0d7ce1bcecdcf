# SPDX-License-Identifier: GPL-3.0-or-later
"""The pointer shape the X server shows right now, read through the XFixes extension.

A themed cursor comes with its name ("left_ptr", "text", "hand2"...); a cursor made from a
picture has no name, only its size and hot spot."""

import collections
import ctypes
import struct

Cursor = collections.namedtuple("Cursor", "name width height hot_x hot_y")

# Names the toolkit's text-entry cursor goes by in the cursor themes.
I_BEAM_NAMES = {"text", "xterm", "ibeam"}
ARROW_NAMES = {"left_ptr", "default", "arrow"}


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class CursorReader:
    """One connection to the display, open until `close`."""

    def __init__(self, display_name):
        try:
            self.xlib = ctypes.CDLL("libX11.so.6")
            self.xfixes = ctypes.CDLL("libXfixes.so.3")
        except OSError as error:
            raise RuntimeError(f"the X libraries to read the pointer's shape are missing: {error}") from error
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self.display = self.xlib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display_name}")

    def current(self):
        image = self.xfixes.XFixesGetCursorImage(self.display)
        if not image:
            raise RuntimeError("the X server did not tell the pointer's shape")
        value = image.contents
        cursor = Cursor((value.name or b"").decode(errors="replace"), value.width, value.height, value.xhot,
                        value.yhot)
        self.xlib.XFree(image)
        return cursor

    def close(self):
        if self.display:
            self.xlib.XCloseDisplay(self.display)
            self.display = None


def read_cur_file(path):
    """The size and hot spot of the first picture of a Windows cursor file, as a nameless Cursor."""
    with open(path, "rb") as cur:
        header = cur.read(22)
    _, kind, count = struct.unpack_from("<HHH", header)
    if kind != 2 or count < 1:
        raise ValueError(f"{path} is not a cursor file")
    width, height, _, _, hot_x, hot_y = struct.unpack_from("<BBBBHH", header, 6)
    return Cursor("", width or 256, height or 256, hot_x, hot_y)
