#!/usr/bin/env python3
"""One picture for the stores and the link preview, from a frame the replay tool wrote.

    store_picture.py SOURCE.png SCALE WIDTHxHEIGHT BACKGROUND OUTPUT.png [X,Y]

SOURCE is an 8-bit RGB PNG of the scene (kvondaci-replay --last-png). Every pixel becomes a
SCALE x SCALE block, as the game itself shows the scene at a whole scale, and the enlarged scene
is centred on a WIDTH x HEIGHT picture of the colour BACKGROUND (#rrggbb): a larger picture
borders it, a smaller one cuts its edges off evenly. X,Y puts the enlarged scene's top left
corner there instead (negative: that much of it cut off), to keep the scene's words whole where
an even cut would halve one. The result is written as an 8-bit RGB PNG,
with no date or other metadata: the same frame gives the same bytes.
"""
import re
import struct
import sys
import zlib
from pathlib import Path

from png_filter import paeth

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = 3  # RGB, 8 bits each
# A picture no store or preview takes (Chromium's install dialog stops at 3840).
LARGEST_SIDE = 3840


def fail(message):
    sys.exit(f"store_picture.py: {message}")


def chunks(data, name):
    if not data.startswith(SIGNATURE):
        fail(f"{name} is not a PNG file")
    at = len(SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length:
            fail(f"{name} is cut short in its {kind.decode('latin-1')} chunk")
        yield kind, body
        at += 12 + length



def unfilter(kind, line, prior, name):
    if kind == 0:
        return line
    out = bytearray(line)
    if kind == 1:
        for i in range(CHANNELS, len(out)):
            out[i] = (out[i] + out[i - CHANNELS]) & 0xFF
    elif kind == 2:
        for i in range(len(out)):
            out[i] = (out[i] + prior[i]) & 0xFF
    elif kind == 3:
        for i in range(len(out)):
            left = out[i - CHANNELS] if i >= CHANNELS else 0
            out[i] = (out[i] + ((left + prior[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(len(out)):
            left = out[i - CHANNELS] if i >= CHANNELS else 0
            upper_left = prior[i - CHANNELS] if i >= CHANNELS else 0
            out[i] = (out[i] + paeth(left, prior[i], upper_left)) & 0xFF
    else:
        fail(f"{name} has an unknown row filter {kind}")
    return bytes(out)


def read_rgb(path):
    """The picture's width, height and rows of RGB bytes."""
    try:
        data = path.read_bytes()
    except OSError as e:
        fail(f"cannot read {path}: {e.strerror}")
    header, packed = None, b""
    for kind, body in chunks(data, path):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed += body
    if header is None:
        fail(f"{path} has no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 2, 0):
        fail(f"{path} is not an 8-bit RGB PNG without interlacing")
    try:
        raw = zlib.decompress(packed)
    except zlib.error as e:
        fail(f"{path}: its pixel data does not inflate: {e}")
    stride = width * CHANNELS
    if len(raw) != height * (stride + 1):
        fail(f"{path} holds {len(raw)} bytes of rows, not {height} rows of {stride + 1}")
    rows, prior = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        prior = unfilter(raw[start], raw[start + 1:start + 1 + stride], prior, path)
        rows.append(prior)
    return width, height, rows


def enlarge(rows, scale):
    """Every pixel a scale x scale block."""
    out = []
    for row in rows:
        wide = bytearray(len(row) * scale)
        for copy in range(scale):
            for channel in range(CHANNELS):
                wide[copy * CHANNELS + channel::scale * CHANNELS] = row[channel::CHANNELS]
        out.extend([bytes(wide)] * scale)
    return out


def place(rows, width, height, size, background, corner):
    """rows (width x height) on a picture of size, filled with background: centred, or with
    their top left corner at corner."""
    out_width, out_height = size
    dx, dy = corner if corner else ((out_width - width) // 2, (out_height - height) // 2)
    blank = background * out_width
    out = []
    for y in range(out_height):
        source_y = y - dy
        if not 0 <= source_y < height:
            out.append(blank)
            continue
        row = rows[source_y]
        left, right = max(0, -dx), min(width, out_width - dx)  # the source's columns shown
        line = bytearray(blank)
        line[(left + dx) * CHANNELS:(right + dx) * CHANNELS] = row[left * CHANNELS:right * CHANNELS]
        out.append(bytes(line))
    return out


def write_png(path, width, height, rows):
    # A row the same as the one above it is all zeros under the "up" filter (the enlarged scene
    # repeats every row SCALE times); any other row takes the "sub" filter, each byte less the
    # pixel's to its left, which is zero within a block.
    raw = bytearray()
    prior = None
    for row in rows:
        if row == prior:
            raw += b"\x02" + bytes(len(row))
        else:
            raw += b"\x01" + bytes((a - b) & 0xFF for a, b in zip(row, bytes(CHANNELS) + row))
        prior = row

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    partial = path.with_name(path.name + ".part")
    try:
        partial.write_bytes(png)
        partial.replace(path)
    except OSError as e:
        fail(f"cannot write {path}: {e.strerror}")


def parse_arguments(argv):
    if len(argv) not in (6, 7):
        sys.exit("usage: store_picture.py SOURCE.png SCALE WIDTHxHEIGHT BACKGROUND OUTPUT.png [X,Y]")
    _, source, scale, size, background, output = argv[:6]
    corner = None
    if len(argv) == 7:
        if not re.fullmatch(r"-?[0-9]{1,4},-?[0-9]{1,4}", argv[6]):
            fail(f"the corner must be X,Y, two whole numbers, not '{argv[6]}'")
        corner = tuple(int(v) for v in argv[6].split(","))
    if not scale.isdigit() or not 1 <= int(scale) <= 8:
        fail(f"the scale must be a whole number from 1 to 8, not '{scale}'")
    parts = size.split("x")
    if len(parts) != 2 or not all(p.isdigit() and 1 <= int(p) <= LARGEST_SIDE for p in parts):
        fail(f"the size must be WIDTHxHEIGHT, each from 1 to {LARGEST_SIDE}, not '{size}'")
    if len(background) != 7 or background[0] != "#":
        fail(f"the background must be #rrggbb, not '{background}'")
    try:
        colour = bytes.fromhex(background[1:])
    except ValueError:
        fail(f"the background must be #rrggbb, not '{background}'")
    return (Path(source), int(scale), (int(parts[0]), int(parts[1])), colour, Path(output),
            corner)


def main(argv):
    source, scale, size, background, output, corner = parse_arguments(argv)
    width, height, rows = read_rgb(source)
    rows = place(enlarge(rows, scale), width * scale, height * scale, size, background, corner)
    write_png(output, size[0], size[1], rows)


if __name__ == "__main__":
    main(sys.argv)
