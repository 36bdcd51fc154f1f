#!/usr/bin/env python3
"""Converts a 24/32-bit TrueColor xwd screen dump to PNG (standard library only)."""
import struct
import sys
import zlib


def shift_of(mask):
    s = 0
    while mask and not mask & 1:
        mask >>= 1
        s += 1
    return s


def load(path):
    """The dump's width, height and a function giving the (r, g, b) at x, y."""
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bpp, bpl = h[7], h[11], h[12]
    rmask, gmask, bmask, ncolors = h[14], h[15], h[16], h[19]
    if bpp not in (24, 32):
        raise SystemExit("unsupported bits per pixel: %d" % bpp)
    pixels = data[header_size + ncolors * 12:]
    step = bpp // 8
    endian = "little" if byte_order == 0 else "big"
    rs, gs, bs = shift_of(rmask), shift_of(gmask), shift_of(bmask)

    def at(x, y):
        o = y * bpl + x * step
        p = int.from_bytes(pixels[o:o + step], endian)
        return ((p & rmask) >> rs, (p & gmask) >> gs, (p & bmask) >> bs)

    return width, height, at


def convert(src, dst):
    width, height, at = load(src)
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(at(x, y))

    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6))
    png += chunk(b"IEND", b"")
    open(dst, "wb").write(png)


if __name__ == "__main__":
    convert(sys.argv[1], sys.argv[2])
