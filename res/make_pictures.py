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
rendered with one-pixel anti-aliasing (picture_raster.py), so the same design
yields 16, 32 and 48 pixel icons; picture_formats.py writes the files. Designs
are written in a 16-unit square (icons) or in pixels (logo, banner,
animation). See README-pictures.txt for what each file holds.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep res/ free of __pycache__

from picture_formats import write_avi8, write_bmp24, write_ico, write_jpeg  # noqa: E402
from picture_raster import (Arc, Canvas, Circle, Ellipse, Grown, Intersection, Line, Polygon,  # noqa: E402
                            Rect, Ring, Union, arrow_head, mix, radial, rotate, text_shapes,
                            text_width, vertical)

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
    write_jpeg(os.path.join(HERE, "banner.jpg"), c.rgb_over(bottom))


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


def make_avi():
    frames = [pendulum_frame(i) for i in range(AVI_FRAMES)]
    write_avi8(os.path.join(HERE, "horalign.avi"), frames, AVI_FPS, keep=WHITE)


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
