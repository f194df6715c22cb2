"""PNG's Paeth predictor, shared by the build's PNG readers (optimise_png.py, store_picture.py)."""


def paeth(a, b, c):
    """The byte of left (a), above (b) or upper left (c) nearest to a + b - c, in PNG's order."""
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c
