# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns the SVG pictures in art/ into the game's picture resources, and back into PNG for review.

  artpack.py pack [--scale N] ART_DIR OUT_DIR NAME...
                                            render art/NAME.svg at N times its size (default 1),
                                            write OUT_DIR/NAME.zbmp
  artpack.py png IN.zbmp OUT.png [--opaque] decode a resource; its key colour becomes transparent
                                            unless --opaque (pictures drawn in copy mode)

A resource is a zlib stream (level 9) of a complete 24-bit bottom-up BMP file. The game keys out
one exact colour per picture (its top-left pixel), so the anti-aliased rendering is cut to one-bit
edges here: a pixel at least half covered keeps its own colour at full strength, every other pixel
becomes the picture's key colour. Standard library only, so the output depends on nothing but
rsvg-convert and zlib, and is the same byte for byte on every run.
"""

import re
import struct
import subprocess
import sys
import zlib
from pathlib import Path

DEFAULT_KEY = (0xFF, 0x00, 0xFF)
# A pixel is kept when it is at least half covered.
OPAQUE_ALPHA = 128
ZLIB_LEVEL = 9
FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40
# Some pictures carry ten spare bytes after the headers, so that the loader's honouring of the
# data offset is exercised by real resources: every fruit button's pressed look.
SPARE_HEADER_BYTES = 10
PICTURES_WITH_SPARE_BYTES = frozenset(f"SMLBUTTON{n}" for n in range(3, 31, 3))

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_RGB = 2
PNG_RGBA = 6
PNG_BYTES_PER_PIXEL = 4
# rsvg-convert writes RGBA, or plain RGB when nothing in the picture is transparent.
PNG_CHANNELS = {PNG_RGB: 3, PNG_RGBA: 4}


class ArtError(Exception):
    pass


# ---------------------------------------------------------------- SVG root


def read_root(svg_path):
    """Width, height and key colour from the root element; W x H must match the viewBox."""
    text = svg_path.read_text(encoding="utf-8")
    match = re.search(r"<svg\b([^>]*)>", text)
    if not match:
        raise ArtError(f"{svg_path}: no <svg> root element")
    attrs = dict(re.findall(r'([\w:-]+)\s*=\s*"([^"]*)"', match.group(1)))
    try:
        width, height = int(attrs["width"]), int(attrs["height"])
    except (KeyError, ValueError):
        raise ArtError(f"{svg_path}: root needs integer width and height") from None
    view_box = attrs.get("viewBox", "").split()
    if view_box != ["0", "0", str(width), str(height)]:
        raise ArtError(f"{svg_path}: viewBox must be \"0 0 {width} {height}\"")
    if re.search(r"<text\b", text):
        raise ArtError(f"{svg_path}: <text> found; lettering must be paths")
    key = DEFAULT_KEY
    if "data-key" in attrs:
        value = attrs["data-key"]
        if not re.fullmatch(r"#[0-9a-fA-F]{6}", value):
            raise ArtError(f"{svg_path}: data-key must be #rrggbb")
        key = tuple(int(value[i : i + 2], 16) for i in (1, 3, 5))
    return width, height, key


# ---------------------------------------------------------------- PNG


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter_rows(data, width, height, bpp):
    """Undoes the five PNG row filters of an 8-bit image of bpp bytes a pixel; returns the raw pixel bytes."""
    stride = width * bpp
    out = bytearray()
    prior = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = data[pos]
        row = bytearray(data[pos + 1 : pos + 1 + stride])
        pos += stride + 1
        if len(row) != stride:
            raise ArtError("PNG data is cut short")
        if kind == 0:
            pass
        elif kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif kind == 2:
            row = bytearray((r + p) & 0xFF for r, p in zip(row, prior))
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prior[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                if i >= bpp:
                    row[i] = (row[i] + paeth(row[i - bpp], prior[i], prior[i - bpp])) & 0xFF
                else:
                    row[i] = (row[i] + prior[i]) & 0xFF
        else:
            raise ArtError(f"unknown PNG filter type {kind}")
        out += row
        prior = row
    return bytes(out)


def decode_png(blob):
    """(width, height, rgba bytes top-down) of an 8-bit RGBA or RGB non-interlaced PNG."""
    if not blob.startswith(PNG_SIGNATURE):
        raise ArtError("not a PNG")
    pos = len(PNG_SIGNATURE)
    idat = bytearray()
    header = None
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos : pos + 8])
        body = blob[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ArtError("PNG without IHDR")
    width, height, depth, colour, _compression, _filter, interlace = header
    if depth != 8 or colour not in PNG_CHANNELS or interlace != 0:
        raise ArtError(f"PNG must be 8-bit RGBA or RGB, not interlaced (depth {depth}, colour {colour})")
    pixels = unfilter_rows(zlib.decompress(bytes(idat)), width, height, PNG_CHANNELS[colour])
    if colour == PNG_RGB:
        opaque = bytearray(width * height * 4)
        opaque[0::4], opaque[1::4], opaque[2::4] = pixels[0::3], pixels[1::3], pixels[2::3]
        opaque[3::4] = b"\xff" * (width * height)
        pixels = bytes(opaque)
    return width, height, pixels


def encode_png(width, height, rgba):
    """A plain RGBA PNG (filter 0) for previews."""
    stride = width * PNG_BYTES_PER_PIXEL
    raw = b"".join(b"\0" + rgba[y * stride : (y + 1) * stride] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, PNG_RGBA, 0, 0, 0)
    return PNG_SIGNATURE + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")


# ---------------------------------------------------------------- edge rule and BMP


def nudge(colour):
    """A visible colour one step away from the key in blue, so it is not keyed out by accident."""
    r, g, b = colour
    return (r, g, b - 1 if b == 0xFF else b + 1)


def apply_edge_rule(width, height, rgba, key, name):
    """Top-down BGR bytes: kept pixels at full strength, the rest in the key colour."""
    key_bgr = bytes((key[2], key[1], key[0]))
    nudged = nudge(key)
    nudged_bgr = bytes((nudged[2], nudged[1], nudged[0]))
    out = bytearray(width * height * 3)
    transparent = 0
    for i in range(width * height):
        r, g, b, a = rgba[4 * i : 4 * i + 4]
        if a >= OPAQUE_ALPHA:
            px = bytes((b, g, r))
            out[3 * i : 3 * i + 3] = nudged_bgr if px == key_bgr else px
        else:
            out[3 * i : 3 * i + 3] = key_bgr
            transparent += 1
    # The game takes each picture's key from its top-left pixel: it must be the key colour, unless
    # nothing at all is transparent (a picture drawn in copy mode, such as the stage backdrop).
    if transparent and rgba[3] >= OPAQUE_ALPHA:
        raise ArtError(f"{name}: top-left pixel is covered but the picture has transparent pixels")
    return bytes(out)


def bmp_file(width, height, bgr_top_down, spare_bytes):
    """A complete 24-bit BMP file, rows bottom-up and padded to four bytes."""
    row_bytes = width * 3
    stride = (row_bytes + 3) & ~3
    pad = b"\0" * (stride - row_bytes)
    rows = [bgr_top_down[y * row_bytes : (y + 1) * row_bytes] + pad for y in range(height - 1, -1, -1)]
    pixels = b"".join(rows)
    offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + spare_bytes
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", INFO_HEADER_SIZE, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return file_header + info_header + b"\0" * spare_bytes + pixels


def read_bmp(blob):
    """(width, height, top-down BGR bytes) of a 24-bit bottom-up BMP."""
    offset, = struct.unpack_from("<I", blob, 10)
    width, height = struct.unpack_from("<ii", blob, 18)
    bits, = struct.unpack_from("<H", blob, 28)
    if bits != 24 or width <= 0 or height <= 0:
        raise ArtError("only 24-bit bottom-up bitmaps are read")
    row_bytes = width * 3
    stride = (row_bytes + 3) & ~3
    rows = [blob[offset + y * stride : offset + y * stride + row_bytes] for y in range(height - 1, -1, -1)]
    return width, height, b"".join(rows)


# ---------------------------------------------------------------- commands


def render(svg_path, width, height):
    result = subprocess.run(
        ["rsvg-convert", "--format=png", "-w", str(width), "-h", str(height), str(svg_path)],
        check=False,
        capture_output=True,
    )
    if result.returncode != 0:
        raise ArtError(f"{svg_path}: rsvg-convert failed: {result.stderr.decode(errors='replace').strip()}")
    return result.stdout


def pack(art_dir, out_dir, name, scale=1):
    """Writes OUT_DIR/NAME.zbmp, the picture rendered at scale times its design size. Every scale
    gets the same edge rule and the same header form: a larger twin differs only in size and pixels."""
    svg_path = art_dir / f"{name}.svg"
    if not svg_path.is_file():
        raise ArtError(f"{svg_path}: no such picture")
    design_width, design_height, key = read_root(svg_path)
    width, height = design_width * scale, design_height * scale
    png_width, png_height, rgba = decode_png(render(svg_path, width, height))
    if (png_width, png_height) != (width, height):
        raise ArtError(f"{name}: rendered {png_width}x{png_height}, expected {width}x{height}")
    bgr = apply_edge_rule(width, height, rgba, key, name)
    spare = SPARE_HEADER_BYTES if name in PICTURES_WITH_SPARE_BYTES else 0
    data = zlib.compress(bmp_file(width, height, bgr, spare), ZLIB_LEVEL)
    out_path = out_dir / f"{name}.zbmp"
    if not out_path.exists() or out_path.read_bytes() != data:
        out_path.write_bytes(data)
    return width, height


def to_png(zbmp_path, png_path, opaque):
    width, height, bgr = read_bmp(zlib.decompress(zbmp_path.read_bytes()))
    key = bgr[0:3]
    rgba = bytearray(width * height * 4)
    for i in range(width * height):
        px = bgr[3 * i : 3 * i + 3]
        alpha = 0 if (px == key and not opaque) else 0xFF
        rgba[4 * i : 4 * i + 4] = bytes((px[2], px[1], px[0], alpha))
    png_path.write_bytes(encode_png(width, height, bytes(rgba)))


def parse_scale(text):
    if not re.fullmatch(r"[1-9][0-9]?", text):
        raise ArtError(f"--scale takes a whole number from 1 to 99, not {text!r}")
    return int(text)


def main(argv):
    try:
        if len(argv) >= 2 and argv[1] == "pack":
            args = argv[2:]
            scale = 1
            if args[:1] == ["--scale"] and len(args) >= 2:
                scale = parse_scale(args[1])
                args = args[2:]
            if len(args) >= 2:
                art_dir, out_dir = Path(args[0]), Path(args[1])
                for name in args[2:]:
                    width, height = pack(art_dir, out_dir, name, scale)
                    print(f"{name}: {width}x{height}")
                return 0
        if len(argv) in (4, 5) and argv[1] == "png":
            to_png(Path(argv[2]), Path(argv[3]), opaque="--opaque" in argv[4:])
            return 0
    except ArtError as error:
        print(f"artpack: {error}", file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
