#!/usr/bin/env python3
"""Write the full-colour images of Velmora.ico as PNG files of an icon theme.

    icon_theme_pngs.py ICO OUTDIR NAME

For every size the .ico holds, its 32-bit image goes to
OUTDIR/<size>x<size>/apps/NAME.png: the very pixels of the .ico (an image
stored as PNG is copied byte for byte), so that the Linux desktop shows the
same drawing as Windows does.  make_icon.py draws them.
"""
import os
import struct
import sys

from make_icon import png

PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


def images(ico):
    """(size, data) of each image in the .ico's directory."""
    _, kind, count = struct.unpack_from('<HHH', ico, 0)
    if kind != 1:
        raise ValueError('not an icon file')
    for i in range(count):
        width, _, _, _, _, bits, length, offset = struct.unpack_from('<BBBBHHII', ico, 6 + 16 * i)
        data = ico[offset:offset + length]
        if data.startswith(PNG_SIGNATURE) or bits == 32:
            yield width or 256, data


def dib_to_png(data, size):
    """A 32 bpp DIB of an .ico (rows bottom-up, BGRA) as a PNG file."""
    header = struct.unpack_from('<I', data, 0)[0]
    rows = []
    for y in range(size):
        start = header + y * size * 4
        rows.append([tuple(data[start + 4 * x + i] for i in (2, 1, 0, 3)) for x in range(size)])
    return png([p for row in reversed(rows) for p in row], size)


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: icon_theme_pngs.py ICO OUTDIR NAME')
    ico_path, out_dir, name = sys.argv[1:]
    with open(ico_path, 'rb') as f:
        ico = f.read()
    for size, data in images(ico):
        folder = os.path.join(out_dir, f'{size}x{size}', 'apps')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + '.png'), 'wb') as f:
            f.write(data if data.startswith(PNG_SIGNATURE) else dib_to_png(data, size))


if __name__ == '__main__':
    main()
