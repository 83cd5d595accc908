"""Pictures as the checks see them: screenshots and stored pictures read
into RGB pixels, picture C computed as the program computes it, and one
picture found in, or compared with, another."""

import re

from .common import CheckFailed

# What pane C's difference adds to every pixel: pure blue.
BLUE = 0x00FF0000


class Image:
    """RGB pixels, rows top-down, three bytes a pixel."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def row(self, x, y, width):
        i = (y * self.width + x) * 3
        return self.data[i:i + width * 3]

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise CheckFailed(f"region {width}x{height}+{x}+{y} is not on the "
                              f"{self.width}x{self.height} screen")
        return Image(width, height,
                     b"".join(self.row(x, y + r, width) for r in range(height)))

    def ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.data


def parse_ppm(data):
    """A binary (P6) PPM, as screenshots come, or a plain (P3) one, as the
    text the program draws comes."""
    match = re.match(rb"(P[36])\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not match:
        raise CheckFailed("the picture is not a PPM")
    kind = match.group(1)
    width, height, maxval = (int(g) for g in match.groups()[1:])
    if maxval != 255:
        raise CheckFailed(f"the picture has {maxval} levels, not 255")
    if kind == b"P6":
        pixels = data[match.end():match.end() + width * height * 3]
    else:
        values = data[match.end():].split()
        if any(not v.isdigit() or int(v) > 255 for v in values):
            raise CheckFailed("the plain picture holds something other than levels")
        pixels = bytes(int(v) for v in values[:width * height * 3])
    if len(pixels) != width * height * 3:
        raise CheckFailed("the picture is cut short")
    return Image(width, height, pixels)


def read_bmp(path):
    """A 24-bit uncompressed bottom-up BMP file as an Image."""
    with open(path, "rb") as f:
        data = f.read()
    u16 = lambda o: int.from_bytes(data[o:o + 2], "little")
    u32 = lambda o: int.from_bytes(data[o:o + 4], "little")
    i32 = lambda o: int.from_bytes(data[o:o + 4], "little", signed=True)
    if data[:2] != b"BM" or u16(28) != 24 or u32(30) != 0 or i32(22) <= 0:
        raise CheckFailed(f"{path} is not a 24-bit uncompressed bottom-up bitmap")
    offset, width, height = u32(10), i32(18), i32(22)
    stride = (width * 3 + 3) // 4 * 4
    if len(data) < offset + stride * height:
        raise CheckFailed(f"{path} is cut short")
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        bgr = data[start:start + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return Image(width, height, b"".join(rows))


def difference_picture(a, b):
    """Picture C: each pixel B - A + blue, on the packed colour values."""
    out = bytearray(len(a.data))
    for i in range(0, len(a.data), 3):
        packed_a = a.data[i] | a.data[i + 1] << 8 | a.data[i + 2] << 16
        packed_b = b.data[i] | b.data[i + 1] << 8 | b.data[i + 2] << 16
        c = packed_b - packed_a + BLUE
        if not 0 <= c <= 0xFFFFFF:
            p = i // 3
            raise CheckFailed(f"the stored pair gives no plain colour at "
                              f"({p % a.width}, {p // a.width}): {c:#x}")
        out[i], out[i + 1], out[i + 2] = c & 0xFF, c >> 8 & 0xFF, c >> 16
    return Image(a.width, a.height, bytes(out))


def solid(width, height, colour):
    return Image(width, height, bytes(colour) * (width * height))


def differences(shot, x, y, expected):
    """None where the screenshot shows expected at (x, y); otherwise how
    many pixels differ and the first of them."""
    if x < 0 or y < 0 or x + expected.width > shot.width or y + expected.height > shot.height:
        return "lies off the screen"
    count = 0
    first = None
    for r in range(expected.height):
        got = shot.row(x, y + r, expected.width)
        want = expected.row(0, r, expected.width)
        if got == want:
            continue
        for c in range(expected.width):
            if got[c * 3:c * 3 + 3] != want[c * 3:c * 3 + 3]:
                count += 1
                if first is None:
                    first = (c, r, tuple(got[c * 3:c * 3 + 3]), tuple(want[c * 3:c * 3 + 3]))
    if count == 0:
        return None
    c, r, got, want = first
    return (f"{count} of {expected.width * expected.height} pixels differ, "
            f"first at ({c}, {r}): {got}, expected {want}")


def locate(shot, needle):
    """Where needle first appears in shot, pixel for pixel, as (x, y); or
    None."""
    first_row = needle.row(0, 0, needle.width)
    for y in range(shot.height - needle.height + 1):
        line = shot.row(0, y, shot.width)
        start = line.find(first_row)
        while start != -1:
            if start % 3 == 0:
                x = start // 3
                if x + needle.width <= shot.width and all(
                        shot.row(x, y + r, needle.width) == needle.row(0, r, needle.width)
                        for r in range(1, needle.height)):
                    return x, y
            start = line.find(first_row, start + 1)
    return None


def contains(shot, needle):
    """Whether needle appears somewhere in shot, pixel for pixel."""
    return locate(shot, needle) is not None
