#!/usr/bin/env python3
"""Draws Horalign's pictures and writes them into this folder.

Run by hand from anywhere:  python3 res/make_pictures.py
The outputs are committed; the build only reads them.

Needs Python 3 (standard library only) for everything except res/banner.jpg:
that one is drawn here as a PPM and handed to ImageMagick's `convert` for
baseline JPEG encoding (the standard library has no JPEG encoder). Without
`convert` the other files are still written and the banner is skipped with
a message.

Everything is drawn from simple shapes given as signed distance functions and
rendered with one-pixel anti-aliasing, so the same design yields 16, 32 and 48
pixel icons. Designs are written in a 16-unit square (icons) or in pixels
(logo, banner, animation). See README-pictures.txt for what each file holds.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- palette
NAVY = (22, 58, 110)
NAVY_DARK = (12, 33, 66)
BLUE = (44, 110, 190)
SKY = (120, 178, 235)
FACE = (255, 255, 255)
FACE_SHADE = (222, 232, 244)
INK = (34, 38, 46)
GOLD = (232, 170, 40)
GOLD_LIGHT = (255, 214, 110)
GOLD_DARK = (150, 98, 12)
RED = (214, 44, 40)
RED_DARK = (130, 20, 18)
GREEN = (46, 160, 64)
GREEN_LIGHT = (120, 214, 120)
GREEN_DARK = (18, 92, 30)
LAND = (86, 176, 90)
STEEL = (150, 158, 170)
STEEL_LIGHT = (206, 212, 222)
STEEL_DARK = (72, 78, 90)
WOOD = (150, 92, 46)
WOOD_DARK = (92, 52, 22)
WHITE = (255, 255, 255)
MAGENTA = (255, 0, 255)       # transparent colour of the masked bitmaps
TOOLBAR_FACE = (236, 236, 236)  # what anti-aliased edges of masked images blend into


def mix(a, b, t):
    """Colour between a (t=0) and b (t=1)."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# ---------------------------------------------------------------- shapes
# Each shape gives sdf(x, y): the distance from the point to its edge,
# negative inside; and bbox(): (x0, y0, x1, y1) in the same units.

class Shape:
    def __or__(self, other):
        return Union(self, other)

    def __sub__(self, other):
        return Difference(self, other)

    def __and__(self, other):
        return Intersection(self, other)


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def sdf(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) - self.r

    def bbox(self):
        return (self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r)


class Ring(Shape):
    """Band between radius r - w/2 and r + w/2."""

    def __init__(self, cx, cy, r, w):
        self.cx, self.cy, self.r, self.hw = cx, cy, r, w / 2

    def sdf(self, x, y):
        return abs(math.hypot(x - self.cx, y - self.cy) - self.r) - self.hw

    def bbox(self):
        e = self.r + self.hw
        return (self.cx - e, self.cy - e, self.cx + e, self.cy + e)


class Ellipse(Shape):
    """Axis-aligned ellipse; the distance is approximate but good for edges."""

    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry

    def sdf(self, x, y):
        dx, dy = (x - self.cx) / self.rx, (y - self.cy) / self.ry
        d = math.hypot(dx, dy)
        if d == 0:
            return -min(self.rx, self.ry)
        gx, gy = dx / self.rx, dy / self.ry
        return (d - 1) * d / math.hypot(gx, gy) if (gx or gy) else (d - 1)

    def bbox(self):
        return (self.cx - self.rx, self.cy - self.ry, self.cx + self.rx, self.cy + self.ry)


class Rect(Shape):
    def __init__(self, x0, y0, x1, y1, radius=0.0):
        self.x0, self.y0, self.x1, self.y1, self.rad = x0, y0, x1, y1, radius

    def sdf(self, x, y):
        cx, cy = (self.x0 + self.x1) / 2, (self.y0 + self.y1) / 2
        hx, hy = (self.x1 - self.x0) / 2 - self.rad, (self.y1 - self.y0) / 2 - self.rad
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        out = math.hypot(max(qx, 0), max(qy, 0))
        return out + min(max(qx, qy), 0) - self.rad

    def bbox(self):
        return (self.x0, self.y0, self.x1, self.y1)


def _seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    l2 = vx * vx + vy * vy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / l2))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


class Line(Shape):
    """Stroke of width w with round ends."""

    def __init__(self, x0, y0, x1, y1, w):
        self.a, self.b, self.hw = (x0, y0), (x1, y1), w / 2

    def sdf(self, x, y):
        return _seg_dist(x, y, self.a[0], self.a[1], self.b[0], self.b[1]) - self.hw

    def bbox(self):
        return (min(self.a[0], self.b[0]) - self.hw, min(self.a[1], self.b[1]) - self.hw,
                max(self.a[0], self.b[0]) + self.hw, max(self.a[1], self.b[1]) + self.hw)


