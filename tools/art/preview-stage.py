# SPDX-License-Identifier: GPL-3.0-or-later
"""Composes a review picture of the whole window from the packed resources:

  python3 tools/art/preview-stage.py FRUIT OUT.png [STAGE_TABLE.txt]    FRUIT 1..10

STAGE_TABLE defaults to resources/layout/ZZSM.txt; another file lets you try positions.

The stage table's pictures (with FRUIT in place of the fruit picture, at its stage position), plain
bevelled panels, the palette items and the fruit and toolbar buttons in their normal look, the whole
background darkened a little as the game does, and everything outside the window's shape in grey.
It is an approximation for judging the art, not the game's own compositor.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import artpack  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
IMAGES = ROOT / "resources" / "images"
LAYOUT = ROOT / "resources" / "layout"

WINDOW_WIDTH, WINDOW_HEIGHT = 848, 713
STAGE_WIDTH, STAGE_HEIGHT = 592, 673
ELLIPSE_CENTRE = (507.0, 505.5)
ELLIPSE_RADII = (501.0, 502.5)
OUTSIDE = (64, 64, 64)
PANEL_FACE, PANEL_LIGHT, PANEL_DARK, PANEL_OUTLINE = (122, 211, 239), (154, 222, 243), (89, 89, 89), (40, 40, 40)
BACKGROUND_DARKENING = 10

FRUIT_POSITIONS = {
    1: (243, 125), 2: (290, 119), 3: (262, 128), 4: (86, 158), 5: (251, 185),
    6: (293, 145), 7: (248, 142), 8: (249, 191), 9: (229, 140), 10: (296, 147),
}
# Stage-table image numbers of the pictures loaded before any table.
STAGE_IMAGES = {0: "ABC11", 1: "ABC12", 3: "ABC13", 4: "ABC14", 5: "ABC15", 6: "ABC16"}
FRUIT_IMAGE_NUMBER = 2
BACKDROP_IMAGE_NUMBER = 0

PANELS = [(592, 0, 256, 25), (592, 25, 110, 60), (592, 85, 110, 50), (592, 135, 110, 52), (592, 187, 110, 45),
          (592, 232, 110, 35)] + [(592, 267 + 40 * i, 110, 40) for i in range(6)] + [
          (592, 507, 110, 35), (592, 542, 110, 40), (592, 582, 110, 35), (592, 617, 110, 56), (702, 25, 146, 190),
          (702, 215, 146, 90), (702, 305, 146, 52), (702, 357, 146, 35), (702, 392, 146, 40), (702, 432, 73, 90),
          (775, 432, 73, 90), (702, 522, 73, 45), (775, 522, 73, 45), (702, 567, 146, 32), (702, 599, 146, 30),
          (702, 629, 146, 44), (0, 673, 848, 40)]


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.rows = [bytearray(bytes(colour) * width) for _ in range(height)]

    def blit(self, picture, left, top, keyed):
        width, height, rgb = picture
        key = rgb[0:3]
        for y in range(height):
            ty = top + y
            if not 0 <= ty < self.height:
                continue
            row = self.rows[ty]
            src = rgb[y * width * 3 : (y + 1) * width * 3]
            for x in range(width):
                tx = left + x
                if not 0 <= tx < self.width:
                    continue
                px = src[3 * x : 3 * x + 3]
                if keyed and px == key:
                    continue
                row[3 * tx : 3 * tx + 3] = px

    def rect(self, left, top, width, height, colour):
        for y in range(max(top, 0), min(top + height, self.height)):
            self.rows[y][3 * left : 3 * (left + width)] = bytes(colour) * width

    def panel(self, left, top, width, height):
        self.rect(left, top, width, height, PANEL_OUTLINE)
        self.rect(left + 1, top + 1, width - 2, height - 2, PANEL_DARK)
        self.rect(left + 1, top + 1, width - 3, height - 3, PANEL_LIGHT)
        self.rect(left + 2, top + 2, width - 4, height - 4, PANEL_FACE)

    def darken(self, amount):
        for row in self.rows:
            row[:] = bytes(max(v - amount, 0) for v in row)

    def png(self):
        rgba = b"".join(bytes(c for i in range(0, len(row), 3) for c in (*row[i : i + 3], 255)) for row in self.rows)
        return artpack.encode_png(self.width, self.height, rgba)


def load(name):
    """(width, height, top-down RGB bytes) of a packed picture."""
    width, height, bgr = artpack.read_bmp(artpack.zlib.decompress((IMAGES / f"{name}.zbmp").read_bytes()))
    rgb = bytearray(len(bgr))
    rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
    return width, height, bytes(rgb)


def records(table, path=None):
    path = path or LAYOUT / f"{table}.txt"
    if not path.exists():
        return []
    out = []
    for line in path.read_bytes().decode("latin-1").split("\r\n"):
        line = line.split("//", 1)[0]
        fields = line.split(",")
        if len(fields) >= 3 and fields[0].strip().lstrip("-").isdigit():
            out.append(fields)
    return out


def inside_window(x, y):
    if x >= STAGE_WIDTH or y >= STAGE_HEIGHT:
        return True
    dx = (x + 0.5 - ELLIPSE_CENTRE[0]) / ELLIPSE_RADII[0]
    dy = (y + 0.5 - ELLIPSE_CENTRE[1]) / ELLIPSE_RADII[1]
    return dx * dx + dy * dy <= 1.0


def compose(fruit, stage_table=None):
    canvas = Canvas(WINDOW_WIDTH, WINDOW_HEIGHT, (255, 255, 255))
    for fields in records("ZZSM", stage_table):
        left, top, number = int(fields[0]), int(fields[1]), int(fields[2])
        if number == FRUIT_IMAGE_NUMBER:
            left, top = FRUIT_POSITIONS[fruit]
            name = f"ABC{fruit}"
        else:
            name = STAGE_IMAGES.get(number)
        if name and (IMAGES / f"{name}.zbmp").exists():
            canvas.blit(load(name), left, top, keyed=number != BACKDROP_IMAGE_NUMBER)
    for panel in PANELS:
        canvas.panel(*panel)
    buttons = [(int(f[0]), int(f[1]), f[2].strip()) for f in records("ZZXM")]
    palette = [(int(f[0]), int(f[1]), f[2].strip()) for f in records("ZZQ")]
    for left, top, name in buttons + palette:
        if (IMAGES / f"{name}.zbmp").exists():
            canvas.blit(load(name), left, top, keyed=True)
    canvas.darken(BACKGROUND_DARKENING)
    for left, top, name in palette + buttons:
        if (IMAGES / f"{name}.zbmp").exists():
            canvas.blit(load(name), left, top, keyed=True)
    for y in range(STAGE_HEIGHT):
        row = canvas.rows[y]
        for x in range(STAGE_WIDTH):
            if not inside_window(x, y):
                row[3 * x : 3 * x + 3] = bytes(OUTSIDE)
    return canvas


def main(argv):
    if len(argv) not in (3, 4) or not argv[1].isdigit() or int(argv[1]) not in FRUIT_POSITIONS:
        print(__doc__, file=sys.stderr)
        return 2
    stage_table = Path(argv[3]) if len(argv) == 4 else None
    Path(argv[2]).write_bytes(compose(int(argv[1]), stage_table).png())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
