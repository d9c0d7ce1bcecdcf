# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of the picture packer: python3 tools/art/test_artpack.py"""

import random
import shutil
import struct
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import artpack  # noqa: E402

palette_strip = __import__("palette-strip")


def filter_rows(pixels, width, height, kind, bpp):
    """Encodes raw rows with one PNG filter type: the inverse of what the packer undoes."""
    stride = width * bpp
    out = bytearray()
    prior = bytes(stride)
    for y in range(height):
        row = pixels[y * stride : (y + 1) * stride]
        enc = bytearray(stride)
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up_left = prior[i - bpp] if i >= bpp else 0
            predictor = [0, left, prior[i], (left + prior[i]) >> 1, artpack.paeth(left, prior[i], up_left)][kind]
            enc[i] = (row[i] - predictor) & 0xFF
        out += bytes([kind]) + enc
        prior = row
    return bytes(out)


def png_with_filter(width, height, pixels, kind, colour=artpack.PNG_RGBA):
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)
    idat = zlib.compress(filter_rows(pixels, width, height, kind, artpack.PNG_CHANNELS[colour]))
    return artpack.PNG_SIGNATURE + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def rgba(*pixels):
    return bytes(c for px in pixels for c in px)


class PngDecoding(unittest.TestCase):
    def test_every_filter_type_round_trips(self):
        rng = random.Random(7)
        width, height = 5, 4
        pixels = bytes(rng.randrange(256) for _ in range(width * height * 4))
        for kind in range(5):
            with self.subTest(filter=kind):
                self.assertEqual(artpack.decode_png(png_with_filter(width, height, pixels, kind)),
                                 (width, height, pixels))

    def test_rgb_without_alpha_reads_as_opaque(self):
        rgb = bytes(range(1, 19))  # 3 x 2 pixels
        expected = b"".join(rgb[i : i + 3] + b"\xff" for i in range(0, 18, 3))
        for kind in (0, 4):
            with self.subTest(filter=kind):
                blob = png_with_filter(3, 2, rgb, kind, artpack.PNG_RGB)
                self.assertEqual(artpack.decode_png(blob), (3, 2, expected))

    def test_rejects_other_png_kinds(self):
        ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)  # grey
        blob = artpack.PNG_SIGNATURE + struct.pack(">I", len(ihdr)) + b"IHDR" + ihdr + b"\0\0\0\0"
        with self.assertRaises(artpack.ArtError):
            artpack.decode_png(blob)


class EdgeRule(unittest.TestCase):
    MAGENTA = (0xFF, 0x00, 0xFF)
    RED = (0xFF, 0x00, 0x00)

    def test_pixels_by_coverage_and_colour(self):
        # (key, the second pixel as rendered, its expected BGR): the first pixel is always uncovered.
        cases = [
            (self.MAGENTA, (10, 20, 30, 127), bytes((0xFF, 0x00, 0xFF))),  # less than half covered
            (self.MAGENTA, (10, 20, 30, 128), bytes((30, 20, 10))),  # half covered: full colour
            (self.MAGENTA, (0xFF, 0x00, 0xFF, 255), bytes((0xFE, 0x00, 0xFF))),  # equals key: nudged
            (self.RED, (0xFF, 0x00, 0x00, 200), bytes((0x01, 0x00, 0xFF))),
            (self.RED, (0x40, 0x80, 0xC0, 0), bytes((0x00, 0x00, 0xFF))),  # colour of clear pixel dropped
        ]
        for key, second, expected in cases:
            with self.subTest(key=key, pixel=second):
                out = artpack.apply_edge_rule(2, 1, rgba((1, 2, 3, 0), second), key, "T")
                self.assertEqual(out[:3], bytes((key[2], key[1], key[0])))
                self.assertEqual(out[3:], expected)

    def test_top_left_must_be_transparent_unless_all_opaque(self):
        with self.assertRaises(artpack.ArtError):
            artpack.apply_edge_rule(2, 1, rgba((9, 9, 9, 255), (0, 0, 0, 0)), self.MAGENTA, "T")
        backdrop = artpack.apply_edge_rule(2, 1, rgba((255, 0, 0, 255), (9, 8, 7, 255)), self.MAGENTA, "T")
        self.assertEqual(backdrop, bytes((0, 0, 255, 7, 8, 9)))


class BitmapFile(unittest.TestCase):
    def test_headers_padding_and_both_data_offsets(self):
        width, height = 5, 2  # 15 bytes a row, padded to 16
        bgr = bytes(range(width * height * 3))
        for spare, offset in ((0, 54), (artpack.SPARE_HEADER_BYTES, 64)):
            with self.subTest(offset=offset):
                blob = artpack.bmp_file(width, height, bgr, spare)
                self.assertEqual(blob[:2], b"BM")
                self.assertEqual(struct.unpack_from("<IIiiHH", blob, 10), (offset, 40, width, height, 1, 24))
                self.assertEqual(struct.unpack_from("<I", blob, 2)[0], len(blob))
                self.assertEqual(len(blob), offset + 2 * 16)
                self.assertEqual(blob[54:offset], bytes(spare))
                # Bottom row first, each followed by one pad byte.
                self.assertEqual(blob[offset : offset + 16], bgr[15:30] + b"\0")
                self.assertEqual(artpack.read_bmp(blob), (width, height, bgr))

    def test_pressed_fruit_buttons_carry_spare_bytes(self):
        self.assertEqual(len(artpack.PICTURES_WITH_SPARE_BYTES), 10)
        self.assertIn("SMLBUTTON30", artpack.PICTURES_WITH_SPARE_BYTES)
        self.assertNotIn("SMLBUTTON31", artpack.PICTURES_WITH_SPARE_BYTES)


