#!/usr/bin/env python3
"""A page icon as lossless WebP, without a pixel changed, at build time.

    icon_webp.py CWEBP DWEBP SOURCE.png OUTPUT.webp

cwebp packs SOURCE losslessly (-exact keeps the colour under transparent pixels too); dwebp
decodes the result, and OUTPUT is written only when its 8-bit RGBA pixels are SOURCE's own.
cwebp writes no date, so the same icon gives the same bytes.
"""
import os
import subprocess
import sys
from pathlib import Path

from optimise_png import fail, rgba


def pam_rgba(path):
    """The pixels of dwebp's PAM output (RGB_ALPHA, 8 bits), with its width and height."""
    data = Path(path).read_bytes()
    end = data.find(b"ENDHDR\n")
    if not data.startswith(b"P7\n") or end < 0:
        fail(f"{path}: not a PAM file")
    fields = dict(line.split(" ", 1) for line in data[3:end].decode("ascii").splitlines())
    if fields.get("TUPLTYPE") != "RGB_ALPHA" or fields.get("MAXVAL") != "255":
        fail(f"{path}: {fields}: not 8-bit RGBA")
    return int(fields["WIDTH"]), int(fields["HEIGHT"]), data[end + len(b"ENDHDR\n"):]


def main():
    if len(sys.argv) != 5:
        fail("usage: icon_webp.py CWEBP DWEBP SOURCE.png OUTPUT.webp")
    cwebp, dwebp, source, output = sys.argv[1:]
    part, decoded = output + ".part", output + ".pam"
    subprocess.run([cwebp, "-quiet", "-lossless", "-exact", "-z", "9", "-metadata", "none",
                    source, "-o", part], check=True)
    subprocess.run([dwebp, "-quiet", "-pam", part, "-o", decoded], check=True)
    same = pam_rgba(decoded) == rgba(source)
    os.remove(decoded)
    if not same:
        os.remove(part)
        fail(f"{source}: the WebP icon's pixels differ from the source's")
    os.replace(part, output)


if __name__ == "__main__":
    main()