class Arc(Shape):
    """Stroke of width w along a circle, from angle a0 anticlockwise to a1.

    Angles in degrees, 0 = right, 90 = up (screen y grows downwards).
    Ends are round unless butt=True.
    """

    def __init__(self, cx, cy, r, w, a0, a1, butt=False):
        self.cx, self.cy, self.r, self.hw = cx, cy, r, w / 2
        self.a0, self.span = a0, (a1 - a0)
        self.butt = butt
        self.p0 = self.point(a0)
        self.p1 = self.point(a1)

    def point(self, a):
        return (self.cx + self.r * math.cos(math.radians(a)),
                self.cy - self.r * math.sin(math.radians(a)))

    def sdf(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        a = math.degrees(math.atan2(-dy, dx))
        if (a - self.a0) % 360.0 <= self.span:
            return abs(math.hypot(dx, dy) - self.r) - self.hw
        if self.butt:
            return 1e9
        return min(math.hypot(x - self.p0[0], y - self.p0[1]),
                   math.hypot(x - self.p1[0], y - self.p1[1])) - self.hw

    def bbox(self):
        e = self.r + self.hw
        return (self.cx - e, self.cy - e, self.cx + e, self.cy + e)


class Polygon(Shape):
    def __init__(self, pts):
        self.pts = list(pts)

    def sdf(self, x, y):
        pts = self.pts
        n = len(pts)
        d = 1e9
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            d = min(d, _seg_dist(x, y, xi, yi, xj, yj))
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -d if inside else d

    def bbox(self):
        xs = [p[0] for p in self.pts]
        ys = [p[1] for p in self.pts]
        return (min(xs), min(ys), max(xs), max(ys))


class Union(Shape):
    def __init__(self, *parts):
        self.parts = parts

    def sdf(self, x, y):
        return min(p.sdf(x, y) for p in self.parts)

    def bbox(self):
        bs = [p.bbox() for p in self.parts]
        return (min(b[0] for b in bs), min(b[1] for b in bs),
                max(b[2] for b in bs), max(b[3] for b in bs))


class Difference(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b

    def sdf(self, x, y):
        return max(self.a.sdf(x, y), -self.b.sdf(x, y))

    def bbox(self):
        return self.a.bbox()


class Intersection(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b

    def sdf(self, x, y):
        return max(self.a.sdf(x, y), self.b.sdf(x, y))

    def bbox(self):
        return self.a.bbox()


class Grown(Shape):
    """The shape made thicker by d on every side (an outline when drawn first)."""

    def __init__(self, shape, d):
        self.s, self.d = shape, d

    def sdf(self, x, y):
        return self.s.sdf(x, y) - self.d

    def bbox(self):
        b = self.s.bbox()
        return (b[0] - self.d, b[1] - self.d, b[2] + self.d, b[3] + self.d)


def rotate(pts, cx, cy, deg):
    """Turns points clockwise on screen by deg around (cx, cy)."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in pts]


def arrow_head(tipx, tipy, dirdeg, length, width):
    """Triangle pointing along dirdeg (0 = right, 90 = up)."""
    ux, uy = math.cos(math.radians(dirdeg)), -math.sin(math.radians(dirdeg))
    bx, by = tipx - ux * length, tipy - uy * length
    px, py = -uy, ux
    return Polygon([(tipx, tipy), (bx + px * width / 2, by + py * width / 2),
                    (bx - px * width / 2, by - py * width / 2)])


# ---------------------------------------------------------------- canvas
class Canvas:
    """Premultiplied RGBA, floats 0..1. k = pixels per design unit."""

    def __init__(self, w, h, k=1.0, bg=None):
        self.w, self.h, self.k = w, h, k
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]
        if bg is not None:
            for p in self.px:
                p[0], p[1], p[2], p[3] = bg[0] / 255, bg[1] / 255, bg[2] / 255, 1.0

    def draw(self, shape, paint, opacity=1.0):
        """Fills shape. paint: (r, g, b) or a function (x, y) -> (r, g, b) in units."""
        k = self.k
        b = shape.bbox()
        x0 = max(0, int(math.floor(b[0] * k)) - 1)
        y0 = max(0, int(math.floor(b[1] * k)) - 1)
        x1 = min(self.w, int(math.ceil(b[2] * k)) + 1)
        y1 = min(self.h, int(math.ceil(b[3] * k)) + 1)
        const = None if callable(paint) else tuple(c / 255 for c in paint[:3])
        for py in range(y0, y1):
            uy = (py + 0.5) / k
            row = py * self.w
            for px in range(x0, x1):
                ux = (px + 0.5) / k
                cov = 0.5 - shape.sdf(ux, uy) * k
                if cov <= 0:
                    continue
                a = (1.0 if cov >= 1 else cov) * opacity
                if const is None:
                    col = paint(ux, uy)
                    r, g, bl = col[0] / 255, col[1] / 255, col[2] / 255
                else:
                    r, g, bl = const
                p = self.px[row + px]
                ia = 1 - a
                p[0] = r * a + p[0] * ia
                p[1] = g * a + p[1] * ia
                p[2] = bl * a + p[2] * ia
                p[3] = a + p[3] * ia

    def straight(self, x, y):
        """(r, g, b, a) as 0..255 ints, colour not premultiplied."""
        p = self.px[y * self.w + x]
        a = p[3]
        if a <= 0:
            return (0, 0, 0, 0)
        return tuple(min(255, max(0, int(round(c / a * 255)))) for c in p[:3]) + (
            int(round(a * 255)),)

    def rgb_over(self, bg):
        """Rows of (r, g, b) with the picture laid over a solid colour."""
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                p = self.px[y * self.w + x]
                row.append(tuple(min(255, max(0, int(round((p[i] + bg[i] / 255 * (1 - p[3])) * 255))))
                                 for i in range(3)))
            rows.append(row)
        return rows


def radial(cx, cy, r, inner, outer, hx=0.0, hy=0.0):
    """Paint: inner colour at (cx+hx, cy+hy) fading to outer at distance r."""
    def paint(x, y):
        t = min(1.0, math.hypot(x - cx - hx, y - cy - hy) / r)
        return mix(inner, outer, t)
    return paint


def vertical(y0, y1, top, bottom):
    def paint(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return mix(top, bottom, t)
    return paint


# ---------------------------------------------------------------- file writers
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


# ---------------------------------------------------------------- common motifs
def clock(c, cx, cy, r, rim=NAVY, rim_light=BLUE, hands=(10, 10), second=None,
          rim_w=None, detail=None):
    """A wall-clock face: rim, face, ticks, hands. Sizes in design units."""
    k = c.k
    px = r * k  # radius in pixels decides how much detail fits
    if detail is None:
        detail = 2 if px >= 20 else (1 if px >= 10 else 0)
    if rim_w is None:
        rim_w = max(1.0 / k, r * 0.16)
    c.draw(Circle(cx, cy, r), radial(cx, cy, r * 1.6, rim_light, rim, -r * 0.5, -r * 0.6))
    fr = r - rim_w
    c.draw(Circle(cx, cy, fr), radial(cx, cy, fr * 1.8, FACE, FACE_SHADE, -fr * 0.3, -fr * 0.4))
    lw = max(1.0 / k, r * 0.09)
    hh, mm = hands
    hw = max(1.0 / k, r * 0.13)
    if px < 10:
        # too small for slanted hands: one-pixel hands and dots on pixel
        # centres, the time a crisp three o'clock
        def snap(v):
            return (math.floor(v * k) + 0.5) / k
        cx, cy = (math.ceil(cx * k) - 0.5) / k, (math.ceil(cy * k) - 0.5) / k
        hh, mm = 3, 0
        hw = 1.0 / k
        for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
            d = fr - 0.9 / k
            c.draw(Circle(snap(cx + dx * d), snap(cy + dy * d), 0.5 / k), STEEL_DARK)
    else:
        for i in range(12):
            ang = math.radians(90 - i * 30)
            major = i % 3 == 0
            if detail < 2 and not major:
                continue
            ln = fr * (0.22 if major else 0.12)
            w = lw * (1.0 if major else 0.6)
            o, n = fr - lw * 0.6, fr - lw * 0.6 - ln
            c.draw(Line(cx + math.cos(ang) * o, cy - math.sin(ang) * o,
                        cx + math.cos(ang) * n, cy - math.sin(ang) * n, w),
                   INK if major else STEEL_DARK)
    ha = math.radians(90 - (hh % 12 + mm / 60) * 30)
    ma = math.radians(90 - mm * 6)
    hl, ml = fr * 0.52, fr * 0.78
    if px < 10:
        hl, ml = round(fr * 0.62 * k) / k, round(fr * 0.8 * k) / k
    c.draw(Line(cx, cy, cx + math.cos(ha) * hl, cy - math.sin(ha) * hl, hw), INK)
    c.draw(Line(cx, cy, cx + math.cos(ma) * ml, cy - math.sin(ma) * ml, hw * (0.8 if px >= 10 else 1)), INK)
    if second is not None and detail >= 1:
        sa = math.radians(90 - second * 6)
        c.draw(Line(cx - math.cos(sa) * fr * 0.2, cy + math.sin(sa) * fr * 0.2,
                    cx + math.cos(sa) * fr * 0.86, cy - math.sin(sa) * fr * 0.86, max(0.7 / k, hw * 0.45)), RED)
    if px >= 10:
        c.draw(Circle(cx, cy, max(0.7 / k, hw * 0.75)), RED if detail >= 1 else INK)


def globe(c, cx, cy, r):
    k = c.k
    c.draw(Circle(cx, cy, r), radial(cx, cy, r * 1.7, SKY, NAVY, -r * 0.45, -r * 0.5))
    # land masses, kept inside the disc
    inside = Circle(cx, cy, r - 0.5 / k)
    americas = [(-0.78, -0.5), (-0.45, -0.72), (-0.05, -0.62), (-0.1, -0.35), (-0.38, -0.12),
                (-0.12, 0.08), (0.02, 0.35), (-0.2, 0.88), (-0.36, 0.42), (-0.6, 0.1), (-0.85, -0.15)]
    old_world = [(0.18, -0.86), (0.62, -0.7), (0.9, -0.3), (0.6, -0.12), (0.66, 0.28), (0.42, 0.66),
                 (0.3, 0.22), (0.14, 0.02), (0.3, -0.3), (0.12, -0.5)]
    land = Union(Polygon([(cx + x * r, cy + y * r) for x, y in americas]),
                 Polygon([(cx + x * r, cy + y * r) for x, y in old_world]))
    c.draw(Intersection(land, inside), LAND)
    lw = max(0.6 / k, r * 0.07)
    if r * k >= 12:
        c.draw(Intersection(Union(Line(cx - r, cy, cx + r, cy, lw),
                                  Ellipse(cx, cy, r * 0.45, r) - Ellipse(cx, cy, r * 0.45 - lw, r - lw),
                                  Line(cx, cy - r, cx, cy + r, lw)), inside),
               WHITE, 0.3)
    c.draw(Intersection(Ring(cx, cy, r - 0.5 / k, 1.0 / k), Circle(cx, cy, r)), NAVY_DARK)


def green_arrows(c, cx, cy, r, w, head=None, colour=GREEN):
    """Two arrows chasing each other clockwise round a circle."""
    if head is None:
        head = w * 2.4
    for a0 in (20, 200):
        c.draw(Arc(cx, cy, r, w, a0 + head * 6, a0 + 165, butt=True), colour)
        tip_a = a0 - head * 2.5
        tip = (cx + r * math.cos(math.radians(tip_a)), cy - r * math.sin(math.radians(tip_a)))
        # the tangent at the tip, going clockwise, is tip_a - 90
        c.draw(arrow_head(tip[0], tip[1], tip_a - 90 + 10, head, head * 1.05), colour)


def outlined(c, shape, fill, outline, ow):
    c.draw(Grown(shape, ow), outline)
    c.draw(shape, fill)


# ---------------------------------------------------------------- stroke font
# Glyphs on a baseline at y = 0 with y up: x-height 5, caps and ascenders 7.5,
# descenders to -2.5. ('L', x0, y0, x1, y1) is a line, ('A', cx, cy, r, a0, a1)
# an arc (degrees, anticlockwise), ('D', x, y) a dot.
FONT = {
    "H": (5.0, [("L", 0, 0, 0, 7.5), ("L", 5, 0, 5, 7.5), ("L", 0, 3.75, 5, 3.75)]),
    "o": (5.0, [("A", 2.5, 2.5, 2.5, 0, 360)]),
    "r": (3.0, [("L", 0, 0, 0, 5), ("A", 2.5, 2.5, 2.5, 70, 180)]),
    "a": (5.0, [("A", 2.5, 2.5, 2.5, 0, 360), ("L", 5, 0, 5, 5)]),
    "l": (0.0, [("L", 0, 0, 0, 7.5)]),
    "i": (0.0, [("L", 0, 0, 0, 5), ("D", 0, 6.9)]),
    "g": (5.0, [("A", 2.5, 2.5, 2.5, 0, 360), ("L", 5, 5, 5, 0), ("A", 2.5, 0, 2.5, 205, 360)]),
    "n": (5.0, [("L", 0, 0, 0, 5), ("A", 2.5, 2.5, 2.5, 0, 180), ("L", 5, 2.5, 5, 0)]),
    "t": (3.0, [("L", 1, 7, 1, 1.2), ("A", 2.2, 1.2, 1.2, 180, 270), ("L", 2.2, 0, 3, 0),
                ("L", 0, 5, 3, 5)]),
    "m": (7.0, [("L", 0, 0, 0, 5), ("A", 1.75, 3.25, 1.75, 0, 180), ("L", 3.5, 3.25, 3.5, 0),
                ("A", 5.25, 3.25, 1.75, 0, 180), ("L", 7, 3.25, 7, 0)]),
    "c": (4.6, [("A", 2.5, 2.5, 2.5, 45, 315)]),
    "k": (4.2, [("L", 0, 0, 0, 7.5), ("L", 0, 1.6, 4.2, 5), ("L", 1.7, 2.9, 4.2, 0)]),
    "e": (5.0, [("L", 0, 2.5, 5, 2.5), ("A", 2.5, 2.5, 2.5, 0, 318)]),
    "s": (3.8, [("A", 1.9, 3.75, 1.25, 35, 270), ("L", 1.9, 2.5, 1.9, 2.5),
                ("A", 1.9, 1.25, 1.25, -145, 90)]),
    "y": (5.0, [("L", 0, 5, 2.5, 0.3), ("L", 5, 5, 1.4, -2.5)]),
    "h": (5.0, [("L", 0, 0, 0, 7.5), ("A", 2.5, 2.5, 2.5, 0, 180), ("L", 5, 2.5, 5, 0)]),
    "p": (5.0, [("A", 2.5, 2.5, 2.5, 0, 360), ("L", 0, 5, 0, -2.5)]),
    " ": (2.5, []),
}


def text_shapes(text, x, base, size, stroke, gap=1.6):
    """Shapes for text at x with its baseline at y = base; size = pixels per font unit."""
    shapes = []
    pen = x + stroke / 2
    for ch in text:
        adv, strokes = FONT[ch]
        for s in strokes:
            if s[0] == "L":
                _, x0, y0, x1, y1 = s
                shapes.append(Line(pen + x0 * size, base - y0 * size, pen + x1 * size, base - y1 * size, stroke))
            elif s[0] == "A":
                _, cx, cy, r, a0, a1 = s
                shapes.append(Arc(pen + cx * size, base - cy * size, r * size, stroke, a0, a1))
            else:
                _, dx, dy = s
                shapes.append(Circle(pen + dx * size, base - dy * size, stroke * 0.62))
        pen += adv * size + gap * size + stroke
    return shapes, pen - stroke / 2 - gap * size


def text_width(text, size, stroke, gap=1.6):
    return text_shapes(text, 0, 0, size, stroke, gap)[1]


# ---------------------------------------------------------------- icons
def draw_app_icon(c):
    """Clock circled by a golden orbit: time from an atomic clock."""
    k = c.k
    cx, cy, tilt = 8.0, 8.0, -22
    ow = max(1.0 / k, 0.85)

    def ellipse_pts(rx, ry):
        return rotate([(cx + rx * math.cos(t * math.pi / 24), cy + 1.2 + ry * math.sin(t * math.pi / 24))
                       for t in range(48)], cx, cy, tilt)
    orbit = Polygon(ellipse_pts(7.7, 3.0)) - Polygon(ellipse_pts(7.7 - ow, 3.0 - ow))
    c.draw(orbit, GOLD_DARK)
    clock(c, cx, cy, 6.0 if k < 2 else 6.2, second=(38 if k >= 2 else None))
    # the near half of the orbit runs in front of the face, below the hands
    front = Intersection(orbit, Polygon(rotate([(-4, cy + 1.2), (20, cy + 1.2), (20, 20), (-4, 20)], cx, cy, tilt)))
    c.draw(Grown(front, 0.45 / k), WHITE, 0.9)
    c.draw(front, GOLD)
    ex, ey = rotate([(cx + 7.7 * math.cos(math.radians(200)), cy + 1.2 + 3.0 * math.sin(math.radians(200)))],
                    cx, cy, tilt)[0]
    c.draw(Circle(ex, ey, max(1.2 / k, 1.25)), GOLD_DARK)
    c.draw(Circle(ex, ey, max(0.75 / k, 0.85)), GOLD_LIGHT)


def draw_tray_idle(c):
    clock(c, 8, 8, 7.5 if c.k < 2 else 7.4, second=(None if c.k < 2 else 38))


def badge(c, cx, cy, r, fill, dark):
    c.draw(Circle(cx, cy, r + 0.8 / c.k), WHITE)
    c.draw(Circle(cx, cy, r), radial(cx, cy, r * 1.6, mix(fill, WHITE, 0.35), dark, -r * 0.4, -r * 0.5))


def draw_tray_noconn(c):
    clock(c, 7, 7, 6.5, rim=(96, 104, 118), rim_light=(160, 168, 180))
    k = c.k
    cx, cy, r = 11.5, 11.5, 4.4
    badge(c, cx, cy, r, RED, RED_DARK)
    d = r * 0.45 if k >= 2 else 2.0
    w = max(1.15 / k, 1.3)
    c.draw(Line(cx - d, cy - d, cx + d, cy + d, w), WHITE)
    c.draw(Line(cx - d, cy + d, cx + d, cy - d, w), WHITE)


def sync_badge(c, cx, cy, r):
    """Green disc with a white turning arrow."""
    k = c.k
    badge(c, cx, cy, r, GREEN, GREEN_DARK)
    if r * k < 8:
        # one arrow, three quarters round, drawn for the pixel grid
        c.draw(Arc(cx, cy, r * 0.5, 1.0 / k, 90, 360, butt=True), WHITE)
        c.draw(Polygon([(cx - 0.5 / k, cy - r * 0.5 - 1.6 / k), (cx + 1.9 / k, cy - r * 0.5),
                        (cx - 0.5 / k, cy - r * 0.5 + 1.6 / k)]), WHITE)
    else:
        green_arrows(c, cx, cy, r * 0.52, r * 0.2, head=r * 0.45, colour=WHITE)


def draw_tray_updating(c):
    clock(c, 7, 7, 6.5)
    sync_badge(c, 11.5, 11.5, 4.4)


# toolbar images, one 16-unit square each -------------------------------------
def tb_get_time(c):
    globe(c, 6.5, 6.5, 6.0)
    # green arrow down into the corner
    shaft = Rect(10.5, 7.5, 13.5, 12.0)
    head = Polygon([(8.5, 11.0), (15.5, 11.0), (12.0, 15.2)])
    outlined(c, shaft | head, GREEN, GREEN_DARK, 0.85)
    c.draw(Rect(11.2, 8.2, 12.0, 12.0), GREEN_LIGHT)


def tb_sync(c):
    clock(c, 6.5, 6.5, 6.5)
    sync_badge(c, 11.5, 11.5, 4.5)


def tb_close(c):
    # door frame and opening
    c.draw(Rect(2.5, 1.0, 11.5, 15.0), WOOD_DARK)
    c.draw(Rect(3.5, 2.0, 10.5, 15.0), (40, 36, 44))
    # the open door leaf, seen at an angle
    leaf = Polygon([(3.5, 2.0), (7.6, 3.4), (7.6, 15.0), (3.5, 15.0)])
    outlined(c, leaf, WOOD, WOOD_DARK, 0.0)
    c.draw(Polygon([(4.3, 3.2), (6.8, 4.1), (6.8, 14.2), (4.3, 14.2)]), mix(WOOD, WHITE, 0.18))
    c.draw(Circle(6.4, 9.0, 0.55), GOLD_LIGHT)
    # arrow walking out
    shaft = Rect(8.5, 7.0, 12.5, 10.0)
    head = Polygon([(11.5, 4.6), (15.6, 8.5), (11.5, 12.4)])
    outlined(c, shaft | head, GREEN, GREEN_DARK, 0.8)


def tb_help(c):
    cx, cy, r = 8, 8, 7.2
    c.draw(Circle(cx, cy, r), NAVY_DARK)
    c.draw(Circle(cx, cy, r - 0.9), radial(cx, cy, r * 1.7, SKY, BLUE, -r * 0.45, -r * 0.5))
    w = 2.0
    c.draw(Arc(8, 5.8, 2.4, w, -60, 180), WHITE)
    c.draw(Line(9.2, 7.9, 8.0, 9.1, w), WHITE)
    c.draw(Line(8.0, 9.1, 8.0, 9.7, w), WHITE)
    c.draw(Circle(8.0, 12.4, 1.15), WHITE)


def tb_settings(c):
    cx, cy = 8, 8
    teeth = []
    for i in range(8):
        teeth.append(Polygon(rotate([(cx - 1.5, cy - 7.6), (cx + 1.5, cy - 7.6), (cx + 2.1, cy - 4), (cx - 2.1, cy - 4)],
                                    cx, cy, i * 45 + 22.5)))
    gear = Union(Circle(cx, cy, 5.5), *teeth) - Circle(cx, cy, 2.0)
    c.draw(gear, STEEL_DARK)
    c.draw(Grown(gear, -0.95), radial(cx, cy, 10, (236, 240, 246), STEEL, -3, -3.5))


def tb_refresh(c):
    green_arrows(c, 8, 8, 5.4, 2.0, head=4.6)


def tb_about(c):
    cx, cy, r = 8, 8, 7.2
    c.draw(Circle(cx, cy, r), NAVY_DARK)
    c.draw(Circle(cx, cy, r - 0.9), radial(cx, cy, r * 1.7, SKY, BLUE, -r * 0.45, -r * 0.5))
    c.draw(Circle(8.0, 4.4, 1.25), WHITE)
    c.draw(Rect(7.0, 6.6, 9.0, 12.6), WHITE)
    c.draw(Rect(6.0, 6.6, 9.0, 7.6), WHITE)
    c.draw(Rect(6.0, 11.6, 10.0, 12.6), WHITE)


def star_shape(cx, cy, ro, ri, n=5, rot=0):
    pts = []
    for i in range(n * 2):
        a = math.radians(90 + rot + i * 180 / n)
        rr = ro if i % 2 == 0 else ri
        pts.append((cx + rr * math.cos(a), cy - rr * math.sin(a)))
    return Polygon(pts)


def tb_maker(c):
    globe(c, 9.0, 9.0, 6.3)
    st = star_shape(5.0, 5.2, 5.0, 2.1)
    c.draw(Grown(st, 0.9), GOLD_DARK)
    c.draw(st, radial(5.0, 5.2, 5.5, GOLD_LIGHT, GOLD, -1, -1.5))


TOOLBAR = [
    ("get atomic time", tb_get_time),
    ("synchronize", tb_sync),
    ("close / okay", tb_close),
    ("help", tb_help),
    ("settings", tb_settings),
    ("refresh (spare)", tb_refresh),
    ("about", tb_about),
    ("about the maker", tb_maker),
]


def masked_pixel(r, g, b, a):
    """A pixel of a masked bitmap: magenta where mostly transparent."""
    if a < 110:
        return MAGENTA
    t = a / 255
    col = tuple(int(round(r * t + TOOLBAR_FACE[i] * (1 - t))) for i, r in enumerate((r, g, b)))
    if col == MAGENTA:
        col = (254, 0, 254)
    return col


def hot(col):
    r, g, b = col
    # brighter and a little more saturated
    m = (r + g + b) / 3
    out = []
    for v in (r, g, b):
        v = m + (v - m) * 1.3
        v = v + (255 - v) * 0.25
        out.append(int(round(min(255, max(0, v)))))
    return tuple(out)


def disabled(col):
    r, g, b = col
    lum = 0.30 * r + 0.59 * g + 0.11 * b
    v = int(round(112 + lum * 0.48))
    return (v, v, v)


def make_toolbar():
    n = len(TOOLBAR)
    strips = {"normal": [], "hot": [], "disabled": []}
    cells = []
    for _, fn in TOOLBAR:
        c = Canvas(16, 16, 1.0)
        fn(c)
        cells.append(c)
    for y in range(16):
        rn, rh, rd = [], [], []
        for c in cells:
            for x in range(16):
                col = masked_pixel(*c.straight(x, y))
                rn.append(col)
                rh.append(col if col == MAGENTA else hot(col))
                rd.append(col if col == MAGENTA else disabled(col))
        strips["normal"].append(rn)
        strips["hot"].append(rh)
        strips["disabled"].append(rd)
    for name, rows in strips.items():
        write_bmp24(os.path.join(HERE, "toolbar_%s.bmp" % name), rows)
    assert all(len(r) == 16 * n for r in strips["normal"])


def make_icons():
    def sizes(fn, ks):
        out = []
        for s in ks:
            c = Canvas(s, s, s / 16)
            fn(c)
            out.append(c)
        return out
    write_ico(os.path.join(HERE, "horalign.ico"), sizes(draw_app_icon, (16, 32, 48)))
    write_ico(os.path.join(HERE, "tray_idle.ico"), sizes(draw_tray_idle, (16, 32)))
    write_ico(os.path.join(HERE, "tray_noconn.ico"), sizes(draw_tray_noconn, (16, 32)))
    write_ico(os.path.join(HERE, "tray_updating.ico"), sizes(draw_tray_updating, (16, 32)))


# ---------------------------------------------------------------- logo and banner
def make_logo():
    w, h = 79, 24
    c = Canvas(w, h, 1.0)
    c.draw(Rect(-1, -1, w + 1, h + 1), vertical(0, h, (40, 92, 168), NAVY_DARK))
    c.draw(Rect(0.5, 0.5, w - 0.5, 1.5), WHITE, 0.18)
    clock(c, 12, 12, 9.2, rim=GOLD_DARK, rim_light=GOLD_LIGHT, rim_w=1.6, detail=1)
    size = 1.02
    stroke = 1.45
    shapes, end = text_shapes("Horalign", 24.5, 15.5, size, stroke, gap=1.5)
    for s in shapes:
        c.draw(s, WHITE)
    write_bmp24(os.path.join(HERE, "logo.bmp"), c.rgb_over(NAVY_DARK))
    return end


def make_banner():
    w, h = 300, 73
    c = Canvas(w, h, 1.0)
    top, bottom = (18, 50, 100), (52, 118, 196)
    sky = vertical(0, h, top, bottom)
    c.draw(Rect(-1, -1, w + 1, h + 1), sky)
    # soft glow behind the clock

    def glow(x, y):
        t = min(1.0, math.hypot(x - 40, y - 36.5) / 44)
        return mix((90, 160, 230), sky(x, y), t ** 0.8)
    c.draw(Circle(40, 36.5, 44), glow, 0.45)
    # radio waves from the clock towards the name
    for i, r in enumerate((38, 46, 54)):
        c.draw(Arc(40, 36.5, r, 1.4, -38, 38, butt=True), WHITE, 0.22 - i * 0.05)
    # a faint sheen across the upper half
    c.draw(Rect(0, 0, w, 30), WHITE, 0.06)
    clock(c, 40, 36.5, 28, rim=GOLD_DARK, rim_light=GOLD_LIGHT, rim_w=4.2, second=38, detail=2)
    size, stroke = 4.0, 4.2
    shapes, end = text_shapes("Horalign", 84, 42, size, stroke, gap=1.45)
    # shadow, then the letters
    for s in text_shapes("Horalign", 85.2, 43.4, size, stroke, gap=1.45)[0]:
        c.draw(s, (6, 20, 44), 0.45)
    for s in shapes:
        c.draw(s, vertical(12, 42, WHITE, (214, 232, 252)))
    tag = "atomic clock time sync"
    tsz, tst = 1.08, 1.25
    tw = text_width(tag, tsz, tst, gap=1.7)
    shapes, _ = text_shapes(tag, end - tw, 62, tsz, tst, gap=1.7)
    for s in shapes:
        c.draw(s, GOLD_LIGHT)
    c.draw(Rect(84, 51.5, end, 52.5), WHITE, 0.25)
    rows = c.rgb_over(bottom)
    convert = shutil.which("convert")
    if convert is None:
        print("convert (ImageMagick) not found: banner.jpg not written", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "banner.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h))
            f.write(bytes(v for row in rows for px in row for v in px))
        subprocess.run([convert, ppm, "-strip", "-interlace", "none", "-sampling-factor", "1x1",
                        "-quality", "92", "JPEG:" + os.path.join(HERE, "banner.jpg")], check=True)


def make_close_glyph():
    c = Canvas(16, 16, 1.0)
    c.draw(Circle(8, 8, 7.0), RED_DARK)
    c.draw(Circle(8, 8, 6.1), radial(8, 8, 10, (240, 110, 100), RED, -2.5, -3))
    c.draw(Line(5.2, 5.2, 10.8, 10.8, 2.0), WHITE)
    c.draw(Line(5.2, 10.8, 10.8, 5.2, 2.0), WHITE)
    rows = [[masked_pixel(*c.straight(x, y)) for x in range(16)] for y in range(16)]
    write_bmp24(os.path.join(HERE, "close_glyph.bmp"), rows)


# ---------------------------------------------------------------- animation
AVI_W, AVI_H, AVI_FRAMES, AVI_FPS = 75, 100, 17, 10


def pendulum_frame(i):
    """One frame: a regulator wall clock whose pendulum swings once per loop."""
    c = Canvas(AVI_W, AVI_H, 1.0, bg=WHITE)
    cx, cy, r = 37.5, 29.5, 27.0
    # the case behind the face, with a glazed door for the pendulum
    case = Rect(16.0, 34.0, 59.0, 98.0, 4.0)
    c.draw(Grown(case, 1.0), NAVY_DARK)
    c.draw(case, vertical(34, 98, BLUE, NAVY))
    glass = Rect(21.0, 58.0, 54.0, 93.0, 2.5)
    c.draw(Grown(glass, 0.8), NAVY_DARK)
    c.draw(glass, vertical(58, 93, (236, 242, 250), (206, 220, 238)))
    ang = 11.0 * math.sin(2 * math.pi * i / AVI_FRAMES)
    length = 52.0
    bx = cx + length * math.sin(math.radians(ang))
    by = cy + length * math.cos(math.radians(ang))
    window = Rect(21.0, 58.0, 54.0, 93.0, 2.5)
    c.draw(Intersection(Line(cx, cy, bx, by, 2.2), window), STEEL_DARK)
    c.draw(Intersection(Line(cx, cy, bx, by, 1.0), window), STEEL_LIGHT)
    c.draw(Circle(bx, by, 6.6), GOLD_DARK)
    c.draw(Circle(bx, by, 5.7), radial(bx, by, 8, GOLD_LIGHT, GOLD, -2.0, -2.3))
    c.draw(Circle(bx - 1.9, by - 2.1, 1.4), WHITE, 0.7)
    # a gleam on the glass, drawn over the pendulum
    c.draw(Intersection(Polygon([(40, 58), (47, 58), (30, 93), (23, 93)]), glass), WHITE, 0.28)
    clock(c, cx, cy, r, rim=NAVY, rim_light=BLUE, rim_w=3.4, hands=(10, 10), detail=2)
    return c.rgb_over(WHITE)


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


def make_avi():
    frames = [pendulum_frame(i) for i in range(AVI_FRAMES)]
    counts = {}
    for f in frames:
        for row in f:
            for px in row:
                counts[px] = counts.get(px, 0) + 1
    pal = [WHITE] + [p for p in median_cut({k: v for k, v in counts.items() if k != WHITE}, 255)
                     if p != WHITE]
    pal = pal[:256]
    while len(pal) < 256:
        pal.append((0, 0, 0))
    cache = {WHITE: 0}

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

    stride = (AVI_W + 3) & ~3
    frame_size = stride * AVI_H
    bodies = []
    for f in frames:
        data = bytearray()
        for row in reversed(f):  # DIB rows are stored bottom-up
            data += bytes(index(px) for px in row)
            data += b"\0" * (stride - AVI_W)
        bodies.append(bytes(data))
    write_avi(os.path.join(HERE, "horalign.avi"), bodies, pal, frame_size, stride)


def chunk(fourcc, data):
    out = fourcc + struct.pack("<I", len(data)) + data
    return out + (b"\0" if len(data) % 2 else b"")


def lst(kind, data):
    return chunk(b"LIST", kind + data)


def write_avi(path, bodies, pal, frame_size, stride):
    usec = 1000000 // AVI_FPS
    n = len(bodies)
    AVIF_HASINDEX = 0x10
    avih = struct.pack("<IIIIIIIIII4I", usec, frame_size * AVI_FPS, 0, AVIF_HASINDEX, n, 0, 1,
                       frame_size, AVI_W, AVI_H, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, AVI_FPS, 0, n,
                       frame_size, 0xFFFFFFFF, 0, 0, 0, AVI_W, AVI_H)
    bih = struct.pack("<IiiHHIIiiII", 40, AVI_W, AVI_H, 1, 8, 0, frame_size, 0, 0, 256, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in pal)
    strl = lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", bih + palette))
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + strl)
    movi_data = b""
    index = b""
    for body in bodies:
        # offsets in idx1 count from the 'movi' type code
        index += struct.pack("<4sIII", b"00db", 0x10, 4 + len(movi_data), len(body))
        movi_data += chunk(b"00db", body)
    movi = lst(b"movi", movi_data)
    riff = chunk(b"RIFF", b"AVI " + hdrl + movi + chunk(b"idx1", index))
    with open(path, "wb") as f:
        f.write(riff)


# ---------------------------------------------------------------- main
def main():
    make_icons()
    make_toolbar()
    make_logo()
    make_close_glyph()
    make_banner()
    make_avi()
    for name in sorted(os.listdir(HERE)):
        if name.endswith((".ico", ".bmp", ".jpg", ".avi")):
            print("%-24s %7d bytes" % (name, os.path.getsize(os.path.join(HERE, name))))


if __name__ == "__main__":
    main()