@unittest.skipUnless(shutil.which("rsvg-convert"), "rsvg-convert is not installed")
class Packing(unittest.TestCase):
    SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="7" height="5" viewBox="0 0 7 5"{key}>'
           '<rect x="2" y="1" width="4" height="3" fill="#336699"/></svg>')

    def pack(self, key_attr="", scale=1, name="T"):
        with tempfile.TemporaryDirectory() as tmp:
            tmp = Path(tmp)
            (tmp / f"{name}.svg").write_text(self.SVG.format(key=key_attr))
            artpack.pack(tmp, tmp, name, scale)
            return (tmp / f"{name}.zbmp").read_bytes()

    def test_output_is_reproducible_and_keyed(self):
        first = self.pack()
        self.assertEqual(first, self.pack())
        width, height, bgr = artpack.read_bmp(zlib.decompress(first))
        self.assertEqual((width, height), (7, 5))
        self.assertEqual(bgr[:3], bytes((0xFF, 0x00, 0xFF)))
        self.assertEqual(bgr[(1 * 7 + 2) * 3 : (1 * 7 + 2) * 3 + 3], bytes((0x99, 0x66, 0x33)))

    def test_data_key_sets_the_transparent_colour(self):
        _, _, bgr = artpack.read_bmp(zlib.decompress(self.pack(' data-key="#ff0000"')))
        self.assertEqual(bgr[:3], bytes((0x00, 0x00, 0xFF)))

    def test_twice_size_is_drawn_from_the_art_with_the_same_form(self):
        # The rectangle covers x 2..5, y 1..3 of the 7 x 5 design; at twice the size it covers x 4..11, y 2..7.
        for name, offset in (("T", 54), ("SMLBUTTON3", 64)):
            with self.subTest(name=name):
                blob = zlib.decompress(self.pack(scale=2, name=name))
                self.assertEqual(struct.unpack_from("<I", blob, 10)[0], offset)
                width, height, bgr = artpack.read_bmp(blob)
                self.assertEqual((width, height), (14, 10))
                rectangle = {(x, y) for y in range(2, 8) for x in range(4, 12)}
                for y in range(height):
                    for x in range(width):
                        pixel = bgr[(y * width + x) * 3 : (y * width + x) * 3 + 3]
                        expected = (0x99, 0x66, 0x33) if (x, y) in rectangle else (0xFF, 0x00, 0xFF)
                        self.assertEqual(pixel, bytes(expected), (x, y))

    def test_scale_must_be_a_small_whole_number(self):
        for text in ("0", "1.5", "x", "-2", "100"):
            with self.subTest(scale=text), self.assertRaises(artpack.ArtError):
                artpack.parse_scale(text)
        self.assertEqual(artpack.parse_scale("2"), 2)

    def test_bad_roots_are_refused(self):
        for root in ('<svg width="7" height="5">', '<svg width="7" height="5" viewBox="0 0 14 10">',
                     '<svg width="7" height="5" viewBox="0 0 7 5" data-key="red">'):
            with self.subTest(root=root), tempfile.TemporaryDirectory() as tmp:
                (Path(tmp) / "T.svg").write_text(root + "</svg>")
                with self.assertRaises(artpack.ArtError):
                    artpack.pack(Path(tmp), Path(tmp), "T")


class PaletteStrip(unittest.TestCase):
    """The strip must show the palette as the game composes it, so its filter is the game's."""

    def test_filter_darkens_flat_areas_and_keeps_the_border(self):
        white = bytes([255] * (10 * 10 * 3))
        out = palette_strip.filtered(white, 10, 10)
        self.assertEqual(out[3 * (2 * 10 + 2)], 245)
        self.assertEqual(out[3 * (7 * 10 + 7) + 2], 245)
        self.assertEqual(out[0], 255)
        self.assertEqual(out[3 * (1 * 10 + 5)], 255)
        small = bytes(range(4 * 4 * 3))
        self.assertEqual(palette_strip.filtered(small, 4, 4), small)

    def test_nearest_pixel_resize_and_keyed_drawing(self):
        # 4 x 2 to 3 x 1 at scale 4/3 takes source columns trunc(j * 4/3), j = 1..3 (1, 2 and 4, from
        # one) of source row trunc(1 * 2) = 2.
        source = bytes([0] * 12 + [10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0])
        self.assertEqual(palette_strip.resized(4, 2, source, 4 / 3), (3, 1, bytes([10, 0, 0, 20, 0, 0, 40, 0, 0])))
        # The top-left colour is the key: those pixels leave the tile as it was.
        tile = bytearray(b"\x07" * (3 * 3))
        palette_strip.draw_keyed(tile, 3, 0, 0, 3, 1, bytes([1, 2, 3, 9, 9, 9, 1, 2, 3]))
        self.assertEqual(bytes(tile), b"\x07\x07\x07\x09\x09\x09\x07\x07\x07")


if __name__ == "__main__":
    unittest.main()
