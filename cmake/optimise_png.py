#!/usr/bin/env python3
"""A page icon packed smaller without a pixel changed, at build time.

    optimise_png.py ZOPFLIPNG SOURCE.png OUTPUT.png

zopflipng recompresses SOURCE (it may also pick a smaller colour type: a palette, grey, no
alpha). Both files are then decoded here to 8-bit RGBA and compared; OUTPUT is written only when
every pixel is the same, and when the packed file is no smaller, SOURCE's own bytes are kept.
zopflipng writes no date, so the same icon gives the same bytes.
"""
import os
import struct
import subprocess
import sys
import zlib
from pathlib import Path

from png_filter import paeth

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # by colour type


def fail(message):
    sys.exit(f"optimise_png.py: {message}")



def rgba(path):
    """Every pixel of a non-interlaced PNG as 8-bit RGBA bytes, with its width and height."""
    data = Path(path).read_bytes()
    if not data.startswith(SIGNATURE):
        fail(f"{path}: not a PNG")
    at, idat, palette, trns, header = len(SIGNATURE), b"", None, b"", None
    while at + 8 <= len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        at += 12 + size
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    if header is None:
        fail(f"{path}: no IHDR")
    width, height, depth, colour, _, _, interlace = header
    if interlace or colour not in CHANNELS or depth not in (1, 2, 4, 8, 16):
        fail(f"{path}: colour type {colour}, depth {depth}, interlace {interlace}: not read here")
    raw = zlib.decompress(idat)
    bits = CHANNELS[colour] * depth
    stride, step = (width * bits + 7) // 8, max(1, bits // 8)
    out, prior, at = bytearray(), bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = prior[i]
            c = prior[i - step] if i >= step else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        prior = line
        samples = []
        if depth == 16:
            samples = [line[i] for i in range(0, stride, 2)]  # the high byte
        elif depth == 8:
            samples = list(line)
        else:
            per, mask = 8 // depth, (1 << depth) - 1
            samples = [(line[i // per] >> (8 - depth * (i % per + 1))) & mask
                       for i in range(width * CHANNELS[colour])]
        scale = 255 // ((1 << depth) - 1) if depth < 8 and colour != 3 else 1
        for x in range(width):
            if colour == 3:
                index = samples[x]
                out += palette[3 * index:3 * index + 3]
                out.append(trns[index] if index < len(trns) else 255)
                continue
            px = samples[x * CHANNELS[colour]:(x + 1) * CHANNELS[colour]]
            px = [v * scale for v in px]
            if colour == 0:
                out += bytes([px[0]] * 3 + [255])
            elif colour == 4:
                out += bytes([px[0]] * 3 + [px[1]])
            elif colour == 2:
                out += bytes(px + [255])
            else:
                out += bytes(px)
    return width, height, bytes(out)


def main():
    if len(sys.argv) != 4:
        fail("usage: optimise_png.py ZOPFLIPNG SOURCE.png OUTPUT.png")
    zopflipng, source, output = sys.argv[1:]
    part = output + ".part"
    subprocess.run([zopflipng, "-y", source, part], check=True, stdout=subprocess.DEVNULL)
    if rgba(part) != rgba(source):
        os.remove(part)
        fail(f"{source}: the packed icon's pixels differ from the source's")
    if os.path.getsize(part) >= os.path.getsize(source):
        Path(part).write_bytes(Path(source).read_bytes())
    os.replace(part, output)


if __name__ == "__main__":
    main()
