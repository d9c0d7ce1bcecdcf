# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots and bitmap files as plain pixel arrays, and the comparisons the scenarios need."""

import struct


class Picture:
    """RGB pixels, rows top-down, three bytes a pixel."""

    def __init__(self, width, height, data, path=None):
        self.width = width
        self.height = height
        self.data = data
        self.path = path

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def row(self, y, left, width):
        at = (y * self.width + left) * 3
        return self.data[at:at + width * 3]


def read_ppm(path):
    """Reads a binary PPM (P6) with 8-bit samples, as ImageMagick writes it."""
    with open(path, "rb") as file:
        raw = file.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while raw[at:at + 1].isspace():
            at += 1
        if raw[at:at + 1] == b"#":
            at = raw.index(b"\n", at) + 1
            continue
        end = at
        while not raw[end:end + 1].isspace():
            end += 1
        fields.append(raw[at:end])
        at = end
    at += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return Picture(width, height, raw[at:at + width * height * 3], path)


def changed_pixels(first, second, region):
    """The (x, y) positions inside region (left, top, width, height) whose colour differs."""
    left, top, width, height = region
    changed = []
    for y in range(top, top + height):
        a = first.row(y, left, width)
        b = second.row(y, left, width)
        if a == b:
            continue
        for x in range(width):
            if a[x * 3:x * 3 + 3] != b[x * 3:x * 3 + 3]:
                changed.append((left + x, y))
    return changed


def same_region(first, second, region):
    left, top, width, height = region
    return all(first.row(y, left, width) == second.row(y, left, width) for y in range(top, top + height))


def bounding_box(points):
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def distinct_colours(picture, region, limit=64):
    """How many different colours the region holds, counted up to `limit`."""
    left, top, width, height = region
    colours = set()
    for y in range(top, top + height):
        row = picture.row(y, left, width)
        for x in range(0, width * 3, 3):
            colours.add(row[x:x + 3])
            if len(colours) >= limit:
                return limit
    return len(colours)


class BmpHeader:
    """The fields of a bitmap file header and its info header that a reader relies on."""

    def __init__(self, raw):
        if len(raw) < 54 or raw[:2] != b"BM":
            raise ValueError("no bitmap signature")
        (self.file_size, _, self.data_offset, self.info_size, self.width, self.height, self.planes, self.bit_count,
         self.compression) = struct.unpack_from("<IIIIiiHHI", raw, 2)
        self.actual_size = len(raw)

    def row_bytes(self):
        return (self.width * 3 + 3) // 4 * 4


def read_bmp(path):
    """The header and pixels (RGB, top-down) of an uncompressed 24-bit bitmap file."""
    with open(path, "rb") as file:
        raw = file.read()
    header = BmpHeader(raw)
    rows = abs(header.height)
    stride = header.row_bytes()
    data = bytearray()
    for y in range(rows):
        source = y if header.height < 0 else rows - 1 - y
        line = raw[header.data_offset + source * stride:header.data_offset + source * stride + header.width * 3]
        # Stored blue, green, red; turned round to match the screenshots.
        for x in range(0, len(line), 3):
            data += bytes((line[x + 2], line[x + 1], line[x]))
    return header, Picture(header.width, rows, bytes(data), path)
