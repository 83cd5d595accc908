#!/usr/bin/env python3
"""Makes the reader tests' pictures and the reference of each one's pixels.

Usage: make_pictures.py OUTPUT_DIR

Each picture NAME.bmp, NAME.png or NAME.jpg comes with NAME.ppm, the pixels
a reader must deliver: what ImageMagick reads from the file (its own
decoders, not ours), composed over white where the picture has alpha, 16-bit
channels reduced as round(v / 257) and only then composed. The bitmaps that
ImageMagick does not write (2 bits, RLE4, deltas, top-down rows, the
52- and 56-byte headers, short colour tables) are written here byte by byte;
their reference is the pixels they were made to hold, and where ImageMagick
reads them too, it must agree.

Needs ImageMagick's convert. The committed files were made by it; run it
again only to change them.
"""

import os
import struct
import subprocess
import sys
import zlib

W, H = 23, 17  # odd width: every row of every depth has padding


def source_pixel(x, y):
    """A picture whose every pixel tells its place, with hard edges and
    smooth runs."""
    r = (x * 255) // (W - 1)
    g = (y * 255) // (H - 1)
    b = 255 if (x // 4 + y // 4) % 2 else 40
    return (r, g, b)


def pixels_of(fn):
    return [[fn(x, y) for x in range(W)] for y in range(H)]


def ppm(pixels):
    h, w = len(pixels), len(pixels[0])
    out = bytearray(b"P6\n%d %d\n255\n" % (w, h))
    for row in pixels:
        for p in row:
            out += bytes(p[:3])
    return bytes(out)


def run(*args, data=None):
    return subprocess.run(args, input=data, check=True, capture_output=True).stdout


def magick_read(path):
    """ImageMagick's pixels of a file: RGBA, 16 bits a channel."""
    size = run("identify", "-format", "%w %h", path).split()
    w, h = int(size[0]), int(size[1])
    raw = run("convert", path + "[0]", "-depth", "16", "-endian", "MSB", "-alpha", "on", "rgba:-")
    values = struct.unpack(">%dH" % (w * h * 4), raw)
    return [[values[4 * (y * w + x):4 * (y * w + x) + 4] for x in range(w)] for y in range(h)]


def reduce16(v):
    return (v * 255 + 32767) // 65535


def over_white(c, a):
    return (c * a + 255 * (255 - a) + 127) // 255


def reference_from(pixels16):
    out = []
    for row in pixels16:
        line = []
        for r, g, b, a in row:
            a8 = reduce16(a)
            line.append(tuple(over_white(reduce16(c), a8) for c in (r, g, b)))
        out.append(line)
    return out


def write_png_from(pixels, path, *options):
    """Has ImageMagick write the pixels (RGB or RGBA tuples) with options."""
    alpha = len(pixels[0][0]) == 4
    data = b"".join(bytes(p) for row in pixels for p in row)
    kind = "rgba" if alpha else "rgb"
    run("convert", "-size", "%dx%d" % (len(pixels[0]), len(pixels)), "-depth", "8",
        kind + ":-", *options, path, data=data)


# ---- bitmaps, byte by byte ----

def bmp_file(info, table, rows, extra=b"", offset=None):
    headers = 14 + len(info) + len(extra) + len(table)
    off = headers if offset is None else offset
    body = info + extra + table
    data = body + b"\0" * (off - 14 - len(body)) + rows
    return b"BM" + struct.pack("<IHHI", 14 + len(data), 0, 0, off) + data


def info_header(width, height, bits, compression=0, colors=0, size=40, masks=(), image_size=0):
    h = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, image_size,
                    2835, 2835, colors, 0)
    if size > 40:
        m = list(masks) + [0] * (4 - len(masks))
        h += struct.pack("<4I", *m)[: min(16, size - 40)]
        h += b"\0" * (size - len(h))
    return h


def quantised(colours):
    """The source picture with each pixel replaced by its nearest colour of
    the list, and its indices."""
    def nearest(p):
        return min(range(len(colours)), key=lambda i: sum((a - b) ** 2 for a, b in
                                                          zip(p, colours[i])))
    idx = [[nearest(source_pixel(x, y)) for x in range(W)] for y in range(H)]
    return idx, [[colours[i] for i in row] for row in idx]


