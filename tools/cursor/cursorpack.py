# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs a cursor picture into a Windows cursor file with one PNG image.

  cursorpack.py IN.svg OUT.cur

The picture is rendered at its root element's size. The PNG is re-encoded from the decoded pixels,
so the file depends only on the rendered pixels, not on how the renderer compresses its output.
Alpha is kept: the pointer has soft edges, unlike the colour-keyed pictures of the game.
"""

import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "art"))
import artpack  # noqa: E402  (shares the SVG root reader, renderer and PNG decoder with the picture packer)

# Where the pointer acts, in pixels from the top-left corner: the middle of the glove's knuckles.
HOT_SPOT = (16, 12)
ICONDIR_RESERVED = 0
ICONDIR_TYPE_CURSOR = 2
IMAGE_COUNT = 1
ICONDIR_SIZE = 6
ENTRY_SIZE = 16
COLOUR_COUNT_TRUE_COLOUR = 0
ENTRY_RESERVED = 0


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_BIT_DEPTH = 8
PNG_COLOUR_RGBA = 6
PNG_FILTER_NONE = b"\0"
ZLIB_LEVEL = 9


def encode_png(width, height, rgba):
    """An 8-bit RGBA PNG, every row unfiltered, compressed at a fixed level: the same pixels always
    give the same bytes."""
    stride = width * 4
    raw = b"".join(PNG_FILTER_NONE + rgba[y * stride : (y + 1) * stride] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, PNG_BIT_DEPTH, PNG_COLOUR_RGBA, 0, 0, 0)
    return (PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, ZLIB_LEVEL))
            + chunk(b"IEND", b""))


def cursor_file(width, height, png, hot_spot):
    # The entry stores 256 as 0; larger cursors do not exist in this format.
    if not (0 < width <= 256 and 0 < height <= 256):
        raise artpack.ArtError(f"cursor size {width}x{height} does not fit a cursor entry")
    header = struct.pack("<HHH", ICONDIR_RESERVED, ICONDIR_TYPE_CURSOR, IMAGE_COUNT)
    entry = struct.pack(
        "<BBBBHHII",
        width % 256,
        height % 256,
        COLOUR_COUNT_TRUE_COLOUR,
        ENTRY_RESERVED,
        hot_spot[0],
        hot_spot[1],
        len(png),
        ICONDIR_SIZE + ENTRY_SIZE,
    )
    return header + entry + png


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    svg_path, out_path = Path(argv[1]), Path(argv[2])
    try:
        width, height, _key = artpack.read_root(svg_path)
        png_width, png_height, rgba = artpack.decode_png(artpack.render(svg_path, width, height))
        if (png_width, png_height) != (width, height):
            raise artpack.ArtError(f"{svg_path}: rendered {png_width}x{png_height}, expected {width}x{height}")
        data = cursor_file(width, height, encode_png(width, height, rgba), HOT_SPOT)
    except artpack.ArtError as error:
        print(f"cursorpack: {error}", file=sys.stderr)
        return 1
    if not out_path.exists() or out_path.read_bytes() != data:
        out_path.write_bytes(data)
    print(f"{out_path.name}: {width}x{height}, hot spot {HOT_SPOT[0]},{HOT_SPOT[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
