#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Wraps raw mono 44.1 kHz PCM in a plain RIFF/WAVE file (44-byte header: RIFF, fmt, data).

The data chunk is padded to an even length with one silent sample byte (0x80 for 8-bit
unsigned), so a player that reads the chunk's pad byte hears silence instead of a click.
Usage: wav-from-raw.py <in.pcm> <bits 8|16> <out.wav>
"""
import struct
import sys

SAMPLE_RATE = 44100
CHANNELS = 1
PCM_FORMAT = 1
SILENT_UNSIGNED_BYTE = b"\x80"


def main() -> int:
    source, bits, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if bits not in (8, 16):
        print("bits must be 8 or 16", file=sys.stderr)
        return 2
    with open(source, "rb") as f:
        data = f.read()
    if len(data) % 2:
        # 16-bit data always has an even length; only 8-bit data can need the pad.
        data += SILENT_UNSIGNED_BYTE
    block_align = CHANNELS * bits // 8
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, PCM_FORMAT, CHANNELS, SAMPLE_RATE,
                                    SAMPLE_RATE * block_align, block_align, bits)
    header += b"data" + struct.pack("<I", len(data))
    with open(target, "wb") as f:
        f.write(header + data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
