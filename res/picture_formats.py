"""File formats for make_pictures.py: 24-bit BMP, 32-bit ICO, 8-bit AVI
(with its palette quantiser) and baseline JPEG. All but the JPEG are written
with the standard library; the JPEG is encoded by ImageMagick's convert."""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile


def write_bmp24(path, rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def ico_image(canvas):
    """One 32-bit icon image: BITMAPINFOHEADER, BGRA rows bottom-up, AND mask."""
    w, h = canvas.w, canvas.h
    xor = bytearray()
    mask = bytearray()
    mstride = ((w + 31) // 32) * 4
    for y in reversed(range(h)):
        bits = [0] * (mstride * 8)
        for x in range(w):
            r, g, b, a = canvas.straight(x, y)
            xor += bytes((b, g, r, a))
            if a < 128:
                bits[x] = 1
        for i in range(mstride):
            v = 0
            for j in range(8):
                v = (v << 1) | bits[i * 8 + j]
            mask.append(v)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + bytes(mask)


def write_ico(path, canvases):
    images = [ico_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def write_jpeg(path, rows, quality=92):
    """Baseline JPEG with no chroma subsampling, encoded by ImageMagick.

    Returns False (and says why) when convert is not installed.
    """
    convert = shutil.which("convert")
    if convert is None:
        print("convert (ImageMagick) not found: %s not written" % os.path.basename(path), file=sys.stderr)
        return False
    h, w = len(rows), len(rows[0])
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "picture.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h))
            f.write(bytes(v for row in rows for px in row for v in px))
        subprocess.run([convert, ppm, "-strip", "-interlace", "none", "-sampling-factor", "1x1",
                        "-quality", str(quality), "JPEG:" + path], check=True)
    return True


def median_cut(colors, n):
    """colors: dict colour -> count. Returns up to n colours."""
    boxes = [list(colors.items())]
    while len(boxes) < n:
        best, bi, axis = -1, -1, 0
        for j, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for ax in range(3):
                vals = [c[0][ax] for c in box]
                spread = (max(vals) - min(vals)) * math.log(1 + sum(c[1] for c in box))
                if spread > best:
                    best, bi, axis = spread, j, ax
        if bi < 0:
            break
        box = sorted(boxes.pop(bi), key=lambda c: c[0][axis])
        total = sum(c[1] for c in box)
        acc, cut = 0, 1
        for idx, (_, cnt) in enumerate(box):
            acc += cnt
            if acc >= total / 2:
                cut = max(1, min(len(box) - 1, idx + 1))
                break
        boxes += [box[:cut], box[cut:]]
    out = []
    for box in boxes:
        tot = sum(c[1] for c in box)
        out.append(tuple(int(round(sum(c[0][i] * c[1] for c in box) / tot)) for i in range(3)))
    return out


def quantise(frames, keep):
    """A 256-colour palette for all frames, colour keep at index 0, and the
    frames as rows of palette indices."""
    counts = {}
    for f in frames:
        for row in f:
            for px in row:
                counts[px] = counts.get(px, 0) + 1
    pal = [keep] + [p for p in median_cut({k: v for k, v in counts.items() if k != keep}, 255)
                    if p != keep]
    pal = pal[:256]
    while len(pal) < 256:
        pal.append((0, 0, 0))
    cache = {keep: 0}

    def index(px):
        i = cache.get(px)
        if i is None:
            best, i = 1e18, 0
            for j, q in enumerate(pal):
                d = (px[0] - q[0]) ** 2 * 3 + (px[1] - q[1]) ** 2 * 4 + (px[2] - q[2]) ** 2 * 2
                if d < best:
                    best, i = d, j
            cache[px] = i
        return i
    return pal, [[[index(px) for px in row] for row in f] for f in frames]


def chunk(fourcc, data):
    out = fourcc + struct.pack("<I", len(data)) + data
    return out + (b"\0" if len(data) % 2 else b"")


def lst(kind, data):
    return chunk(b"LIST", kind + data)


def write_avi8(path, frames, fps, keep=(255, 255, 255)):
    """AVI with one video stream of uncompressed 8-bit DIB frames (BI_RGB), a
    shared palette in the stream format, '00db' chunks and an idx1 index in
    which every frame is a key frame. frames: lists of rows of (r, g, b)."""
    h, w = len(frames[0]), len(frames[0][0])
    pal, indexed = quantise(frames, keep)
    stride = (w + 3) & ~3
    frame_size = stride * h
    bodies = []
    for f in indexed:
        data = bytearray()
        for row in reversed(f):  # DIB rows are stored bottom-up
            data += bytes(row)
            data += b"\0" * (stride - w)
        bodies.append(bytes(data))
    n = len(bodies)
    AVIF_HASINDEX = 0x10
    AVIIF_KEYFRAME = 0x10
    avih = struct.pack("<IIIIIIIIII4I", 1000000 // fps, frame_size * fps, 0, AVIF_HASINDEX, n, 0, 1,
                       frame_size, w, h, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, fps, 0, n,
                       frame_size, 0xFFFFFFFF, 0, 0, 0, w, h)
    bih = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, frame_size, 0, 0, 256, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in pal)
    strl = lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", bih + palette))
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + strl)
    movi_data = b""
    index = b""
    for body in bodies:
        # offsets in idx1 count from the 'movi' type code
        index += struct.pack("<4sIII", b"00db", AVIIF_KEYFRAME, 4 + len(movi_data), len(body))
        movi_data += chunk(b"00db", body)
    movi = lst(b"movi", movi_data)
    riff = chunk(b"RIFF", b"AVI " + hdrl + movi + chunk(b"idx1", index))
    with open(path, "wb") as f:
        f.write(riff)