PALETTE4 = [(0, 0, 0), (255, 255, 255), (255, 40, 40), (40, 40, 255)]
PALETTE16 = [((i * 37) % 256, (i * 91) % 256, (i * 151) % 256) for i in range(16)]


def rgbquads(colours):
    return b"".join(bytes((b, g, r, 0)) for r, g, b in colours)


def packed_rows(indices, bits, bottom_up=True):
    out = bytearray()
    order = reversed(indices) if bottom_up else indices
    for row in order:
        bitstring = 0
        count = 0
        line = bytearray()
        for i in row:
            bitstring = bitstring << bits | i
            count += bits
            if count == 8:
                line.append(bitstring)
                bitstring, count = 0, 0
        if count:
            line.append(bitstring << (8 - count))
        while len(line) % 4:
            line.append(0xA5)  # padding that is not zero
        out += line
    return bytes(out)


def masked_rows(pixels, bits, masks, alpha=None, bottom_up=True, fourth=0):
    def field(v, mask):
        if mask == 0:
            return 0
        shift = (mask & -mask).bit_length() - 1
        top = mask >> shift
        return ((v * top + 127) // 255) << shift
    out = bytearray()
    order = list(reversed(range(H))) if bottom_up else list(range(H))
    for y in order:
        line = bytearray()
        for x in range(W):
            r, g, b = pixels[y][x]
            a = alpha[y][x] if alpha else None
            if masks is None:  # 32-bit default: blue, green, red, a fourth byte
                line += bytes((b, g, r, fourth if a is None else a))
                continue
            v = field(r, masks[0]) | field(g, masks[1]) | field(b, masks[2])
            if a is not None and len(masks) > 3:
                v |= field(a, masks[3])
            line += struct.pack("<H" if bits == 16 else "<I", v)
        while len(line) % 4:
            line.append(0x5A)
        out += line
    return bytes(out)


def through_masks(pixels, masks):
    """The pixels as a reader gets them back through the masks: a narrow
    channel's bits repeated from the top, a wide one's top 8 bits."""
    def back(v, mask):
        shift = (mask & -mask).bit_length() - 1
        top = mask >> shift
        n = top.bit_length()
        q = (v * top + 127) // 255
        if n >= 8:
            return q >> (n - 8)
        widened, filled = 0, 0
        while filled < 8:
            widened = widened << n | q
            filled += n
        return widened >> (filled - 8)
    return [[tuple(back(c, m) for c, m in zip(p, masks[:3])) for p in row] for row in pixels]


def rle8_stream(indices):
    """Runs for repeats, absolute mode for the rest, bottom-up."""
    out = bytearray()
    for row in reversed(indices):
        x = 0
        while x < len(row):
            run_length = 1
            while x + run_length < len(row) and row[x + run_length] == row[x] and run_length < 255:
                run_length += 1
            if run_length >= 3 or len(row) - x < 3:
                out += bytes((run_length, row[x]))
                x += run_length
                continue
            literal = []
            while x < len(row) and len(literal) < 255:
                if x + 2 < len(row) and row[x] == row[x + 1] == row[x + 2]:
                    break
                literal.append(row[x])
                x += 1
            if len(literal) < 3:
                for i in literal:
                    out += bytes((1, i))
            else:
                out += bytes((0, len(literal))) + bytes(literal)
                if len(literal) % 2:
                    out.append(0)
        out += b"\0\0"
    out += b"\0\1"
    return bytes(out)


def rle4_stream(indices):
    """RLE4: two-colour runs and absolute runs of nibbles, bottom-up."""
    out = bytearray()
    for row in reversed(indices):
        x = 0
        while x < len(row):
            if x + 4 <= len(row) and row[x] == row[x + 2] and row[x + 1] == row[x + 3]:
                n = 4
                while x + n < len(row) and row[x + n] == row[x + n % 2] and n < 255:
                    n += 1
                out += bytes((n, row[x] << 4 | row[x + 1]))
                x += n
                continue
            n = min(len(row) - x, 5)
            if n < 3:
                for i in row[x:x + n]:
                    out += bytes((1, i << 4))
                x += n
                continue
            nibbles = row[x:x + n]
            packed = bytearray()
            for i in range(0, n, 2):
                packed.append(nibbles[i] << 4 | (nibbles[i + 1] if i + 1 < n else 0))
            out += bytes((0, n)) + packed
            if len(packed) % 2:
                out.append(0)
            x += n
        out += b"\0\0"
    out += b"\0\1"
    return bytes(out)


def make_bitmaps(out, written):
    def save(name, data, reference, check_with_magick=True):
        path = os.path.join(out, name + ".bmp")
        with open(path, "wb") as f:
            f.write(data)
        with open(os.path.join(out, name + ".ppm"), "wb") as f:
            f.write(ppm(reference))
        if check_with_magick:
            theirs = reference_from(magick_read(path))
            if theirs != [[tuple(p) for p in row] for row in reference]:
                sys.exit(f"ImageMagick reads {name}.bmp otherwise than it was made")
        written.append(name + ".bmp")

    src = pixels_of(source_pixel)
    idx4, pix4 = quantised(PALETTE4)
    idx16, pix16 = quantised(PALETTE16)

    save("bits1-palette", bmp_file(info_header(W, H, 1), rgbquads([(20, 60, 200), (250, 240, 10)]),
                                   packed_rows([[i % 2 for i in row] for row in idx4], 1)),
         [[[(20, 60, 200), (250, 240, 10)][i % 2] for i in row] for row in idx4])
    save("bits2-palette", bmp_file(info_header(W, H, 2), rgbquads(PALETTE4), packed_rows(idx4, 2)),
         pix4, check_with_magick=False)
    save("bits4-palette", bmp_file(info_header(W, H, 4), rgbquads(PALETTE16),
                                   packed_rows(idx16, 4)), pix16)
    save("bits8-top-down", bmp_file(info_header(W, -H, 8, colors=16), rgbquads(PALETTE16),
                                    packed_rows(idx16, 8, bottom_up=False)), pix16)
    # Four colours used of sixteen: biClrUsed says so, the table has four.
    save("bits4-short-table", bmp_file(info_header(W, H, 4, colors=4), rgbquads(PALETTE4),
                                       packed_rows(idx4, 4)), pix4)
    # An index past the table's end reads black.
    beyond = [[(i if x % 5 else 9) for x, i in enumerate(row)] for row in idx4]
    save("bits8-index-past-table", bmp_file(info_header(W, H, 8, colors=4), rgbquads(PALETTE4),
                                            packed_rows(beyond, 8)),
         [[PALETTE4[i] if i < 4 else (0, 0, 0) for i in row] for row in beyond],
         check_with_magick=False)
    # The core header: 16-bit fields, three bytes a table entry.
    core = struct.pack("<IHHHH", 12, W, H, 1, 4)
    save("core-bits4", bmp_file(core, b"".join(bytes((b, g, r)) for r, g, b in PALETTE16),
                                packed_rows(idx16, 4)), pix16)
    # A core header whose table the pixel offset cuts to four entries.
    save("core-bits8-short-table",
         bmp_file(struct.pack("<IHHHH", 12, W, H, 1, 8),
                  b"".join(bytes((b, g, r)) for r, g, b in PALETTE4), packed_rows(idx4, 8)),
         pix4, check_with_magick=False)
    save("rle8", bmp_file(info_header(W, H, 8, compression=1, colors=16), rgbquads(PALETTE16),
                          rle8_stream(idx16)), pix16)
    save("rle4", bmp_file(info_header(W, H, 4, compression=2), rgbquads(PALETTE16),
                          rle4_stream(idx16)), pix16)
    # A delta skips pixels, the end of a line leaves the rest of it, the
    # end of the picture the lines above, and a run past the right edge
    # is cut there: all those pixels are white.
    white = (255, 255, 255)
    ref = [[white] * W for _ in range(H)]
    stream = bytearray()
    stream += bytes((5, 1))            # line 0 (bottom): 5 of colour 1
    for x in range(5):
        ref[H - 1][x] = PALETTE16[1]
    stream += bytes((0, 2, 3, 1))      # delta: 3 right, 1 up, to (8, line 1)
    stream += bytes((0, 3, 2, 3, 4, 0))  # absolute: 2, 3, 4 and a pad byte
    for i, c in enumerate((2, 3, 4)):
        ref[H - 2][8 + i] = PALETTE16[c]
    stream += bytes((0, 0))            # end of line 1
    stream += bytes((40, 5))           # line 2: a run past the right edge
    for x in range(W):
        ref[H - 3][x] = PALETTE16[5]
    stream += bytes((0, 0, 3, 6, 0, 1))  # line 3: 3 of colour 6, then the end
    for x in range(3):
        ref[H - 4][x] = PALETTE16[6]
    save("rle8-delta-and-ends", bmp_file(info_header(W, H, 8, compression=1, colors=16),
                                         rgbquads(PALETTE16), bytes(stream)), ref,
         check_with_magick=False)
    # The stream ends without its end marker, in the middle of line 1.
    line0 = rle8_stream([idx16[-1]])[:-2]  # the bottom line and its end
    cut = line0 + bytes((4, 7, 3, 2, 5, 9))
    partial = [[white] * W for _ in range(H)]
    partial[H - 1] = list(pix16[H - 1])
    partial[H - 2][:12] = [PALETTE16[7]] * 4 + [PALETTE16[2]] * 3 + [PALETTE16[9]] * 5
    save("rle8-cut-short", bmp_file(info_header(W, H, 8, compression=1, colors=16),
                                    rgbquads(PALETTE16), cut), partial,
         check_with_magick=False)

    masks555 = (0x7C00, 0x03E0, 0x001F)
    masks565 = (0xF800, 0x07E0, 0x001F)
    save("bits16-555", bmp_file(info_header(W, H, 16), b"", masked_rows(src, 16, masks555)),
         through_masks(src, masks555))
    save("bits16-565-bitfields", bmp_file(info_header(W, H, 16, compression=3), b"",
                                          masked_rows(src, 16, masks565),
                                          extra=struct.pack("<3I", *masks565)),
         through_masks(src, masks565))
    save("bits16-565-top-down", bmp_file(info_header(W, -H, 16, compression=3), b"",
                                         masked_rows(src, 16, masks565, bottom_up=False),
                                         extra=struct.pack("<3I", *masks565)),
         through_masks(src, masks565), check_with_magick=False)
    # The fourth byte of a plain 32-bit pixel is not alpha, as the system's
    # own reader has it (ImageMagick takes it for alpha).
    save("bits32-fourth-byte-ignored", bmp_file(info_header(W, H, 32), b"",
                                                masked_rows(src, 32, None, fourth=0x11)), src,
         check_with_magick=False)
    save("bits32-top-down", bmp_file(info_header(W, -H, 32), b"",
                                     masked_rows(src, 32, None, bottom_up=False)), src,
         check_with_magick=False)
    masks10 = (0x3FF00000, 0x000FFC00, 0x000003FF)
    save("bits32-10-bit-fields", bmp_file(info_header(W, H, 32, compression=3), b"",
                                          masked_rows(src, 32, masks10),
                                          extra=struct.pack("<3I", *masks10)),
         through_masks(src, masks10), check_with_magick=False)
    # The 52- and 56-byte headers carry their masks inside.
    save("v2-header-bits16", bmp_file(info_header(W, H, 16, compression=3, size=52,
                                                  masks=masks565), b"",
                                      masked_rows(src, 16, masks565)),
         through_masks(src, masks565), check_with_magick=False)
    alpha = [[(x * 255) // (W - 1) for x in range(W)] for y in range(H)]
    masks_argb = (0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    with_alpha = [[tuple(over_white(c, alpha[y][x]) for c in src[y][x]) for x in range(W)]
                  for y in range(H)]
    save("v3-header-alpha", bmp_file(info_header(W, H, 32, compression=3, size=56,
                                                 masks=masks_argb), b"",
                                     masked_rows(src, 32, masks_argb, alpha=alpha)),
         with_alpha, check_with_magick=False)
    # An alpha channel whose every value is 0 is not used: the picture is
    # opaque.
    zero = [[0] * W for _ in range(H)]
    save("v5-header-alpha-all-zero", bmp_file(info_header(W, H, 32, compression=3, size=124,
                                                          masks=masks_argb), b"",
                                              masked_rows(src, 32, masks_argb, alpha=zero)),
         src, check_with_magick=False)


def make_magick_bitmaps(out, written):
    """Bitmaps as ImageMagick writes them, the variants most files come in."""
    base = os.path.join(out, "_source.png")
    write_png_from(pixels_of(source_pixel), base)
    alpha = [[source_pixel(x, y) + ((x * 255) // (W - 1),) for x in range(W)] for y in range(H)]
    base_alpha = os.path.join(out, "_source-alpha.png")
    write_png_from(alpha, base_alpha)
    cases = [
        ("magick-bits24-v3", base, ["BMP3:"]),
        ("magick-bits24-core", base, ["-define", "bmp:format=bmp2", "BMP2:"]),
        ("magick-bits8-palette", base, ["-colors", "200", "-type", "Palette", "-compress", "None",
                                        "BMP3:"]),
        ("magick-bits4-palette", base, ["-colors", "12", "BMP3:"]),
        ("magick-bits1", base, ["-monochrome", "BMP3:"]),
        ("magick-rle8", base, ["-colors", "60", "-type", "Palette", "-compress", "RLE", "BMP3:"]),
        ("magick-bits16-565", base, ["-define", "bmp:subtype=RGB565", "BMP:"]),
        ("magick-bits16-1555", base_alpha, ["-define", "bmp:subtype=ARGB1555", "BMP:"]),
        ("magick-bits16-4444", base_alpha, ["-define", "bmp:subtype=ARGB4444", "BMP:"]),
        ("magick-v5-alpha", base_alpha, ["BMP:"]),
    ]
    # ImageMagick reads its own 1-bit alpha as half opaque and 4-bit
    # channels without their low bits (15 as 240); these two are read here,
    # through the masks, each narrow channel widened by repeating its bits.
    read_here = {"magick-bits16-1555", "magick-bits16-4444"}
    for name, source, options in cases:
        path = os.path.join(out, name + ".bmp")
        *before, prefix = options
        run("convert", source, *before, prefix + path)
        with open(path, "rb") as f:
            data = f.read()
        reference = (read_masked_16(data) if name in read_here
                     else reference_from(magick_read(path)))
        with open(os.path.join(out, name + ".ppm"), "wb") as f:
            f.write(ppm(reference))
        written.append(name + ".bmp")


def widen(value, mask):
    shift = (mask & -mask).bit_length() - 1
    n = (mask >> shift).bit_length()
    v = (value & mask) >> shift
    widened, filled = 0, 0
    while filled < 8:
        widened = widened << n | v
        filled += n
    return widened >> (filled - 8)


def read_masked_16(data):
    """A bottom-up 16-bit bitmap with its masks in a 124-byte header, composed
    over white."""
    offset, = struct.unpack("<I", data[10:14])
    width, height = struct.unpack("<ii", data[18:26])
    masks = struct.unpack("<4I", data[54:70])
    stride = (width * 16 + 31) // 32 * 4
    out = []
    for y in range(height):
        at = offset + (height - 1 - y) * stride
        row = []
        for x in range(width):
            v, = struct.unpack("<H", data[at + 2 * x:at + 2 * x + 2])
            a = widen(v, masks[3])
            row.append(tuple(over_white(widen(v, m), a) for m in masks[:3]))
        out.append(row)
    return out


def make_pngs(out, written):
    src = pixels_of(source_pixel)
    alpha = [[source_pixel(x, y) + ((x * 255) // (W - 1),) for x in range(W)] for y in range(H)]
    base = os.path.join(out, "_source.png")
    base_alpha = os.path.join(out, "_source-alpha.png")
    write_png_from(src, base)
    write_png_from(alpha, base_alpha)
    # 16-bit sources: each channel's low byte differs from its high byte, so
    # a reduction that drops it rather than rounding shows.
    deep = os.path.join(out, "_source-16.png")
    raw = b"".join(struct.pack(">4H", *(min(65535, c * 257 + 100 + (x * 7) % 90) for c in p))
                   for y, row in enumerate(alpha) for x, p in enumerate(row))
    run("convert", "-size", "%dx%d" % (W, H), "-depth", "16", "-endian", "MSB", "rgba:-", "PNG64:" + deep,
        data=raw)
    cases = [
        ("grey1", base, ["-colorspace", "gray", "-define", "png:bit-depth=1",
                         "-define", "png:color-type=0", "-monochrome"]),
        ("grey2", base, ["-colorspace", "gray", "-depth", "2", "-define", "png:bit-depth=2",
                         "-define", "png:color-type=0"]),
        ("grey4", base, ["-colorspace", "gray", "-depth", "4", "-define", "png:bit-depth=4",
                         "-define", "png:color-type=0"]),
        ("grey8", base, ["-colorspace", "gray", "-define", "png:color-type=0"]),
        ("grey16", deep, ["-alpha", "off", "-colorspace", "gray", "-define", "png:color-type=0",
                          "-define", "png:bit-depth=16"]),
        ("grey-alpha8", base_alpha, ["-colorspace", "gray", "-define", "png:color-type=4"]),
        ("grey-alpha16", deep, ["-colorspace", "gray", "-define", "png:color-type=4",
                                "-define", "png:bit-depth=16"]),
        ("rgb8", base, ["PNG24:"]),
        ("rgb16", deep, ["-alpha", "off", "PNG48:"]),
        ("palette8", base, ["-colors", "200", "PNG8:"]),
        ("palette4", base, ["-colors", "14", "-define", "png:bit-depth=4",
                            "-define", "png:color-type=3"]),
        ("palette2", base, ["-colors", "2", "-define", "png:bit-depth=1",
                            "-define", "png:color-type=3"]),
        ("palette-trns", base_alpha, ["-channel", "A", "-threshold", "50%", "+channel",
                                      "PNG8:"]),
        ("rgba8", base_alpha, ["PNG32:"]),
        ("rgba16", deep, ["PNG64:"]),
        ("rgba8-interlaced", base_alpha, ["-interlace", "PNG", "PNG32:"]),
        ("palette4-interlaced", base, ["-colors", "14", "-interlace", "PNG",
                                       "-define", "png:bit-depth=4",
                                       "-define", "png:color-type=3"]),
        ("rgb16-interlaced", deep, ["-alpha", "off", "-interlace", "PNG", "PNG48:"]),
    ]
    for name, source, options in cases:
        path = os.path.join(out, name + ".png")
        prefix = ""
        if options and options[-1].endswith(":"):
            *options, prefix = options
        run("convert", source, *options, prefix + path)
        with open(os.path.join(out, name + ".ppm"), "wb") as f:
            f.write(ppm(reference_from(magick_read(path))))
        written.append(name + ".png")


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_file(width, height, depth, colour_type, rows, extra=b""):
    """rows: each a bytes object of packed samples, without filter byte."""
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + extra +
            png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


def make_hand_pngs(out, written):
    """The transparent colours of tRNS, which ImageMagick rarely writes, and
    a 1-bit palette."""
    src = pixels_of(source_pixel)
    grey = [[(r + g + b) // 3 for r, g, b in row] for row in src]
    key = grey[0][0]
    cases = [
        ("grey8-trns", png_file(W, H, 8, 0, [bytes(row) for row in grey],
                                png_chunk(b"tRNS", struct.pack(">H", key)))),
        ("grey16-trns", png_file(W, H, 16, 0,
                                 [b"".join(struct.pack(">H", min(65535, v * 257 + 3)) for v in row)
                                  for row in grey],
                                 png_chunk(b"tRNS", struct.pack(">H", key * 257 + 3)))),
        ("rgb8-trns", png_file(W, H, 8, 2, [b"".join(bytes(p) for p in row) for row in src],
                               png_chunk(b"tRNS", struct.pack(">3H", *src[0][0])))),
    ]
    ones = [[(x + y) % 3 == 0 for x in range(W)] for y in range(H)]
    packed = []
    for row in ones:
        line = bytearray((W + 7) // 8)
        for x, on in enumerate(row):
            if on:
                line[x // 8] |= 0x80 >> (x % 8)
        packed.append(bytes(line))
    cases.append(("palette1", png_file(W, H, 1, 3, packed,
                                       png_chunk(b"PLTE", bytes((10, 120, 30, 240, 200, 20))))))
    for name, data in cases:
        path = os.path.join(out, name + ".png")
        with open(path, "wb") as f:
            f.write(data)
        with open(os.path.join(out, name + ".ppm"), "wb") as f:
            f.write(ppm(reference_from(magick_read(path))))
        written.append(name + ".png")


def exif_app1(orientation, big_endian):
    e = ">" if big_endian else "<"
    tiff = (b"MM" if big_endian else b"II") + struct.pack(e + "HI", 42, 8)
    tiff += struct.pack(e + "H", 1) + struct.pack(e + "HHI", 0x0112, 3, 1)
    tiff += struct.pack(e + "H", orientation) + b"\0\0" + struct.pack(e + "I", 0)
    data = b"Exif\0\0" + tiff
    return b"\xFF\xE1" + struct.pack(">H", len(data) + 2) + data


def oriented(pixels, orientation):
    h, w = len(pixels), len(pixels[0])
    if orientation in (5, 6, 7, 8):
        at = {5: lambda x, y: pixels[x][y],
              6: lambda x, y: pixels[h - 1 - x][y],
              7: lambda x, y: pixels[h - 1 - x][w - 1 - y],
              8: lambda x, y: pixels[x][w - 1 - y]}[orientation]
        return [[at(x, y) for x in range(h)] for y in range(w)]
    at = {1: lambda x, y: pixels[y][x],
          2: lambda x, y: pixels[y][w - 1 - x],
          3: lambda x, y: pixels[h - 1 - y][w - 1 - x],
          4: lambda x, y: pixels[h - 1 - y][x]}[orientation]
    return [[at(x, y) for x in range(w)] for y in range(h)]


def smooth_pixel(x, y):
    """Colour that changes gently: decoders that fill in halved colour in
    different ways then differ by rounding, not by the edges they blur."""
    return ((x * 255) // (W - 1), (y * 255) // (H - 1), ((x + y) * 255) // (W + H - 2))


def make_jpegs(out, written):
    base = os.path.join(out, "_source-smooth.png")
    write_png_from(pixels_of(smooth_pixel), base)
    cases = [
        ("baseline", ["-quality", "90", "-sampling-factor", "2x2"]),
        ("baseline-444", ["-quality", "95", "-sampling-factor", "1x1"]),
        ("progressive", ["-quality", "85", "-interlace", "JPEG"]),
        ("grey", ["-colorspace", "gray", "-quality", "90"]),
        ("cmyk", ["-colorspace", "cmyk", "-quality", "95"]),
    ]
    for name, options in cases:
        path = os.path.join(out, name + ".jpg")
        run("convert", base, *options, "-strip", path)
        with open(os.path.join(out, name + ".ppm"), "wb") as f:
            f.write(ppm(reference_from(magick_read(path))))
        written.append(name + ".jpg")
    # The same baseline file with an EXIF orientation in front, in either
    # byte order; the reference is the upright picture turned.
    with open(os.path.join(out, "baseline.jpg"), "rb") as f:
        plain = f.read()
    upright = reference_from(magick_read(os.path.join(out, "baseline.jpg")))
    for orientation in range(1, 9):
        big = orientation % 2 == 0
        name = "orientation-%d" % orientation
        with open(os.path.join(out, name + ".jpg"), "wb") as f:
            f.write(plain[:2] + exif_app1(orientation, big) + plain[2:])
        with open(os.path.join(out, name + ".ppm"), "wb") as f:
            f.write(ppm(oriented(upright, orientation)))
        written.append(name + ".jpg")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[2])
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    written = []
    make_bitmaps(out, written)
    make_magick_bitmaps(out, written)
    make_pngs(out, written)
    make_hand_pngs(out, written)
    make_jpegs(out, written)
    for name in os.listdir(out):
        if name.startswith("_"):
            os.remove(os.path.join(out, name))
    print("\n".join(written))


if __name__ == "__main__":
    main()
