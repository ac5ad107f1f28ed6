#!/usr/bin/env python3
"""Draw the Velmora application icon and write res/Velmora.ico.

Standard library only, byte-for-byte deterministic.  The motif: a rounded
dark-blue tile holding a light window frame, struck through by an amber
diagonal bar -- "this window is hidden".  Shapes are defined in unit
coordinates (0..1, y down) and rasterised by supersampling, so every size
is drawn from the same geometry rather than scaled from a bitmap.
"""
import os
import struct
import zlib

SS = 4  # subsamples per pixel axis; 16 samples give smooth enough edges

# Gradient ends chosen so palette images band into blues, not teal/purple.
BG_TOP, BG_BOTTOM = (0x14, 0x3C, 0x8C), (0x0E, 0x20, 0x50)
FRAME = (0xA8, 0xCF, 0xFF)
BAR = (0xFF, 0xB3, 0x3C)


def in_round_rect(x, y, x0, y0, x1, y1, r):
    dx = max(x0 + r - x, 0.0, x - (x1 - r))
    dy = max(y0 + r - y, 0.0, y - (y1 - r))
    return dx * dx + dy * dy <= r * r


def seg_dist2(x, y, ax, ay, bx, by):
    """Squared distance from (x, y) to segment a-b (for round-capped strokes)."""
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    px, py = ax + t * vx - x, ay + t * vy - y
    return px * px + py * py


SLASH = (0.20, 0.84, 0.84, 0.20)  # from bottom-left to top-right


def sample(x, y):
    """Colour of the topmost shape at (x, y), or None if outside the icon."""
    if not in_round_rect(x, y, 0.03, 0.03, 0.97, 0.97, 0.20):
        return None
    t = y  # vertical gradient gives the tile a little depth
    bg = tuple(a + (b - a) * t for a, b in zip(BG_TOP, BG_BOTTOM))
    d2 = seg_dist2(x, y, *SLASH)
    if d2 <= 0.055 ** 2:
        return BAR
    if d2 <= 0.105 ** 2:  # a gap in tile colour keeps the bar legible
        return bg
    in_outer = in_round_rect(x, y, 0.17, 0.22, 0.83, 0.78, 0.05)
    if in_outer and not in_round_rect(x, y, 0.235, 0.36, 0.765, 0.715, 0.015):
        return FRAME  # frame outline plus its thicker title bar
    return bg


def render(size):
    """Return size*size straight (non-premultiplied) RGBA tuples, top row first."""
    pix = []
    n = SS * SS
    for py in range(size):
        for px in range(size):
            r = g = b = hits = 0
            for sy in range(SS):
                y = (py + (sy + 0.5) / SS) / size
                for sx in range(SS):
                    c = sample((px + (sx + 0.5) / SS) / size, y)
                    if c:
                        r += c[0]; g += c[1]; b += c[2]; hits += 1
            if hits:
                pix.append((round(r / hits), round(g / hits), round(b / hits),
                            round(255 * hits / n)))
            else:
                pix.append((0, 0, 0, 0))
    return pix


# Standard Windows 16-colour (VGA) palette.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
         (128, 0, 128), (0, 128, 128), (192, 192, 192), (128, 128, 128),
         (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
         (0, 255, 255), (255, 255, 255)]
# 6x6x6 colour cube plus 40 greys that fall between the cube's grey levels.
PAL256 = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
PAL256 += [(round(i * 255 / 41),) * 3 for i in range(1, 41)]


def nearest(pal, c, cache):
    if c not in cache:  # ties go to the lowest index, so output is stable
        cache[c] = min(range(len(pal)), key=lambda i: sum((p - q) ** 2 for p, q in zip(pal[i], c)))
    return cache[c]


def row_bytes(bits, size):
    return (bits * size + 31) // 32 * 4  # DIB rows are padded to 4 bytes


def and_mask(pix, size):
    """1 bpp mask, bottom-up: bit set where the pixel is (mostly) transparent."""
    out = bytearray()
    for y in reversed(range(size)):
        row = bytearray(row_bytes(1, size))
        for x in range(size):
            if pix[y * size + x][3] < 128:
                row[x >> 3] |= 0x80 >> (x & 7)
        out += row
    return bytes(out)


def dib(pix, size, bits):
    """BITMAPINFOHEADER + palette + XOR bitmap + AND mask, as stored in an .ico."""
    pal = {4: VGA16, 8: PAL256}.get(bits, [])
    xor = bytearray()
    cache = {}
    for y in reversed(range(size)):
        row = bytearray()
        if bits == 32:
            for r, g, b, a in pix[y * size:(y + 1) * size]:
                row += bytes((b, g, r, a))
        else:
            idx = [nearest(pal, p[:3], cache) if p[3] >= 128 else 0
                   for p in pix[y * size:(y + 1) * size]]
            if bits == 4:
                idx += [0] * (size & 1)
                row += bytes(idx[i] << 4 | idx[i + 1] for i in range(0, len(idx), 2))
            else:
                row += bytes(idx)
        row += bytes(row_bytes(bits, size) - len(row))
        xor += row
    mask = and_mask(pix, size)
    hdr = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, bits, 0,
                      len(xor) + len(mask), 0, 0, 0, 0)
    return hdr + b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in pal) + xor + mask


def png(pix, size):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b''.join(b'\0' + bytes(v for p in pix[y * size:(y + 1) * size] for v in p)
                   for y in range(size))  # filter type 0 on every row
    ihdr = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


# Directory order: 4 bpp, 8 bpp, 256 px PNG, then 32 bpp DIBs.
SMALL = (48, 32, 24, 16)
LAYOUT = [(s, 4) for s in SMALL] + [(s, 8) for s in SMALL] + [(256, 'png')] + \
         [(s, 32) for s in SMALL]


def main():
    art = {s: render(s) for s in SMALL + (256,)}
    images = []
    for size, kind in LAYOUT:
        data = png(art[size], size) if kind == 'png' else dib(art[size], size, kind)
        images.append((size, 32 if kind == 'png' else kind, data))
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 16 if bits == 4 else 0,
                           0, 1, bits, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, _, data in images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'Velmora.ico')
    with open(path, 'wb') as f:
        f.write(out)
    print(f'wrote {path}: {len(images)} images, {len(out)} bytes')


if __name__ == '__main__':
    main()
