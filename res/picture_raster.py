"""Drawing for make_pictures.py: shapes given as signed distance functions,
a canvas that fills them with one-pixel anti-aliasing, paints, and a small
stroke font. Standard library only."""

import math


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
