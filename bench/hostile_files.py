#!/usr/bin/env python3
"""Small files that claim enormous pictures, and files whose metadata is made to be costly, made
byte by byte: each costs a careless decoder or metadata reader minutes or gigabytes. bench/hostile
runs ornalis-title on each and prints its time and peak memory.

    bench/hostile_files.py FOLDER
"""
import os
import struct
import sys
import zlib

SIDE = 18900  # 18900 x 18900 x 3 bytes is just under the 1 GiB the program holds in memory


class BitWriter:
    """JPEG entropy-coded data: bits most significant first, 0xFF stuffed, the end padded with ones."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, bits):
        self.acc = (self.acc << bits) | (value & ((1 << bits) - 1))
        self.n += bits
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.n) - 1

    def done(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)
        return bytes(self.out)


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def dqt():
    return segment(0xDB, bytes([0]) + bytes([1] * 64))


def dht(table_class, table_id, lengths, symbols):
    counts = [0] * 16
    for length in lengths:
        counts[length - 1] += 1
    return segment(0xC4, bytes([table_class << 4 | table_id]) + bytes(counts) + bytes(symbols))


def sof(marker, width, height):
    return segment(marker, struct.pack(">BHHB", 8, height, width, 1) + bytes([1, 0x11, 0]))


def sos(ss, se, ah_al=0, tables=0x00):
    return segment(0xDA, bytes([1, 1, tables, ss, se, ah_al]))


def exif_orientation(value):
    tiff = b"MM\x00\x2a" + struct.pack(">I", 8) + struct.pack(">H", 1)
    tiff += struct.pack(">HHIHH", 0x0112, 3, 1, value, 0) + struct.pack(">I", 0)
    return segment(0xE1, b"Exif\x00\x00" + tiff)


def progressive_eob_runs(scans=499):
    """A progressive grey JPEG whose every scan is EOB runs over all blocks: almost no bytes,
    yet each scan visits every block of the picture."""
    blocks = ((SIDE + 7) // 8) ** 2
    data = bytearray(b"\xFF\xD8") + dqt() + sof(0xC2, SIDE, SIDE)
    # EOB14 ('0', 14 more bits) and EOB13 ('10', 13 more bits)
    data += dht(1, 0, [1, 2], [0xE0, 0xD0])
    for _ in range(scans):
        bits = BitWriter()
        left = blocks
        while left >= 1 << 14:
            run = min(left, (1 << 15) - 1)
            bits.put(0, 1)
            bits.put(run - (1 << 14), 14)
            left -= run
        if left:
            assert 1 << 13 <= left < 1 << 14, left
            bits.put(0b10, 2)
            bits.put(left - (1 << 13), 13)
        data += sos(1, 63) + bits.done()
    return bytes(data + b"\xFF\xD9")


def baseline_flat(orientation, side=SIDE):
    """A flat grey baseline JPEG, two bits a block, with an EXIF orientation."""
    blocks = ((side + 7) // 8) ** 2
    data = bytearray(b"\xFF\xD8") + exif_orientation(orientation) + dqt() + sof(0xC0, side, side)
    data += dht(0, 0, [1], [0]) + dht(1, 0, [1], [0])  # DC difference 0 and EOB, both '0'
    data += sos(0, 63) + bytes(blocks * 2 // 8 + 1)
    return bytes(data + b"\xFF\xD9")


def arithmetic_empty(side=65000):
    """An arithmetic-coded grey JPEG whose scan has no data at all: the decoder reads zeros."""
    data = bytearray(b"\xFF\xD8") + dqt() + sof(0xC9, side, side) + sos(0, 63)
    return bytes(data + b"\xFF\xD9")


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def zeros_deflated(total):
    z = zlib.compressobj(9)
    out = bytearray()
    block = bytes(1 << 22)
    while total:
        n = min(total, len(block))
        out += z.compress(block[:n])
        total -= n
    return bytes(out + z.flush())


def png_interlaced_rgba():
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = 0
    for x0, y0, dx, dy in passes:
        w = (SIDE - x0 + dx - 1) // dx
        h = (SIDE - y0 + dy - 1) // dy
        if w and h:
            raw += h * (1 + 4 * w)
    ihdr = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 1)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", zeros_deflated(raw)) +
            png_chunk(b"IEND", b""))


def png_text_bomb(chunks=64, inflated=15 << 20):
    ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    text = b"Comment\x00\x00" + zeros_deflated(inflated)
    body = b"".join(png_chunk(b"zTXt", text) for _ in range(chunks))
    pixels = zlib.compress(b"\x00\xff\xff\xff")
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + body + png_chunk(b"IDAT", pixels) +
            png_chunk(b"IEND", b""))


def gif_lzw_flat(pixels):
    """LZW codes of `pixels` zeros at minimum code size 8, as giflib's encoder makes them:
    every code one pixel longer than the last, a clear code when the table is full."""
    clear, end = 256, 257
    out = bytearray()
    acc = nbits = 0
    width = 9

    def put(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    put(clear)
    running = end + 1  # the next table entry
    length = 1  # pixels of the next code
    code_of = {1: 0}
    left = pixels
    while left:
        n = min(length, left)
        put(code_of[n])
        left -= n
        if running >= 1 << width and width < 12:
            width += 1
        if running >= 4095:
            put(clear)
            running, width, length, code_of = end + 1, 9, 1, {1: 0}
            continue
        code_of[n + 1] = running
        running += 1
        length = n + 1
    put(end)
    if nbits:
        out.append(acc & 0xFF)
    blocks = bytearray([8])
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks += bytes([len(part)]) + part
    return bytes(blocks + b"\x00")


def gif_later_frames(frames=40, width=65535, height=5461):
    screen = struct.pack("<HHBBB", 1, 1, 0xF7, 0, 0) + bytes(3 * 256)
    first = b"\x2C" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + gif_lzw_flat(1)
    later = b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0) + gif_lzw_flat(width * height)
    return b"GIF89a" + screen + first + later * frames + b"\x3B"


def bmp_rle8_jumps():
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    rle = bytearray()
    rows = 0
    while rows < SIDE - 1:
        step = min(255, SIDE - 1 - rows)
        rle += bytes([0, 2, 0, step])
        rows += step
    for x in range(0, SIDE, 255):  # the last row drawn, so every pixel is covered
        rle += bytes([min(255, SIDE - x), 1])
    rle += bytes([0, 1])
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(rle), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIDE, SIDE, 1, 8, 1, len(rle), 2835, 2835, 2, 0)
    return header + info + palette + bytes(rle)


def iptc_datasets(keywords, captions):
    """IPTC datasets: keywords (2:25, which may repeat), then captions (2:120, which stand once)."""
    def dataset(number, value):
        return bytes([0x1C, 2, number]) + struct.pack(">H", len(value)) + value
    return dataset(25, b"k") * keywords + dataset(120, b"c") * captions


def png_iptc_datasets(keywords=300000, captions=300000):
    """A 1 x 1 PNG whose IPTC ("Raw profile type iptc", hexadecimal in a zTXt chunk) holds
    hundreds of thousands of datasets: 25 KB for 3.6 MB of them."""
    block = iptc_datasets(keywords, captions)
    digits = block.hex().encode()
    text = b"\niptc\n" + str(len(block)).rjust(8).encode() + b"\n"
    text += b"".join(digits[i:i + 72] + b"\n" for i in range(0, len(digits), 72))
    ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    ztxt = b"Raw profile type iptc\x00\x00" + zlib.compress(text, 9)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"zTXt", ztxt) +
            png_chunk(b"IDAT", zlib.compress(b"\x00\x80\x80\x80")) + png_chunk(b"IEND", b""))


def jpeg_with_markers(markers):
    """A flat grey 16 x 16 baseline JPEG with the markers after its start of image."""
    return b"\xFF\xD8" + markers + baseline_flat(1, 16)[2:]


def jpeg_iptc_datasets(keywords=87000, captions=87000):
    """IPTC datasets in a Photoshop resource spread over APP13 markers: just under the 1 MiB of
    resources a reader keeps."""
    block = iptc_datasets(keywords, captions)
    resource = b"8BIM\x04\x04\x00\x00" + struct.pack(">I", len(block)) + block
    resource += b"\x00" * (len(resource) % 2)
    room = 65533 - 14
    return jpeg_with_markers(b"".join(segment(0xED, b"Photoshop 3.0\x00" + resource[i:i + room])
                                      for i in range(0, len(resource), room)))


def jpeg_app1_markers(count=500):
    """APP1 markers of 64 KiB, none of them EXIF or XMP: 32 MB that a reader saving every
    marker holds again in memory."""
    return jpeg_with_markers(segment(0xE1, b"Other\x00" + bytes(65533 - 6)) * count)


FILES = {
    "progressive-eob-runs.jpg": progressive_eob_runs,
    "orientation-6.jpg": lambda: baseline_flat(6),
    "orientation-1.jpg": lambda: baseline_flat(1),
    "interlaced-rgba.png": png_interlaced_rgba,
    "ztxt-bomb.png": png_text_bomb,
    "later-frames.gif": gif_later_frames,
    "arithmetic-65000.jpg": arithmetic_empty,
    "rle8-jumps.bmp": bmp_rle8_jumps,
    "iptc-datasets.png": png_iptc_datasets,
    "iptc-datasets.jpg": jpeg_iptc_datasets,
    "app1-markers.jpg": jpeg_app1_markers,
}

if __name__ == "__main__":
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in FILES.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(make())
        print(f"{name}\t{os.path.getsize(path)} bytes")
