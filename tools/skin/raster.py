"""Pixel-level pieces that SVG cannot express: the colour wheel, written as a
PNG directly, rewriting rendered PNGs without row filters, and reading the
size of a rendered PNG or GIF."""

import colorsys
import math
import struct
import zlib

# Samples per axis for pixels on the wheel's rim; the inside needs only one.
_RIM_SAMPLES = 4


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(width, height, rgba_rows):
    """An 8-bit RGBA PNG from rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for pixel in row:
            raw.extend(pixel)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + _chunk(b"IHDR", header)
        + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + _chunk(b"IEND", b"")
    )


_PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Bytes per pixel of 8-bit PNGs by colour type: grey, RGB, palette, grey+alpha, RGBA.
_BYTES_PER_PIXEL = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def _chunks(data):
    if not data.startswith(_PNG_SIGNATURE):
        raise ValueError("not a PNG file")
    pos = len(_PNG_SIGNATURE)
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        yield data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + length]
        pos += 12 + length


def _unfilter(raw, stride, bpp, height):
    """The rows of a decompressed PNG image with their filters undone."""
    rows, prior, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prior[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prior[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prior[i], (prior[i - bpp] if i >= bpp else 0)
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            raise ValueError(f"unknown PNG filter {kind}")
        rows.append(bytes(line))
        prior = line
    return rows


def without_row_filters(data):
    """The same 8-bit, non-interlaced PNG with every row stored unfiltered.
    Unfiltered rows decode two to three times faster (the program decodes
    every skin image at start), for files about as small."""
    chunks = list(_chunks(data))
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if depth != 8 or interlace != 0 or colour not in _BYTES_PER_PIXEL:
        raise ValueError("only 8-bit non-interlaced PNG files are rewritten")
    bpp = _BYTES_PER_PIXEL[colour]
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    rows = _unfilter(raw, width * bpp, bpp, height)
    out, written = bytearray(_PNG_SIGNATURE), False
    for kind, body in chunks:
        if kind == b"IDAT":
            if not written:
                out += _chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + row for row in rows), 9))
                written = True
            continue
        out += _chunk(kind, body)
    return bytes(out)


def _wheel_colour(dx, dy, radius):
    """Hue by angle (red to the right, counter-clockwise), saturation by the
    distance from the centre, full value."""
    hue = (math.degrees(math.atan2(-dy, dx)) % 360.0) / 360.0
    saturation = min(math.hypot(dx, dy) / radius, 1.0)
    return colorsys.hsv_to_rgb(hue, saturation, 1.0)


def wheel_png(size, radius):
    """A colour wheel of the given radius centred in a size x size square,
    transparent outside; the rim is anti-aliased by supersampling."""
    centre = size / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x + 0.5 - centre, y + 0.5 - centre
            distance = math.hypot(dx, dy)
            if distance <= radius - 1.0:
                r, g, b = _wheel_colour(dx, dy, radius)
                row.append((round(r * 255), round(g * 255), round(b * 255), 255))
                continue
            if distance > radius + 1.0:
                row.append((0, 0, 0, 0))
                continue
            inside, total = [], _RIM_SAMPLES * _RIM_SAMPLES
            for sy in range(_RIM_SAMPLES):
                for sx in range(_RIM_SAMPLES):
                    px = x + (sx + 0.5) / _RIM_SAMPLES - centre
                    py = y + (sy + 0.5) / _RIM_SAMPLES - centre
                    if math.hypot(px, py) <= radius:
                        inside.append(_wheel_colour(px, py, radius))
            if not inside:
                row.append((0, 0, 0, 0))
                continue
            r = sum(c[0] for c in inside) / len(inside)
            g = sum(c[1] for c in inside) / len(inside)
            b = sum(c[2] for c in inside) / len(inside)
            row.append((round(r * 255), round(g * 255), round(b * 255), round(255 * len(inside) / total)))
        rows.append(row)
    return encode_png(size, size, rows)


def image_size(path):
    """(width, height) of a PNG or GIF file, or None for anything else."""
    with open(path, "rb") as f:
        head = f.read(32)
    if head.startswith(b"\x89PNG\r\n\x1a\n") and head[12:16] == b"IHDR":
        return struct.unpack(">II", head[16:24])
    if head[:6] in (b"GIF87a", b"GIF89a"):
        return struct.unpack("<HH", head[6:10])
    return None
