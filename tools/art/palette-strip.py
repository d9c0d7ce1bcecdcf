# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the palette strip of the contact sheet: every part picture as the palette shows it.

  palette-strip.py RESOURCES SCALE OUT.png     SCALE: 1, 800x600 (the scale of that screen) or a number

Tiles in lines, one per part picture MOVING1 to MOVING36: the picture sized as the game sizes it at that scale (trunc of the
design size / scale, nearest source pixel), drawn on the palette's panel face, softened with the
game's 5 x 5 filter together with its panel, and drawn sharp once more on top, as the game
composes its background. Each picture is shown twice: on the plain face, to judge the picture's own
edge against the colour it is shown on, and as composed, to judge what the filter adds round it.
Standard library only.
"""

import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import artpack  # noqa: E402

# The panel's face colour (red, green, blue) and the filter's weights, as the game has them.
PANEL_FACE = (122, 211, 239)
WEIGHTS = (
    (1, -3, 1, -3, 1),
    (-3, 1, 5, 1, -3),
    (1, 5, 8, 5, 1),
    (-3, 1, 5, 1, -3),
    (1, -3, 1, -3, 1),
)
MARGIN = 6
GAP = 2
LINE_WIDTH = 1200
PARTS = [f"MOVING{n}" for n in range(1, 37)]
# The scale an 800 x 600 screen gives: the design height over the screen height less its margin.
DESIGN_HEIGHT = 713
SCREEN_MARGIN = 40
SCALE_800X600 = DESIGN_HEIGHT / (600 - SCREEN_MARGIN)


def resized(width, height, bgr, scale):
    """The picture at trunc(size / scale), each pixel the nearest source pixel, as the game does it."""
    new_width, new_height = int(width / scale), int(height / scale)
    rx, ry = width / new_width, height / new_height
    out = bytearray(new_width * new_height * 3)
    for i in range(1, new_height + 1):
        row = int(i * ry)
        for j in range(1, new_width + 1):
            column = int(j * rx)
            if 1 <= row <= height and 1 <= column <= width:
                s = 3 * ((row - 1) * width + column - 1)
                d = 3 * ((i - 1) * new_width + j - 1)
                out[d : d + 3] = bgr[s : s + 3]
    return new_width, new_height, bytes(out)


def draw_keyed(tile, tile_width, left, top, width, height, bgr):
    key = bgr[0:3]
    for y in range(height):
        for x in range(width):
            px = bgr[3 * (y * width + x) : 3 * (y * width + x) + 3]
            if px != key:
                d = 3 * ((top + y) * tile_width + left + x)
                tile[d : d + 3] = px


def filtered(tile, width, height):
    """The game's 5 x 5 filter: S div 16 - 10 where S > 0, clamped; the two outer rows and columns kept."""
    out = bytearray(tile)
    for y in range(2, height - 2):
        for x in range(2, width - 2):
            for c in range(3):
                s = 0
                for dy in range(5):
                    row = 3 * ((y + dy - 2) * width)
                    for dx in range(5):
                        s += WEIGHTS[dy][dx] * tile[row + 3 * (x + dx - 2) + c]
                value = s // 16 - 10 if s > 0 else s
                out[3 * (y * width + x) + c] = max(0, min(255, value))
    return out


def tile_of(width, height, bgr, composed):
    tile_width, tile_height = width + 2 * MARGIN, height + 2 * MARGIN
    face_bgr = bytes((PANEL_FACE[2], PANEL_FACE[1], PANEL_FACE[0]))
    tile = bytearray(face_bgr * (tile_width * tile_height))
    draw_keyed(tile, tile_width, MARGIN, MARGIN, width, height, bgr)
    if composed:
        tile = filtered(tile, tile_width, tile_height)
        draw_keyed(tile, tile_width, MARGIN, MARGIN, width, height, bgr)
    return tile_width, tile_height, bytes(tile)


def strip(resources, scale, line_width=LINE_WIDTH):
    """Every part at this scale, each as a pair (plain face above, composed below), in lines of at
    most line_width pixels: width, height, top-down BGR."""
    pairs = []
    for name in PARTS:
        width, height, bgr = artpack.read_bmp(zlib.decompress((resources / "images" / f"{name}.zbmp").read_bytes()))
        if scale != 1:
            width, height, bgr = resized(width, height, bgr, scale)
        pairs.append((tile_of(width, height, bgr, False), tile_of(width, height, bgr, True)))
    # Lines of pairs: each pair's place (left, top) and each line's height.
    places, lines, left, line = [], [], 0, []
    for pair in pairs:
        if line and left + pair[0][0] > line_width:
            lines.append(line)
            line, left = [], 0
        line.append(pair)
        left += pair[0][0] + GAP
    lines.append(line)
    width = max(sum(p[0][0] + GAP for p in line) for line in lines)
    height = sum(2 * max(p[0][1] for p in line) + 3 * GAP for line in lines)
    out = bytearray(b"\xd8" * (width * height * 3))
    top = 0
    for line in lines:
        pair_height = max(p[0][1] for p in line)
        left = 0
        for plain, composed in line:
            for tile_top, (tw, th, tbgr) in ((top, plain), (top + pair_height + GAP, composed)):
                for y in range(th):
                    d = 3 * ((tile_top + y) * width + left)
                    out[d : d + 3 * tw] = tbgr[3 * y * tw : 3 * (y + 1) * tw]
            left += plain[0] + GAP
        top += 2 * pair_height + 3 * GAP
    return width, height, bytes(out)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    resources, scale, out_path = Path(argv[1]), argv[2], Path(argv[3])
    scale = SCALE_800X600 if scale == "800x600" else float(scale)
    width, height, bgr = strip(resources, scale)
    rgba = bytearray(width * height * 4)
    rgba[0::4], rgba[1::4], rgba[2::4] = bgr[2::3], bgr[1::3], bgr[0::3]
    rgba[3::4] = b"\xff" * (width * height)
    out_path.write_bytes(artpack.encode_png(width, height, bytes(rgba)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
