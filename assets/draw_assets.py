#!/usr/bin/python3
"""Draws every picture that is embedded in the program's resources.

    /usr/bin/python3 assets/draw_assets.py

All files are written next to this script.  The output is reproducible byte
for byte: random numbers come from fixed seeds, nothing depends on the clock,
and the BMP and ICO files are assembled here with struct.
"""

import math
import os
import random
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))

try:
    _R = Image.Resampling
except AttributeError:  # Pillow < 9.1
    _R = Image
BOX, BILINEAR, LANCZOS = _R.BOX, _R.BILINEAR, _R.LANCZOS

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
MAGENTA = (255, 0, 255)
JPEG_QUALITY = 85


# ---------------------------------------------------------------------------
# Small helpers
# ---------------------------------------------------------------------------

def out_path(name):
    return os.path.join(HERE, name)


def write_bytes(name, data):
    with open(out_path(name), "wb") as f:
        f.write(data)


def save_png(name, img):
    img.save(out_path(name), "PNG", optimize=False, compress_level=9)


def save_jpeg(name, img):
    img.convert("RGB").save(out_path(name), "JPEG", quality=JPEG_QUALITY,
                            optimize=False, progressive=False)


def rgba(c):
    c = tuple(c)
    return c + (255,) * (4 - len(c))


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return tuple(round(lerp(a, b, t)) for a, b in zip(c0, c1))


def ramp(stops, t):
    """Colour at t (0..1) of a gradient given as [(t, colour), ...]."""
    t = min(1.0, max(0.0, t))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, 0.0 if t1 == t0 else (t - t0) / (t1 - t0))
    return stops[-1][1]


def over(dst, src):
    """Straight-alpha 'src over dst' for two RGBA tuples."""
    sr, sg, sb, sa = src
    dr, dg, db, da = dst
    oa = sa + da * (255 - sa) / 255
    if oa <= 0:
        return (0, 0, 0, 0)
    k = da * (255 - sa) / 255
    return (round((sr * sa + dr * k) / oa), round((sg * sa + dg * k) / oa),
            round((sb * sa + db * k) / oa), round(oa))


def clear_transparent(img):
    """Transparent pixels get RGB 0,0,0 so the files stay tidy."""
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            if px[x, y][3] == 0:
                px[x, y] = (0, 0, 0, 0)
    return img


def rotate_points(pts, deg, cx=0.0, cy=0.0, ox=0.0, oy=0.0):
    """Rotates points about (ox, oy) and moves the origin to (cx, cy)."""
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - ox) * ca - (y - oy) * sa,
             cy + (x - ox) * sa + (y - oy) * ca) for x, y in pts]


def mirror_x(pts, axis=50.0):
    return [(2 * axis - x, y) for x, y in pts]


def star_points(cx, cy, r_out, r_in, n=5, start=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sparkle_points(cx, cy, r):
    return star_points(cx, cy, r, r * 0.22, n=4, start=-90.0)


def catmull_rom(points, steps=12):
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2
                       + (-a + 3 * b - 3 * c + d) * t3)
                for a, b, c, d in zip(p0, p1, p2, p3)))
    out.append(points[-1])
    return out


def cubic_bezier(p0, p1, p2, p3, steps=16):
    out = []
    for s in range(steps + 1):
        t = s / steps
        u = 1 - t
        out.append(tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                         for a, b, c, d in zip(p0, p1, p2, p3)))
    return out


class Art:
    """A supersampled RGBA canvas measured in abstract units.

    Shapes are drawn into 8-bit masks, masks are painted with colours or
    gradient images, and result() scales the canvas down to its real size.
    """

    def __init__(self, size, units=100.0, ss=4):
        self.size = size
        self.units = units
        self.px = size * ss
        self.k = self.px / units
        self.img = Image.new("RGBA", (self.px, self.px), (0, 0, 0, 0))

    # -- masks --------------------------------------------------------------
    def blank(self):
        return Image.new("L", (self.px, self.px), 0)

    def full(self):
        return Image.new("L", (self.px, self.px), 255)

    def _m(self, m):
        return self.blank() if m is None else m

    def _p(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def poly(self, pts, m=None, v=255):
        m = self._m(m)
        ImageDraw.Draw(m).polygon(self._p(pts), fill=v)
        return m

    def ellipse(self, cx, cy, rx, ry=None, m=None, v=255):
        ry = rx if ry is None else ry
        m = self._m(m)
        k = self.k
        ImageDraw.Draw(m).ellipse([(cx - rx) * k, (cy - ry) * k,
                                   (cx + rx) * k, (cy + ry) * k], fill=v)
        return m

    def rect(self, x0, y0, x1, y1, m=None, v=255, r=0.0):
        m = self._m(m)
        k = self.k
        box = [x0 * k, y0 * k, x1 * k, y1 * k]
        if r > 0:
            ImageDraw.Draw(m).rounded_rectangle(box, radius=r * k, fill=v)
        else:
            ImageDraw.Draw(m).rectangle(box, fill=v)
        return m

    def ring(self, cx, cy, r_out, r_in):
        return ImageChops.subtract(self.ellipse(cx, cy, r_out), self.ellipse(cx, cy, r_in))

    def stroke(self, pts, width, m=None, v=255):
        """A polyline with round caps and joints."""
        m = self._m(m)
        ImageDraw.Draw(m).line(self._p(pts), fill=v, width=max(1, round(width * self.k)),
                               joint="curve")
        for x, y in pts:
            self.ellipse(x, y, width / 2, m=m, v=v)
        return m

    def tube(self, pts, r0, r1, m=None):
        """A smooth tube along a dense polyline, radius tapering r0 -> r1."""
        m = self._m(m)
        n = len(pts) - 1
        for i, (x, y) in enumerate(pts):
            self.ellipse(x, y, lerp(r0, r1, i / n), m=m)
        return m

    def grow(self, m, r):
        """Mask dilated by about r units (rounded)."""
        b = m.filter(ImageFilter.GaussianBlur(r * self.k / 2))
        return b.point(lambda v: 255 if v >= 8 else 0)

    def shrink(self, m, r):
        inv = ImageChops.invert(m)
        return ImageChops.invert(self.grow(inv, r))

    def blur(self, m, r):
        return m.filter(ImageFilter.GaussianBlur(r * self.k))

    @staticmethod
    def union(*ms):
        out = ms[0]
        for m in ms[1:]:
            out = ImageChops.lighter(out, m)
        return out

    @staticmethod
    def inter(a, b):
        return ImageChops.multiply(a, b)

    @staticmethod
    def cut(a, b):
        return ImageChops.subtract(a, b)

    # -- colour fields ----------------------------------------------------------
    def field(self, fn, res=None):
        n = res or self.size
        step = self.units / n
        data = [rgba(fn((i + 0.5) * step, (j + 0.5) * step)) for j in range(n) for i in range(n)]
        im = Image.new("RGBA", (n, n))
        im.putdata(data)
        return im.resize((self.px, self.px), BILINEAR)

    def linear(self, p0, p1, stops):
        (x0, y0), (x1, y1) = p0, p1
        dx, dy = x1 - x0, y1 - y0
        l2 = dx * dx + dy * dy
        stops = [(t, rgba(c)) for t, c in stops]
        return self.field(lambda x, y: ramp(stops, ((x - x0) * dx + (y - y0) * dy) / l2))

    def radial(self, c, r, stops, squash=1.0):
        cx, cy = c
        stops = [(t, rgba(c)) for t, c in stops]
        return self.field(lambda x, y: ramp(stops, math.hypot(x - cx, (y - cy) / squash) / r))

    # -- painting ---------------------------------------------------------------
    def paint(self, m, fill, opacity=1.0):
        if isinstance(fill, Image.Image):
            layer = fill.copy()
            a = ImageChops.multiply(layer.getchannel("A"), m)
        else:
            fill = rgba(fill)
            layer = Image.new("RGBA", self.img.size, fill[:3] + (255,))
            a = m if fill[3] == 255 else m.point(lambda v, f=fill[3]: v * f // 255)
        if opacity != 1.0:
            a = a.point(lambda v: round(v * opacity))
        layer.putalpha(a)
        self.img.alpha_composite(layer)

    def outlined(self, m, fill, edge, width):
        self.paint(self.grow(m, width), edge)
        self.paint(m, fill)

    def glow(self, m, colour, radius, opacity=1.0):
        self.paint(self.blur(m, radius), colour, opacity)

    def gloss(self, m, y0, y1, alpha=110):
        """White sheen over the top part of a shape."""
        sheen = self.linear((0, y0), (0, y1), [(0, (255, 255, 255, alpha)), (1, (255, 255, 255, 0))])
        self.paint(m, sheen)

    def sparkles(self, rng, count, box, r_range, colour=(255, 255, 255, 230)):
        x0, y0, x1, y1 = box
        for _ in range(count):
            cx, cy = rng.uniform(x0, x1), rng.uniform(y0, y1)
            r = rng.uniform(*r_range)
            self.glow(self.ellipse(cx, cy, r * 0.5), colour, r * 0.5)
            self.paint(self.poly(sparkle_points(cx, cy, r)), colour)

    def result(self, resample=BOX):
        return self.img.resize((self.size, self.size), resample)


# ---------------------------------------------------------------------------
# Display scales: the frame and the controls are drawn anew for each DPI
# ---------------------------------------------------------------------------

BASE_DPI = 96
SCALED_DPIS = (144, 192)            # 150 % and 200 %


def mul_div(v, dpi):
    """Win32 MulDiv(v, dpi, 96): the exact quotient, rounded half away from zero."""
    q, r = divmod(abs(v) * dpi, BASE_DPI)
    q += 2 * r >= BASE_DPI
    return q if v >= 0 else -q


class Scale:
    """One DPI: a length v of the 100 % pictures becomes S(v) = MulDiv(v, dpi, 96).

    A cell keeps its place: what starts at x and ends at x + w at 100 % starts
    at S(x) and ends at S(x + w), so neighbouring cells still meet.
    """

    def __init__(self, dpi):
        self.dpi = dpi
        self.k = dpi / BASE_DPI

    def __call__(self, v):
        return mul_div(v, self.dpi)

    def span(self, start, length):
        a = self(start)
        return a, self(start + length) - a

    def file_name(self, stem, ext):
        """frame_sprite.png at 100 %, frame_sprite_150.png at 150 %."""
        if self.dpi == BASE_DPI:
            return stem + ext
        return "%s_%d%s" % (stem, self.dpi * 100 // BASE_DPI, ext)


def corner_lookup(pattern, x, y, w, h):
    """Pattern character for pixel (x, y) of a w x h nine-part frame."""
    n = len(pattern)
    cx = x if x < n else (w - 1 - x if x >= w - n else None)
    cy = y if y < n else (h - 1 - y if y >= h - n else None)
    if cx is None and cy is None:
        return "."
    return pattern[n - 1 if cy is None else cy][n - 1 if cx is None else cx]


# The rounded outline of the tabs and the push-button faces: two lines one
# pixel wide at 100 % in a 5x5 nine-part corner.
OUTLINE_CORNER, OUTLINE_RADIUS, OUTLINE_LINE = 5, 3, 1
SUPERSAMPLE = 16                    # samples per pixel side for coverage
OUTLINE_RIM_COVER, OUTLINE_FULL_COVER = 0.25, 0.75


def outline_corner(s):
    """Top-left corner of the rounded outline at scale s, one character a pixel.

    ' ' outside, 'b' the soft rim, 'B' the outer line, 'W' the inner line,
    '.' inside; the other corners are mirrors.  Traced from the rounded
    rectangle and kept to these five kinds, so the lines stay crisp; the
    curve ends inside the corner and the edges between corners are straight,
    which is what lets a nine-part copy stretch them.
    """
    n, radius, line = s(OUTLINE_CORNER), s(OUTLINE_RADIUS), s(OUTLINE_LINE)
    rows = []
    for y in range(n):
        row = ""
        for x in range(n):
            counts = [0, 0, 0, 0]           # outside, outer line, inner line, inside
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    qx, qy = x + (sx + 0.5) / SUPERSAMPLE, y + (sy + 0.5) / SUPERSAMPLE
                    if qx < radius and qy < radius:
                        depth = radius - math.hypot(radius - qx, radius - qy)
                    else:
                        depth = min(qx, qy)
                    counts[0 if depth < 0 else 1 if depth < line else 2 if depth < 2 * line else 3] += 1
            cover = 1 - counts[0] / SUPERSAMPLE ** 2
            if cover < OUTLINE_RIM_COVER:
                row += " "
            elif cover < OUTLINE_FULL_COVER:
                row += "b"
            else:
                row += "BW."[max(range(3), key=lambda i: counts[i + 1])]
        rows.append(row)
    return tuple(rows)


# ---------------------------------------------------------------------------
# Frame sprite: the glass frame of the main window
# ---------------------------------------------------------------------------

# Places and sizes at 100 %; every sheet scales them with Scale.
FRAME_W, FRAME_H = 205, 260

BANNER_GLOSS_X, BANNER_GLOSS_Y, BANNER_GLOSS_W, BANNER_GLOSS_H = 0, 0, 180, 89
BANNER_GLOSS_FLAT_ROWS = 8          # rows 0..7 at BANNER_GLOSS_TOP_ALPHA
BANNER_GLOSS_TOP_ALPHA = 128
BANNER_GLOSS_FADE_FROM = 114        # row 8, fading to 0 at row 89
STATUS_GLOSS_X, STATUS_GLOSS_Y, STATUS_GLOSS_W, STATUS_GLOSS_H = 180, 0, 25, 26
STATUS_GLOSS_TOP, STATUS_GLOSS_BOTTOM = 77, 18
SIZE_GRIP_X, SIZE_GRIP_Y, SIZE_GRIP_N = 180, 26, 11
SIZE_GRIP_ALPHA = 153
SIZE_GRIP_RIDGES, SIZE_GRIP_PERIOD, SIZE_GRIP_LINE = 3, 5, 2

TAB_Y, TAB_W, TAB_H = 90, 60, 52
TAB_NORMAL_X, TAB_HOT_X, TAB_PRESSED_X = 0, 60, 120
TAB_OUTER = (0, 0, 0, 102)
TAB_OUTER_SOFT = (0, 0, 0, 40)
TAB_INNER_ALPHA = 128
TAB_GLOW_RX, TAB_GLOW_RY = 27.0, 21.0   # the hot tab's glow around its bottom centre

CAPTION_Y = {"normal": 145, "hot": 165, "pressed": 185}
CAPTION_H = 19
CAPTION_CELL_W = 27
CAPTION_CELL_XS = (0, 27, 54, 81, 108, 135)
CAPTION_CLOSE_X, CAPTION_CLOSE_W = 162, 40
CAPTION_RIGHT = CAPTION_CLOSE_X + CAPTION_CLOSE_W - 1      # 201
CAPTION_LINE = 1                    # top line, separators and glyph rims
CAPTION_TOP_LINE = (255, 255, 255, 102)
CAPTION_SEPARATOR = (0, 0, 0, 102)
CAPTION_SEPARATOR_LIGHT = (255, 255, 255, 60)
CAPTION_GLYPH_EDGE = 150            # alpha of the dark rim beside a glyph
CAPTION_GLYPH_EDGE_DIAG = 80
CAPTION_GLYPH_H = 10
CAPTION_CLOSE_STROKE = 2
CAPTION_RED = (255, 0, 0)
CAPTION_RED_PRESSED = (176, 0, 0)
# coverage of the 3x3 pixels in a rounded lower corner, bottom row first,
# set by hand at 100 %; larger scales cover a disc of about the same radius
CAPTION_CORNER = ((0.0, 0.25, 0.85), (0.25, 1.0, 1.0), (0.85, 1.0, 1.0))
CAPTION_CORNER_RADIUS = 3.6

LOGO_X, LOGO_Y, LOGO_W, LOGO_H = 0, 205, 172, 50

CAPTION_GLYPHS = {
    "help": (
        ".#########.",
        "#.........#",
        "#.........#",
        "#..#.#.#..#",
        "#.........#",
        "#.........#",
        ".##.######.",
        "..#.#......",
        "..##.......",
        "..#........",
    ),
    "page": (
        "######...",
        "#....##..",
        "#.##.#.#.",
        "#....####",
        "#.#####.#",
        "#.......#",
        "#.#####.#",
        "#.......#",
        "#.####..#",
        "#.......#",
        "#########",
    ),
    "menu": (
        "###########",
        "###########",
        "#.........#",
        "#.........#",
        "#.........#",
        "#...#####.#",
        "#....###..#",
        "#.....#...#",
        "#.........#",
        "###########",
    ),
    "minimise": (
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "#########",
        "#########",
        "#########",
    ),
    "maximise": (
        "##########",
        "##########",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "##########",
    ),
    "restore": (
        "...########",
        "...########",
        "...#......#",
        "########..#",
        "########..#",
        "#......#..#",
        "#......####",
        "#......#...",
        "#......#...",
        "########...",
    ),
}
CAPTION_ORDER = ("help", "page", "menu", "minimise", "maximise", "restore", "close")


def draw_banner_gloss(img, s):
    px = img.load()
    x0, w = s.span(BANNER_GLOSS_X, BANNER_GLOSS_W)
    y0, h = s.span(BANNER_GLOSS_Y, BANNER_GLOSS_H)
    flat = s(BANNER_GLOSS_FLAT_ROWS)
    for r in range(h):
        if r < flat:
            a = BANNER_GLOSS_TOP_ALPHA
        else:
            span = h - flat
            a = round(BANNER_GLOSS_FADE_FROM * (h - r) / span)
        for x in range(w):
            px[x0 + x, y0 + r] = WHITE + (a,)


def draw_status_gloss(img, s):
    px = img.load()
    x0, w = s.span(STATUS_GLOSS_X, STATUS_GLOSS_W)
    y0, h = s.span(STATUS_GLOSS_Y, STATUS_GLOSS_H)
    for r in range(h):
        a = round(STATUS_GLOSS_TOP - (STATUS_GLOSS_TOP - STATUS_GLOSS_BOTTOM) * r / (h - 1))
        for x in range(w):
            px[x0 + x, y0 + r] = WHITE + (a,)


def draw_size_grip(img, s):
    """Three 45-degree ridges hugging the bottom-right corner, lit from the top left."""
    px = img.load()
    x0, w = s.span(SIZE_GRIP_X, SIZE_GRIP_N)
    y0, h = s.span(SIZE_GRIP_Y, SIZE_GRIP_N)
    period, line = s(SIZE_GRIP_PERIOD), s(SIZE_GRIP_LINE)
    last = (w - 1) + (h - 1)               # x + y of the corner pixel
    for y in range(h):
        for x in range(w):
            d = last - (x + y)             # 0 at the corner
            ridge, pos = divmod(d, period)
            if ridge >= SIZE_GRIP_RIDGES or pos >= 2 * line:
                continue
            colour = BLACK if pos < line else WHITE
            px[x0 + x, y0 + y] = colour + (SIZE_GRIP_ALPHA,)


def draw_tab(img, tab_x, state, s):
    px = img.load()
    x0, w = s.span(tab_x, TAB_W)
    y0, h = s.span(TAB_Y, TAB_H)
    corner, line = outline_corner(s), s(OUTLINE_LINE)
    inner_rows = h - 4 * line
    half = inner_rows // 2
    top_alpha = {"normal": TAB_INNER_ALPHA, "hot": 230, "pressed": 154}[state]
    glow_cx, glow_cy = (w - 1) / 2, h - 1
    glow_rx, glow_ry = TAB_GLOW_RX * s.k, TAB_GLOW_RY * s.k
    for y in range(h):
        for x in range(w):
            kind = corner_lookup(corner, x, y, w, h)
            if kind == "B":
                c = TAB_OUTER
            elif kind == "b":
                c = TAB_OUTER_SOFT
            elif kind == "W":
                c = WHITE + (top_alpha if line <= y < 2 * line else TAB_INNER_ALPHA,)
            elif kind == "." and state != "normal":
                i = y - 2 * line
                if i < half:
                    a = 128 + (55 - 128) * i / (half - 1)
                elif state == "hot":
                    a = 25
                else:
                    a = 26 + (13 - 26) * (i - half) / (inner_rows - half - 1)
                if state == "hot":
                    d = math.hypot((x - glow_cx) / glow_rx, (y - glow_cy) / glow_ry)
                    g = 95 * max(0.0, 1 - d * d) ** 1.6
                    a = a + g * (1 - a / 255)
                c = WHITE + (round(a),)
            else:
                continue
            px[x0 + x, y0 + y] = c


def caption_glyph(name, s):
    """The pixels (x, y) of a caption glyph at scale s.

    Each pixel of the 100 % drawing becomes an S(1) square at (S(x), S(y)):
    lines keep one width and one-pixel gaps stay open at every scale.  The
    close cross is drawn anew instead, as two diagonals S(2) thick.
    """
    if name == "close":
        h, t = s(CAPTION_GLYPH_H - 1) + s(1), s(CAPTION_CLOSE_STROKE)
        w = h + t - 1
        return {(x, y) for y in range(h) for i in range(t) for x in (y + i, w - 1 - y - i)}
    block = s(1)
    return {(s(x) + i, s(y) + j)
            for y, row in enumerate(CAPTION_GLYPHS[name]) for x, c in enumerate(row) if c == "#"
            for i in range(block) for j in range(block)}


def draw_caption_glyph(px, glyph, x0, y0, rim):
    """The glyph in white, with a dark rim `rim` pixels wide around it."""
    w = max(x for x, _ in glyph) + 1
    h = max(y for _, y in glyph) + 1
    steps = [k for k in range(-rim, rim + 1) if k]
    for y in range(-rim, h + rim):
        for x in range(-rim, w + rim):
            p = (x0 + x, y0 + y)
            if (x, y) in glyph:
                px[p] = (255, 255, 255, 255)
            elif any((x + k, y) in glyph or (x, y + k) in glyph for k in steps):
                px[p] = over(px[p], (0, 0, 0, CAPTION_GLYPH_EDGE))
            elif any((x + dx, y + dy) in glyph for dx in steps for dy in steps):
                px[p] = over(px[p], (0, 0, 0, CAPTION_GLYPH_EDGE_DIAG))


def caption_corner(s):
    """Coverage of the pixels in a rounded lower corner, bottom row first."""
    if s.dpi == BASE_DPI:
        return CAPTION_CORNER
    r = CAPTION_CORNER_RADIUS * s.k
    n = math.ceil(r)

    def cover(i, j):
        inside = 0
        for sy in range(SUPERSAMPLE):
            for sx in range(SUPERSAMPLE):
                qx, qy = i + (sx + 0.5) / SUPERSAMPLE, j + (sy + 0.5) / SUPERSAMPLE
                inside += qx >= r or qy >= r or math.hypot(r - qx, r - qy) <= r
        return inside / SUPERSAMPLE ** 2

    return tuple(tuple(cover(i, j) for i in range(n)) for j in range(n))


def draw_caption_row(img, state, s):
    px = img.load()
    y0, h = s.span(CAPTION_Y[state], CAPTION_H)
    right = s(CAPTION_RIGHT + 1)           # columns 0 .. right - 1
    close_x, line = s(CAPTION_CLOSE_X), s(CAPTION_LINE)
    ramps = {"hot": ((150, 90), (92, 150)), "pressed": ((76, 150), (76, 150))}
    reds = {"hot": CAPTION_RED, "pressed": CAPTION_RED_PRESSED}
    for r in range(h):
        for x in range(right):
            if state == "normal":
                c = CAPTION_TOP_LINE if r < line else (0, 0, 0, 0)
            else:
                (w0, w1), (r0, r1) = ramps[state]
                t = r / (h - 1)
                if x < close_x:
                    c = WHITE + (round(lerp(w0, w1, t)),)
                else:
                    c = reds[state] + (round(lerp(r0, r1, t)),)
            px[x, y0 + r] = c
    for b in CAPTION_CELL_XS[1:] + (CAPTION_CLOSE_X,):
        b = s(b)
        for r in range(h):
            p = y0 + r
            for i in range(line):
                px[b + i, p] = over(px[b + i, p], CAPTION_SEPARATOR)
                px[b - 1 - i, p] = over(px[b - 1 - i, p], CAPTION_SEPARATOR_LIGHT)
                px[b + line + i, p] = over(px[b + line + i, p], CAPTION_SEPARATOR_LIGHT)
    cells = [(x, CAPTION_CELL_W) for x in CAPTION_CELL_XS] + [(CAPTION_CLOSE_X, CAPTION_CLOSE_W)]
    glyph_h = s(CAPTION_GLYPH_H - 1) + s(1)
    for name, (cx, cw) in zip(CAPTION_ORDER, cells):
        cx, cw = s.span(cx, cw)
        glyph = caption_glyph(name, s)
        gw = max(x for x, _ in glyph) + 1
        draw_caption_glyph(px, glyph, cx + (cw - gw) // 2, y0 + (h - glyph_h) // 2, line)
    # round the two outer lower corners
    for i, row in enumerate(caption_corner(s)):
        y = y0 + h - 1 - i
        for j, cover in enumerate(row):
            for x in (j, right - 1 - j):
                r, g, b, a = px[x, y]
                px[x, y] = (r, g, b, round(a * cover))


def draw_logo(s):
    """Our emblem: a crosshair badge followed by the letters K and I, drawn at scale s."""
    w = s(LOGO_W)
    _, h = s.span(LOGO_Y, LOGO_H)
    ss = 4
    art = Art(w, units=LOGO_W, ss=ss)       # square canvas, only the top is used
    navy = (12, 30, 72)
    # crosshair badge
    cx, cy = 25.0, 25.0
    badge = art.ellipse(cx, cy, 23.5)
    art.glow(badge, (0, 0, 0, 150), 1.5)
    art.paint(badge, art.radial((cx - 6, cy - 8), 30, [(0, (70, 90, 130)), (1, (10, 16, 34))]))
    art.paint(art.ring(cx, cy, 23.5, 22.0), (235, 240, 250))
    red = art.ring(cx, cy, 17.0, 13.2)
    art.glow(red, (255, 40, 20, 200), 2.0)
    art.paint(red, art.linear((0, 8), (0, 42), [(0, (255, 110, 80)), (1, (200, 10, 10))]))
    ticks = art.blank()
    for a in (0, 90, 180, 270):
        p = rotate_points([(7.0, 0.0), (20.5, 0.0)], a, cx, cy)
        art.stroke(p, 2.6, m=ticks)
    art.outlined(ticks, (250, 250, 255), (0, 0, 0, 160), 0.8)
    art.paint(art.ellipse(cx, cy, 2.4), (255, 60, 40))
    art.gloss(badge, 2, 22, alpha=70)

    # slanted letters and speed strokes
    def slant(pts, dx, dy=6.0):
        return [(dx + x + (38 - y) * 0.28, dy + y) for x, y in pts]

    letter_k = [(0, 0), (10, 0), (10, 14), (24, 0), (38, 0), (19, 18.5), (38, 38), (24.5, 38),
                (12.5, 25.5), (10, 28), (10, 38), (0, 38)]
    letter_i = [(0, 0), (10, 0), (10, 38), (0, 38)]
    letters = art.union(art.poly(slant(letter_k, 56)), art.poly(slant(letter_i, 99)))
    strokes = art.union(*[
        art.poly(slant([(0, y), (length, y), (length - 2.5, y + 5), (-2.5, y + 5)], 117))
        for y, length in ((4, 42), (15.5, 34), (27, 26))
    ])
    swoosh = art.poly([(54, 45.5), (150, 44.0), (170, 42.5), (146, 47.5), (56, 48.5)])
    for m in (letters, strokes, swoosh):
        art.paint(art.grow(m, 2.4), (0, 0, 0, 90))
    art.outlined(swoosh, (230, 40, 30), (60, 0, 0, 220), 0.8)
    art.outlined(strokes, art.linear((0, 8), (0, 36), [(0, (255, 120, 80)), (1, (210, 20, 20))]),
                 navy + (230,), 1.2)
    art.outlined(letters, art.linear((0, 6), (0, 44), [(0, (255, 255, 255)), (0.55, (225, 238, 255)),
                                                         (1, (160, 200, 250))]),
                 navy + (235,), 1.4)
    full = art.img.resize((w, w), BOX)
    return full.crop((0, 0, w, h))


def draw_frame_sprite(s):
    img = Image.new("RGBA", (s(FRAME_W), s(FRAME_H)), (0, 0, 0, 0))
    draw_banner_gloss(img, s)
    draw_status_gloss(img, s)
    draw_size_grip(img, s)
    draw_tab(img, TAB_NORMAL_X, "normal", s)
    draw_tab(img, TAB_HOT_X, "hot", s)
    draw_tab(img, TAB_PRESSED_X, "pressed", s)
    for state in ("normal", "hot", "pressed"):
        draw_caption_row(img, state, s)
    img.alpha_composite(draw_logo(s), (s(LOGO_X), s(LOGO_Y)))
    save_png(s.file_name("frame_sprite", ".png"), clear_transparent(img))


# ---------------------------------------------------------------------------
# Control sprite: push buttons, check boxes and radio buttons (24-bit BMP)
# ---------------------------------------------------------------------------

CONTROL_W, CONTROL_H = 160, 55
STATES = ("normal", "hot", "pressed", "disabled")
PUSH_Y, PUSH_W, PUSH_H = 0, 40, 23
PUSH_XS = (0, 40, 80, 120)
CHECK_Y, RADIO_Y, TOGGLE = 25, 40, 15
TOGGLE_BOX = 13                     # the box inside a cell's one-pixel magenta rim
PUSH_BACKDROP = (240, 240, 240)     # behind the rounded corners
PUSH_STYLE = {
    # border, inner line, (upper half top, upper bottom, lower top, lower bottom)
    "normal": ((112, 112, 112), (252, 252, 252),
               ((243, 243, 243), (235, 235, 235), (221, 221, 221), (207, 207, 207))),
    "hot": ((60, 127, 177), (250, 253, 255),
            ((234, 246, 253), (217, 240, 252), (190, 230, 253), (167, 217, 245))),
    "pressed": ((44, 98, 139), (158, 176, 186),
                ((168, 204, 226), (180, 214, 234), (196, 229, 246), (214, 238, 250))),
    "disabled": ((190, 194, 197), (250, 250, 250),
                 ((244, 244, 244), (244, 244, 244), (244, 244, 244), (244, 244, 244))),
}
CHECK_STYLE = {
    # border, inner ring, fill from, fill to, mark
    "normal": ((142, 143, 143), (244, 244, 244), (203, 207, 213), (247, 247, 247), (33, 52, 96)),
    "hot": ((85, 134, 163), (222, 249, 250), (177, 223, 253), (234, 247, 254), (33, 52, 96)),
    "pressed": ((44, 98, 139), (194, 228, 246), (125, 184, 220), (206, 235, 250), (20, 36, 72)),
    "disabled": ((188, 188, 188), (246, 246, 246), (232, 232, 232), (238, 238, 238), (165, 165, 165)),
}
TICK = ((3.6, 7.4), (6.2, 10.2), (11.4, 4.4))
TICK_HALF_WIDTH = 1.05
RADIO_CENTRE, RADIO_R, RADIO_RING, RADIO_DOT = 7.5, 6.6, 1.1, 2.9
# The check mark and the radio dot are given in the units of the 15-pixel
# cell at 100 % (the box spans 1 .. 14); larger cells are mapped onto them.


def push_face_colour(state, x, y, w, h, corner, line):
    border, inner, (u0, u1, l0, l1) = PUSH_STYLE[state]
    kind = corner_lookup(corner, x, y, w, h)
    if kind == " ":
        return PUSH_BACKDROP
    if kind == "b":
        return mix(border, PUSH_BACKDROP, 0.5)
    if kind == "B":
        return border
    if kind == "W":
        return inner
    rows = h - 4 * line                    # face rows 2..20 at 100 %
    i = y - 2 * line
    upper = rows // 2
    if i < upper:
        return mix(u0, u1, i / (upper - 1))
    return mix(l0, l1, (i - upper) / (rows - upper - 1))


def seg_distance(px_, py_, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px_ - ax) * dx + (py_ - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px_ - ax - t * dx, py_ - ay - t * dy)


class ToggleBox:
    """Where the square of a check box or radio button lies in its cell at scale s.

    At 150 % the cells are 22 or 23 pixels wide by turns; every cell gets the
    same square at its top left, and what is left of the cell is magenta.
    """

    def __init__(self, s, side):
        self.box = s(TOGGLE_BOX)
        self.margin = (side - self.box) // 2
        self.line = s(1)
        self.unit = self.box / TOGGLE_BOX   # pixels per unit of the 100 % cell

    def units(self, q):
        """A pixel position in the cell as a position in the 100 % cell."""
        return (q - self.margin) / self.unit + 1


def check_colour(state, checked, x, y, g):
    last = g.margin + g.box - 1
    if not (g.margin <= x <= last and g.margin <= y <= last):
        return MAGENTA
    border, ring, f0, f1, mark = CHECK_STYLE[state]
    depth = min(x - g.margin, y - g.margin, last - x, last - y)
    if depth < g.line:
        return border
    if depth < 2 * g.line:
        base = ring
    else:
        first, fill = g.margin + 2 * g.line, g.box - 4 * g.line
        base = mix(f0, f1, ((x - first) + (y - first)) / (2 * (fill - 1)))
    if not checked:
        return base
    n = 4
    hits = 0
    for sy in range(n):
        for sx in range(n):
            qx, qy = g.units(x + (sx + 0.5) / n), g.units(y + (sy + 0.5) / n)
            d = min(seg_distance(qx, qy, TICK[i], TICK[i + 1]) for i in range(len(TICK) - 1))
            hits += d <= TICK_HALF_WIDTH
    return mix(base, mark, hits / (n * n))


def radio_colour(state, checked, x, y, g):
    border, ring, f0, f1, mark = CHECK_STYLE[state]
    dot0 = mix(mark, (255, 255, 255), 0.45)
    n = 8
    total = [0.0, 0.0, 0.0]
    inside = 0
    for sy in range(n):
        for sx in range(n):
            qx, qy = g.units(x + (sx + 0.5) / n), g.units(y + (sy + 0.5) / n)
            d = math.hypot(qx - RADIO_CENTRE, qy - RADIO_CENTRE)
            if d > RADIO_R:
                c = PUSH_BACKDROP
            else:
                inside += 1
                if d > RADIO_R - RADIO_RING:
                    c = border
                elif d > RADIO_R - 2 * RADIO_RING:
                    c = ring
                elif checked and d <= RADIO_DOT:
                    # lit from the top left
                    t = math.hypot(qx - RADIO_CENTRE + 1.2, qy - RADIO_CENTRE + 1.2) / (RADIO_DOT + 1.2)
                    c = mix(dot0, mark, min(1.0, t))
                else:
                    c = mix(f0, f1, ((qx - 2) + (qy - 2)) / 22)
            for i in range(3):
                total[i] += c[i]
    if inside < n * n / 2:
        return MAGENTA
    return tuple(round(v / (n * n)) for v in total)


def write_bmp24(name, img):
    w, h = img.size
    stride = (w * 3 + 3) & ~3
    px = img.load()
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = px[x, y][:3]
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    write_bytes(name, head + info + pixels)


def draw_control_sprite(s):
    img = Image.new("RGB", (s(CONTROL_W), s(CONTROL_H)), MAGENTA)
    px = img.load()
    corner, line = outline_corner(s), s(OUTLINE_LINE)
    y0, h = s.span(PUSH_Y, PUSH_H)
    for state, push_x in zip(STATES, PUSH_XS):
        x0, w = s.span(push_x, PUSH_W)
        for y in range(h):
            for x in range(w):
                px[x0 + x, y0 + y] = push_face_colour(state, x, y, w, h, corner, line)
    columns = [s.span(k * TOGGLE, TOGGLE) for k in range(8)]
    rows = [(s.span(CHECK_Y, TOGGLE), check_colour), (s.span(RADIO_Y, TOGGLE), radio_colour)]
    box = ToggleBox(s, min(length for _, length in columns + [span for span, _ in rows]))
    for k, (x0, w) in enumerate(columns):
        state, checked = STATES[k % 4], k >= 4
        for (y0, h), colour in rows:
            for y in range(h):
                for x in range(w):
                    px[x0 + x, y0 + y] = colour(state, checked, x, y, box)
    write_bmp24(s.file_name("control_sprite", ".bmp"), img)


# ---------------------------------------------------------------------------
# Icons: 32-bit DIB entries; entry 0 is the size the program loads at 100 %,
# the entries after it serve larger display scales
# ---------------------------------------------------------------------------

DEFAULT_ITEM_ICON_SIZES = (32, 48, 64)      # a tab's icon at 100, 150 and 200 %
CATALOGUE_TAB_ICON_SIZES = (64, 48)         # shown at 32, 48 and 64 px in its tab
PROGRAM_ICON_SIZES = (64, 24, 32)           # small icons of 24 and 32 px at 150 and 200 %
PREVIEW_WINDOW_ICON_SIZES = (64, 24, 32)


def ico_image(img):
    """The DIB of one entry: header, colour bits, AND mask."""
    n = img.width
    assert img.size == (n, n) and img.mode == "RGBA"
    mask_stride = (n + 31) // 32 * 4
    px = img.load()
    colour, mask = bytearray(), bytearray()
    for y in range(n - 1, -1, -1):
        bits = bytearray(mask_stride)
        for x in range(n):
            r, g, b, a = px[x, y]
            if a == 0:
                r = g = b = 0
                bits[x >> 3] |= 0x80 >> (x & 7)
            colour += bytes((b, g, r, a))
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return info + bytes(colour) + bytes(mask)


def write_ico(name, images):
    bodies = [ico_image(img) for img in images]
    head = struct.pack("<HHH", 0, 1, len(images))
    entries = bytearray()
    offset = len(head) + 16 * len(images)
    for img, body in zip(images, bodies):
        n = img.width
        entries += struct.pack("<BBBBHHII", n & 0xFF, n & 0xFF, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    write_bytes(name, head + bytes(entries) + b"".join(bodies))


def default_item_icon(size):
    """A puzzle piece: the stand-in picture of an item without its own icon."""
    a = Art(size, units=32, ss=8)
    piece = a.rect(5, 9, 24, 28, r=2.5)
    piece = a.union(piece, a.ellipse(14.5, 6.5, 3.8), a.rect(12.5, 7, 16.5, 10),
                    a.ellipse(26.5, 18.5, 3.8), a.rect(23, 16.5, 27, 20.5))
    piece = a.cut(piece, a.ellipse(5.2, 18.5, 3.2))
    piece = a.cut(piece, a.ellipse(14.5, 28.2, 3.2))
    a.glow(piece, (0, 0, 0, 120), 1.0)
    a.outlined(piece, a.linear((4, 3), (28, 30), [(0, (120, 190, 255)), (1, (25, 85, 190))]),
               (12, 40, 100), 1.1)
    a.gloss(piece, 3, 17, alpha=120)
    return clear_transparent(a.result())


def rifle_points():
    """A rifle lying along the x axis, muzzle at +x, underside at +y."""
    return [
        [(4, -1.0), (30, -1.0), (30, 1.0), (4, 1.0)],                      # barrel
        [(29, -1.4), (31.5, -1.4), (31.5, 1.4), (29, 1.4)],                # muzzle
        [(4, -2.0), (17, -2.0), (18.5, 0), (17, 2.0), (4, 2.0)],            # handguard
        [(-10, -2.8), (4, -2.8), (4, 2.4), (-10, 2.6)],                    # receiver
        [(-3, 2.0), (1.5, 2.0), (3.5, 8.5), (-0.5, 8.5)],                  # magazine
        [(-9.5, 2.0), (-6, 2.0), (-7.5, 7.5), (-11, 7.5)],                 # grip
        [(-29, -2.2), (-10, -2.8), (-10, 2.5), (-18, 3.4), (-29, 6.2)],    # stock
        [(-31, -2.4), (-29.5, -2.4), (-29.5, 6.4), (-31, 6.4)],            # butt pad
    ]


def catalogue_tab_icon(size):
    """Skull over crossed rifles, bright enough for the blue banner."""
    a = Art(size, units=64, ss=4)
    rifles = a.blank()
    for part in rifle_points():
        pts = rotate_points(part, -40, 32, 37)
        a.poly(pts, m=rifles)
        a.poly(mirror_x(pts, 32), m=rifles)
    a.glow(rifles, (0, 0, 40, 160), 1.5)
    a.outlined(rifles, a.linear((0, 10), (0, 60), [(0, (245, 248, 255)), (1, (170, 185, 210))]),
               (20, 30, 60, 230), 1.0)
    skull = a.union(a.ellipse(32, 25, 14, 13), a.rect(23.5, 28, 40.5, 44, r=4))
    a.glow(skull, (0, 0, 40, 170), 2.0)
    a.outlined(skull, a.linear((0, 12), (0, 44), [(0, (255, 255, 255)), (1, (210, 218, 235))]),
               (20, 30, 60, 240), 1.2)
    holes = a.union(a.ellipse(26.3, 28, 4.2, 4.6), a.ellipse(37.7, 28, 4.2, 4.6),
                    a.poly([(32, 32.5), (29.8, 37), (34.2, 37)]))
    a.paint(holes, (30, 36, 60))
    teeth = a.blank()
    for x in (28.0, 32.0, 36.0):
        a.stroke([(x, 39.5), (x, 43.5)], 1.1, m=teeth)
    a.paint(teeth, (60, 70, 100))
    a.gloss(a.ellipse(32, 25, 14, 13), 12, 24, alpha=90)
    return clear_transparent(a.result())


def program_icon(size):
    """Red crosshair on a dark round badge."""
    a = Art(size, units=64, ss=4)
    c = 32.0
    badge = a.ellipse(c, c, 30.5)
    a.glow(badge, (0, 0, 0, 160), 1.2)
    a.paint(badge, a.linear((0, 2), (0, 62), [(0, (215, 220, 230)), (0.5, (120, 126, 138)),
                                                (1, (60, 64, 74))]))
    a.paint(a.ellipse(c, c, 28), a.radial((c - 7, c - 9), 40, [(0, (64, 72, 88)), (1, (10, 12, 18))]))
    ring = a.ring(c, c, 19.5, 15.5)
    lines = a.blank()
    for ang in (0, 90, 180, 270):
        a.stroke(rotate_points([(7.5, 0), (25.5, 0)], ang, c, c), 3.4, m=lines)
    cross = a.union(ring, lines, a.ellipse(c, c, 3.2))
    a.glow(cross, (255, 30, 20, 230), 3.0)
    a.outlined(cross, a.linear((0, 6), (0, 58), [(0, (255, 120, 95)), (0.5, (240, 30, 25)),
                                                   (1, (170, 0, 0))]),
               (40, 0, 0, 220), 0.9)
    a.gloss(a.ellipse(c, c, 28), 4, 30, alpha=60)
    return clear_transparent(a.result())


def draw_main_window_icon():
    write_ico("main_window_icon.ico", [Image.new("RGBA", (64, 64), (0, 0, 0, 0))])


def shield_points(cx=32.0, top=5.0, bottom=60.0, half=25.0):
    left = cubic_bezier((cx - half, top + 8), (cx - half, top + 30), (cx - half * 0.6, bottom - 10),
                        (cx, bottom))
    right = cubic_bezier((cx, bottom), (cx + half * 0.6, bottom - 10), (cx + half, top + 30),
                         (cx + half, top + 8))
    crown = cubic_bezier((cx + half, top + 8), (cx + half * 0.45, top + 6), (cx + 8, top + 3), (cx, top))
    crown2 = cubic_bezier((cx, top), (cx - 8, top + 3), (cx - half * 0.45, top + 6), (cx - half, top + 8))
    return left + right[1:] + crown[1:] + crown2[1:-1]


def preview_window_icon(size):
    """A shield with a magnifying glass."""
    a = Art(size, units=64, ss=4)
    outer = a.poly(shield_points())
    inner = a.poly(shield_points(top=8.5, bottom=56.0, half=21.5))
    a.glow(outer, (0, 0, 0, 150), 1.2)
    a.paint(outer, a.linear((8, 4), (56, 60), [(0, (240, 244, 250)), (0.45, (150, 160, 176)),
                                                 (0.55, (215, 222, 232)), (1, (90, 98, 112))]))
    a.paint(inner, a.linear((0, 8), (0, 56), [(0, (90, 160, 245)), (1, (18, 52, 140))]))
    a.gloss(inner, 8, 34, alpha=90)
    handle = a.stroke([(36.5, 36.5), (46, 46)], 6.0)
    a.outlined(handle, a.linear((36, 36), (47, 47), [(0, (110, 80, 60)), (1, (50, 30, 20))]),
               (10, 10, 20, 230), 0.9)
    lens = a.ellipse(28.5, 28.5, 9.0)
    a.paint(lens, (200, 235, 255, 110))
    a.paint(a.inter(lens, a.ellipse(25.5, 25, 6, 4.5)), (255, 255, 255, 110))
    rim = a.ring(28.5, 28.5, 12.0, 9.0)
    a.outlined(rim, a.linear((0, 16), (0, 41), [(0, (255, 255, 255)), (1, (190, 200, 215))]),
               (10, 20, 50, 230), 0.9)
    return clear_transparent(a.result())


def draw_icons():
    write_ico("default_item_icon.ico", [default_item_icon(n) for n in DEFAULT_ITEM_ICON_SIZES])
    write_ico("catalogue_tab_icon.ico", [catalogue_tab_icon(n) for n in CATALOGUE_TAB_ICON_SIZES])
    write_ico("program_icon.ico", [program_icon(n) for n in PROGRAM_ICON_SIZES])
    draw_main_window_icon()
    write_ico("preview_window_icon.ico", [preview_window_icon(n) for n in PREVIEW_WINDOW_ICON_SIZES])


# ---------------------------------------------------------------------------
# Background of the catalogue: a sky with clouds
# ---------------------------------------------------------------------------

SKY_W, SKY_H = 600, 400
SKY_SEED = 20240611


def draw_background():
    rng = random.Random(SKY_SEED)
    top, bottom = (34, 88, 176), (168, 210, 244)
    sky = Image.new("RGB", (1, SKY_H))
    sky.putdata([mix(top, bottom, (y / (SKY_H - 1)) ** 0.8) for y in range(SKY_H)])
    sky = sky.resize((SKY_W, SKY_H), BILINEAR).convert("RGBA")

    puffs = Image.new("L", (SKY_W, SKY_H), 0)
    base = Image.new("L", (SKY_W, SKY_H), 0)
    d = ImageDraw.Draw(puffs)
    db = ImageDraw.Draw(base)
    for _ in range(9):
        cx, cy = rng.uniform(-40, SKY_W + 40), rng.uniform(40, SKY_H - 60)
        width = rng.uniform(90, 200)
        height = width * rng.uniform(0.28, 0.4)
        for _ in range(14):
            px_ = cx + rng.uniform(-0.5, 0.5) * width
            r = rng.uniform(0.25, 0.5) * height
            py_ = cy - abs(rng.gauss(0, 0.3)) * height
            d.ellipse([px_ - r, py_ - r, px_ + r, py_ + r], fill=rng.randint(200, 255))
        db.ellipse([cx - width * 0.6, cy - height * 0.15, cx + width * 0.6, cy + height * 0.3], fill=255)
    clouds = ImageChops.lighter(puffs, base)
    shade = clouds.filter(ImageFilter.GaussianBlur(14))
    body = clouds.filter(ImageFilter.GaussianBlur(7))
    sky.alpha_composite(Image.merge("RGBA", (
        Image.new("L", sky.size, 190), Image.new("L", sky.size, 204), Image.new("L", sky.size, 226),
        shade.point(lambda v: v * 150 // 255))), (0, 0))
    lit = ImageChops.offset(body, 0, -6)
    sky.alpha_composite(Image.merge("RGBA", (
        Image.new("L", sky.size, 255), Image.new("L", sky.size, 255), Image.new("L", sky.size, 255),
        lit.point(lambda v: min(255, v * 235 // 255)))), (0, 0))
    save_jpeg("background.jpg", sky)


# ---------------------------------------------------------------------------
# Thumbnails of the icon sets
# ---------------------------------------------------------------------------

def finish_thumb(name, art):
    img = art.result(LANCZOS)
    flat = Image.new("RGBA", img.size, (0, 0, 0, 255))
    flat.alpha_composite(img)
    save_jpeg(name, flat)


def vignette(a, strength=150):
    a.paint(a.full(), a.radial((50, 50), 72, [(0, (0, 0, 0, 0)), (0.6, (0, 0, 0, 0)),
                                                (1, (0, 0, 0, strength))]))


def peppermint(a, cx, cy, r):
    disc = a.ellipse(cx, cy, r)
    a.glow(disc, (150, 60, 100, 120), 1.5)
    a.paint(disc, (255, 255, 255))
    wedges = a.blank()
    d = ImageDraw.Draw(wedges)
    k = a.k
    box = [(cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k]
    for i in range(0, 360, 60):
        d.pieslice(box, i + 10, i + 40, fill=255)
    a.paint(a.inter(wedges, a.ellipse(cx, cy, r * 0.88)), (240, 70, 110))
    a.paint(a.ring(cx, cy, r, r * 0.88), (235, 120, 150))
    a.gloss(disc, cy - r, cy + r * 0.2, alpha=120)


def draw_thumb_candy_fox(name, size):
    a = Art(size)
    rng = random.Random(101)
    a.paint(a.full(), a.radial((50, 42), 78, [(0, (255, 236, 244)), (0.55, (252, 200, 226)),
                                                (1, (190, 172, 240))]))
    pastel = [(255, 120, 170), (110, 200, 255), (255, 214, 90), (140, 225, 165), (195, 150, 255),
              (255, 255, 255)]
    for _ in range(46):
        x, y = rng.uniform(3, 97), rng.uniform(3, 97)
        ang = rng.uniform(0, math.pi)
        dx, dy = 2.4 * math.cos(ang), 2.4 * math.sin(ang)
        a.paint(a.stroke([(x - dx, y - dy), (x + dx, y + dy)], 1.9), rng.choice(pastel) + (235,))

    # candy-cane roof with icing
    roof = a.poly([(4, 52), (50, 9), (96, 52), (88, 58), (50, 23), (12, 58)])
    stripes = a.blank()
    for i in range(-12, 14):
        x = i * 8.0
        a.poly([(x, 0), (x + 4, 0), (x + 104, 100), (x + 100, 100)], m=stripes)
    a.glow(roof, (160, 60, 110, 150), 2.0)
    a.outlined(roof, (255, 255, 255), (205, 80, 135), 1.2)
    a.paint(a.inter(roof, stripes), (246, 92, 146))
    icing = a.blank()
    for (x0, y0), (x1, y1) in (((12, 58), (50, 23)), ((50, 23), (88, 58))):
        for i in range(9):
            t = (i + 0.5) / 9
            x, y = lerp(x0, x1, t), lerp(y0, y1, t)
            a.ellipse(x, y + 0.8, 2.6, m=icing)
            if rng.random() < 0.6:
                a.stroke([(x, y + 1), (x, y + rng.uniform(3.5, 7))], 2.2, m=icing)
    a.outlined(icing, (255, 255, 255), (230, 170, 200), 0.5)

    peppermint(a, 15, 84, 10)
    peppermint(a, 85, 84, 10)

    # fox face
    head = a.poly([(26, 27), (40, 41), (50, 39.5), (60, 41), (74, 27), (77, 54), (68, 71), (50, 85),
                   (32, 71), (23, 54)])
    a.glow(head, (150, 60, 40, 140), 2.5)
    a.outlined(head, a.linear((0, 30), (0, 85), [(0, (255, 190, 120)), (1, (246, 128, 80))]),
               (170, 86, 64), 1.3)
    for side in (False, True):
        ear = [(28.5, 32.5), (26.0, 47), (37.5, 42.5)]
        a.paint(a.poly(mirror_x(ear) if side else ear), (255, 206, 214))
    cheeks = a.inter(head, a.poly([(18, 54), (36, 58), (44, 63.5), (50, 65.5), (56, 63.5), (64, 58),
                                   (82, 54), (82, 95), (18, 95)]))
    a.paint(cheeks, a.linear((0, 55), (0, 85), [(0, (255, 255, 255)), (1, (255, 236, 228))]))
    a.gloss(head, 28, 50, alpha=90)
    for x in (39.5, 60.5):
        a.paint(a.ellipse(x, 53.5, 3.2, 4.0), (70, 38, 44))
        a.paint(a.ellipse(x + 1.1, 51.8, 1.2), (255, 255, 255))
    for x in (32.5, 67.5):
        a.paint(a.ellipse(x, 62.5, 4.2, 2.4), (255, 130, 160, 150))
    a.paint(a.ellipse(50, 68.5, 3.3, 2.4), (70, 38, 44))
    a.paint(a.stroke([(46.5, 73.5), (48.3, 74.5), (50, 72.3), (51.7, 74.5), (53.5, 73.5)], 0.9),
            (110, 60, 60))
    a.paint(a.ellipse(49.3, 67.8, 1.1, 0.7), (255, 255, 255, 200))
    vignette(a, 90)
    finish_thumb(name, a)


def feather_points(root, angle, length, width):
    ux, uy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    nx, ny = -uy, ux
    profile = ((0.0, 0.32), (0.15, 0.5), (0.55, 0.5), (0.82, 0.38), (0.96, 0.12), (1.0, 0.0))
    left = [(root[0] + ux * t * length + nx * w * width, root[1] + uy * t * length + ny * w * width)
            for t, w in profile]
    right = [(root[0] + ux * t * length - nx * w * width, root[1] + uy * t * length - ny * w * width)
             for t, w in reversed(profile[:-1])]
    across = ((root[0] + nx * width / 2, root[1] + ny * width / 2),
              (root[0] - nx * width / 2, root[1] - ny * width / 2))
    return left + right, across


STEEL = [(0, (246, 249, 252)), (0.42, (170, 178, 190)), (0.5, (112, 120, 134)), (0.62, (214, 220, 228)),
         (1, (84, 90, 104))]
WING_FEATHERS = (  # root, angle, length, width
    ((70, 33), -42, 24, 8.5),
    ((67.5, 37), -27, 27, 8.5),
    ((65, 41), -12, 27, 8.5),
    ((62.5, 45), 3, 25, 8.5),
    ((60, 49), 18, 22, 8.0),
    ((57.5, 53), 33, 18, 7.5),
)


def draw_thumb_steel_wings(name, size):
    a = Art(size)
    a.paint(a.full(), a.radial((50, 48), 72, [(0, (70, 78, 94)), (0.6, (30, 34, 44)), (1, (10, 11, 16))]))
    a.glow(a.ellipse(50, 46, 30, 22), (200, 220, 255, 120), 10)
    for mirrored in (False, True):
        for root, ang, length, width in reversed(WING_FEATHERS):
            if mirrored:
                root, ang = (100 - root[0], root[1]), 180 - ang
            pts, across = feather_points(root, ang, length, width)
            m = a.poly(pts)
            a.outlined(m, a.linear(across[0], across[1], STEEL), (20, 22, 28), 0.8)
            a.paint(a.stroke([root, (root[0] + math.cos(math.radians(ang)) * length * 0.8,
                                     root[1] + math.sin(math.radians(ang)) * length * 0.8)], 0.7),
                    (60, 66, 78, 200))
        arm = [(52, 57), (54, 45), (64, 33), (76, 24), (80, 28), (72, 40), (63, 54)]
        if mirrored:
            arm = mirror_x(arm)
        m = a.poly(arm)
        a.outlined(m, a.linear((50, 25), (70, 55), STEEL), (20, 22, 28), 0.9)
    boss = a.ellipse(50, 52, 11)
    a.glow(boss, (0, 0, 0, 200), 2)
    a.outlined(boss, a.linear((40, 42), (60, 62), STEEL), (20, 22, 28), 1.0)
    gem = a.ellipse(50, 52, 5.5)
    a.glow(gem, (90, 180, 255, 255), 3)
    a.paint(gem, a.radial((48.5, 50.5), 7, [(0, (220, 245, 255)), (0.5, (70, 150, 240)), (1, (20, 50, 140))]))
    for ang in range(0, 360, 45):
        x, y = rotate_points([(8.3, 0)], ang, 50, 52)[0]
        a.paint(a.ellipse(x, y, 0.9), (60, 66, 78))
    a.sparkles(random.Random(202), 4, (15, 10, 85, 30), (2.0, 3.5))
    vignette(a)
    finish_thumb(name, a)


def draw_thumb_blood_blade(name, size):
    a = Art(size)
    rng = random.Random(303)
    a.paint(a.full(), a.radial((52, 46), 75, [(0, (120, 10, 20)), (0.55, (52, 2, 8)), (1, (12, 0, 2))]))

    def t(pts):
        return rotate_points(pts, -40, 50, 52)

    blade = a.poly(t([(-6, -6), (28, -6), (46, 0.5), (30, 5), (10, 6.5), (-6, 6.5)]))
    a.glow(blade, (255, 30, 30, 220), 7)
    for _ in range(26):
        x, y = rng.uniform(40, 95), rng.uniform(45, 95)
        r = rng.uniform(0.5, 2.0)
        a.paint(a.ellipse(x, y, r), (170, 0, 10, rng.randint(120, 220)))
    across = t([(0, -6), (0, 6.5)])
    a.outlined(blade, a.linear(across[0], across[1], [(0, (90, 0, 8)), (0.45, (200, 18, 30)),
                                                       (0.72, (255, 80, 80)), (0.9, (255, 190, 190)),
                                                       (1, (255, 245, 245))]),
               (12, 0, 0), 1.0)
    a.paint(a.stroke(t([(1, -2.0), (27, -2.0)]), 1.6), (70, 0, 6, 210))
    a.paint(a.stroke(t([(1, -0.6), (26, -0.6)]), 0.5), (255, 120, 120, 150))
    handle = a.blank()
    a.poly(t([(-30, -4.2), (-9, -4.2), (-9, 4.2), (-30, 4.2)]), m=handle)
    a.outlined(handle, a.linear(*t([(0, -4), (0, 4)]), [(0, (90, 50, 48)), (1, (30, 14, 14))]),
               (10, 0, 0), 1.0)
    wraps = a.blank()
    for i in range(6):
        x = -28 + i * 3.3
        a.stroke(t([(x, -4), (x + 2.4, 4)]), 0.9, m=wraps)
    a.paint(a.inter(wraps, handle), (140, 84, 70, 220))
    gold = [(0, (255, 230, 150)), (0.5, (200, 150, 60)), (1, (120, 80, 20))]
    guard = a.poly(t([(-10, -11), (-5, -11), (-5, 11), (-10, 11)]))
    a.outlined(guard, a.linear(*t([(0, -11), (0, 11)]), gold), (10, 0, 0), 1.0)
    pommel_xy = t([(-32, 0)])[0]
    pommel = a.ellipse(pommel_xy[0], pommel_xy[1], 4.3)
    a.outlined(pommel, a.linear((pommel_xy[0] - 4, pommel_xy[1] - 4), (pommel_xy[0] + 4, pommel_xy[1] + 4),
                                gold), (10, 0, 0), 1.0)
    for bx, fall in ((20, 9), (32, 14), (8, 6)):
        x, y = t([(bx, 6.0 if bx < 30 else 4.4)])[0]
        drip = a.union(a.stroke([(x, y), (x, y + fall)], 1.6), a.ellipse(x, y + fall + 1.2, 2.0))
        a.outlined(drip, (200, 10, 20), (60, 0, 4), 0.5)
        a.paint(a.ellipse(x - 0.6, y + fall + 0.6, 0.6), (255, 160, 160, 200))
    a.sparkles(random.Random(304), 2, (70, 12, 90, 30), (2.5, 4.0))
    vignette(a)
    finish_thumb(name, a)


ICE = [(0, (236, 250, 255)), (0.5, (150, 210, 245)), (1, (60, 130, 210))]
ICE_EDGE = (8, 36, 86)


def draw_thumb_ice_dragon(name, size):
    a = Art(size)
    rng = random.Random(404)
    a.paint(a.full(), a.radial((58, 38), 80, [(0, (60, 140, 215)), (0.5, (24, 72, 150)), (1, (6, 18, 52))]))
    for _ in range(40):
        x, y = rng.uniform(0, 100), rng.uniform(0, 100)
        a.paint(a.ellipse(x, y, rng.uniform(0.3, 0.9)), (255, 255, 255, rng.randint(80, 200)))

    path = catmull_rom([(38, 50), (27, 66), (34, 84), (56, 90), (76, 80), (84, 64), (92, 56)], 10)
    body = a.tube(path, 8.5, 1.6)
    spikes = a.blank()
    for i in range(4, len(path) - 6, 5):
        (x0, y0), (x1, y1) = path[i], path[i + 1]
        dx, dy = x1 - x0, y1 - y0
        l = math.hypot(dx, dy)
        nx, ny = dy / l, -dx / l           # outer side of the curl
        r = lerp(8.5, 1.6, i / (len(path) - 1))
        a.poly([(x0 + nx * r * 0.7 - dx, y0 + ny * r * 0.7 - dy),
                (x0 + nx * (r + 4.5), y0 + ny * (r + 4.5)),
                (x1 + nx * r * 0.7 + dx, y1 + ny * r * 0.7 + dy)], m=spikes)
    a.outlined(a.union(body, spikes), a.linear((20, 50), (90, 95), ICE), ICE_EDGE, 1.2)
    belly = a.blank()
    for i in range(3, len(path) - 8, 3):
        x, y = path[i]
        a.ellipse(x, y, lerp(8.5, 1.6, i / (len(path) - 1)) * 0.45, m=belly)
    a.paint(belly, (255, 255, 255, 70))

    horns = a.union(a.poly([(43, 27), (22, 5), (52, 23)]), a.poly([(53, 25), (43, 3), (60, 27)]))
    frill = a.union(a.poly([(33, 40), (17, 33), (31, 48)]), a.poly([(33, 47), (15, 52), (34, 54)]))
    a.outlined(a.union(horns, frill), a.linear((20, 5), (50, 50), [(0, (255, 255, 255)), (1, (140, 190, 230))]),
               ICE_EDGE, 1.1)
    head = a.poly([(30, 44), (36, 32), (48, 24), (60, 26), (74, 32), (86, 36), (89, 41), (80, 44),
                   (86, 49), (74, 53), (60, 54), (46, 56), (35, 54)])
    a.glow(head, (120, 220, 255, 180), 4)
    a.outlined(head, a.linear((0, 24), (0, 56), ICE), ICE_EDGE, 1.3)
    a.gloss(head, 24, 40, alpha=120)
    a.paint(a.stroke([(81, 44), (67, 47.5), (56, 48.5)], 1.0), ICE_EDGE)
    a.paint(a.stroke([(53, 30), (66, 31.5)], 1.2), (255, 255, 255, 190))
    eye = a.ellipse(62, 35.5, 3.8, 2.3)
    a.glow(eye, (120, 255, 255, 255), 2.5)
    a.paint(eye, (210, 255, 255))
    a.paint(a.stroke([(62.2, 34.0), (62.2, 37.0)], 0.9), (10, 50, 90))
    a.paint(a.ellipse(82.5, 39, 0.9), ICE_EDGE)
    a.sparkles(rng, 5, (10, 10, 95, 95), (1.8, 3.6))
    vignette(a)
    finish_thumb(name, a)


BAT_RIGHT = [(50, 43), (52.5, 43), (54, 35.5), (56, 44), (60, 45), (70, 40), (80, 37), (91, 44),
             (84, 48), (80.5, 53.5), (75, 51), (70, 54), (66, 60.5), (61, 56), (56, 58), (50, 69)]


def draw_thumb_bat_seal(name, size):
    a = Art(size)
    a.paint(a.full(), a.linear((0, 0), (0, 100), [(0, (30, 46, 80)), (1, (8, 12, 26))]))
    gold = [(0, (255, 236, 150)), (0.35, (214, 160, 52)), (0.6, (250, 214, 110)), (1, (140, 92, 20))]
    badge = a.ellipse(50, 50, 44)
    a.glow(badge, (0, 0, 0, 220), 3)
    a.paint(badge, a.linear((30, 6), (70, 94), gold))
    a.paint(a.ellipse(50, 50, 40.5), a.radial((50, 42), 44, [(0, (40, 66, 124)), (1, (10, 20, 50))]))
    a.paint(a.ring(50, 50, 37.5, 36.8), (214, 170, 70, 200))
    for i in range(7):
        ang = -160 + i * 23.3
        x, y = rotate_points([(32.5, 0)], ang, 50, 50)[0]
        a.paint(a.poly(star_points(x, y, 2.6, 1.1)), (250, 222, 130))
    # trident behind the bat
    trident = a.union(
        a.stroke([(50, 24), (50, 86)], 3.0),
        a.stroke([(41, 22), (41, 32), (44, 36), (56, 36), (59, 32), (59, 22)], 2.6),
        a.poly([(50, 13), (53, 22), (47, 22)]),
        a.poly([(41, 15), (43.6, 23), (38.4, 23)]),
        a.poly([(59, 15), (61.6, 23), (56.4, 23)]),
    )
    a.outlined(trident, a.linear((40, 14), (60, 86), gold), (20, 14, 4), 0.9)
    ribbon = a.poly([(12, 71), (30, 75), (70, 75), (88, 71), (92, 84), (70, 86), (30, 86), (8, 84)])
    a.outlined(ribbon, a.linear((0, 71), (0, 86), [(0, (130, 140, 80)), (1, (70, 78, 40))]), (20, 22, 8), 0.9)
    a.paint(a.stroke([(30, 78), (70, 78)], 0.6), (200, 190, 120, 160))
    bat = a.poly(BAT_RIGHT + mirror_x(BAT_RIGHT[::-1]))
    a.glow(bat, (255, 220, 120, 150), 3)
    a.outlined(bat, a.linear((0, 36), (0, 69), [(0, (44, 44, 54)), (1, (6, 6, 10))]), (240, 204, 110), 1.1)
    a.gloss(badge, 6, 40, alpha=60)
    vignette(a, 120)
    finish_thumb(name, a)


BONE = [(0, (255, 250, 236)), (1, (200, 188, 164))]


def bone_mask(a, p0, p1, width):
    (x0, y0), (x1, y1) = p0, p1
    l = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / l, (x1 - x0) / l
    m = a.stroke([p0, p1], width)
    for x, y in (p0, p1):
        for s in (1, -1):
            a.ellipse(x + nx * width * 0.55 * s, y + ny * width * 0.55 * s, width * 0.62, m=m)
    return m


def draw_thumb_pirate_skull(name, size):
    a = Art(size)
    a.paint(a.full(), a.radial((50, 45), 75, [(0, (36, 110, 120)), (0.55, (14, 52, 62)), (1, (2, 14, 20))]))
    disc = a.ellipse(50, 50, 42)
    a.paint(disc, a.radial((50, 45), 44, [(0, (40, 40, 46)), (1, (10, 10, 14))]))
    rope = a.blank()
    for i in range(48):
        x, y = rotate_points([(40.5, 0)], i * 7.5, 50, 50)[0]
        a.ellipse(x, y, 1.8, 1.8, m=rope)
    a.outlined(rope, (214, 184, 130), (90, 64, 30), 0.5)
    bones = a.union(bone_mask(a, (22, 26), (78, 84), 5.5), bone_mask(a, (78, 26), (22, 84), 5.5))
    a.glow(bones, (0, 0, 0, 200), 2)
    a.outlined(bones, a.linear((0, 20), (0, 90), BONE), (26, 18, 12), 1.0)

    cranium = a.ellipse(50, 42, 22, 20)
    skull = a.union(cranium, a.rect(36, 50, 64, 72, r=6))
    a.glow(skull, (0, 0, 0, 220), 2.5)
    a.outlined(skull, a.linear((0, 22), (0, 72), BONE), (26, 18, 12), 1.2)
    for x in (40.5, 59.5):
        a.paint(a.ellipse(x, 47, 6.2, 6.8), (30, 16, 16))
        a.paint(a.ellipse(x + 1.5, 45.5, 1.5), (200, 40, 30, 200))
    a.paint(a.poly([(50, 54), (46.5, 61), (53.5, 61)]), (30, 16, 16))
    teeth = a.blank()
    a.stroke([(40, 66), (60, 66)], 0.8, m=teeth)
    for x in (43, 47, 51, 55, 58.5):
        a.stroke([(x, 63), (x, 71)], 0.8, m=teeth)
    a.paint(teeth, (80, 60, 50))
    bandana = a.inter(cranium, a.rect(0, 0, 100, 35))
    knot = a.union(a.ellipse(72, 33, 3.5), a.poly([(72, 33), (84, 41), (80, 46)]),
                   a.poly([(72, 33), (88, 32), (86, 38)]))
    red = a.linear((0, 20), (0, 46), [(0, (240, 60, 50)), (1, (150, 14, 14))])
    a.outlined(a.union(bandana, knot), red, (40, 6, 6), 1.0)
    dots = a.blank()
    for x, y in ((38, 30), (46, 26), (55, 27), (63, 31), (50, 32.5), (42, 33.5), (58, 33.5), (80, 39)):
        a.ellipse(x, y, 1.3, m=dots)
    a.paint(a.inter(dots, a.union(bandana, knot)), (255, 240, 230))
    a.gloss(cranium, 22, 40, alpha=90)
    vignette(a, 130)
    finish_thumb(name, a)


def draw_thumb_cute_bread(name, size):
    a = Art(size)
    rng = random.Random(707)
    a.paint(a.full(), a.radial((50, 44), 74, [(0, (255, 248, 214)), (0.6, (254, 222, 150)),
                                                (1, (244, 176, 96))]))
    a.sparkles(rng, 7, (6, 6, 94, 40), (2.0, 4.0))
    a.paint(a.blur(a.ellipse(50, 86, 30, 4.5), 1.5), (150, 90, 30, 130))
    crust = a.union(a.ellipse(33, 38, 16), a.ellipse(67, 38, 16), a.rect(26, 26, 74, 54),
                    a.rect(21, 38, 79, 85, r=7))
    a.outlined(crust, a.linear((0, 22), (0, 85), [(0, (228, 156, 74)), (1, (176, 102, 42))]),
               (110, 60, 24), 1.2)
    crumb = a.shrink(crust, 4.5)
    a.paint(crumb, a.linear((0, 26), (0, 82), [(0, (255, 240, 200)), (1, (248, 214, 150))]))
    pores = a.blank()
    for _ in range(14):
        x, y = rng.uniform(28, 72), rng.uniform(32, 78)
        if 34 < x < 66 and 50 < y < 72:
            continue
        a.ellipse(x, y, rng.uniform(0.5, 1.0), rng.uniform(0.4, 0.7), m=pores)
    a.paint(a.inter(pores, crumb), (214, 170, 100, 160))
    a.paint(a.stroke([(28, 31), (33, 26.5), (40, 25)], 2.2), (255, 230, 180, 170))
    for x in (40, 60):
        a.paint(a.ellipse(x, 58, 3.0, 3.7), (62, 36, 20))
        a.paint(a.ellipse(x + 1.0, 56.5, 1.1), (255, 255, 255))
    for x in (32.5, 67.5):
        a.paint(a.ellipse(x, 64.5, 4.3, 2.5), (255, 130, 130, 150))
    a.paint(a.stroke([(45.5, 64.5), (47.8, 67), (50, 65.5), (52.2, 67), (54.5, 64.5)], 1.1), (110, 50, 30))
    vignette(a, 70)
    finish_thumb(name, a)


CRYSTALS = (  # base x, base y, height, half width, tilt
    (22, 101, 24, 6.0, -28),
    (79, 101, 26, 6.0, 26),
    (35, 99, 38, 7.0, -15),
    (66, 99, 40, 7.0, 14),
    (50, 97, 52, 9.0, 0),
)
DRAGON_WING_RIGHT = [(52, 44), (60, 32), (72, 20), (90, 12), (86, 22), (93, 28), (84, 32), (91, 40),
                     (80, 42), (84, 51), (68, 50), (56, 56)]


def draw_thumb_ice_crystal(name, size):
    a = Art(size)
    rng = random.Random(808)
    a.paint(a.full(), a.linear((0, 0), (100, 100), [(0, (54, 30, 120)), (0.55, (22, 48, 112)),
                                                     (1, (8, 70, 110))]))
    a.glow(a.ellipse(50, 18, 48, 12), (120, 255, 230, 120), 9)
    a.glow(a.ellipse(60, 30, 30, 7), (200, 140, 255, 110), 7)
    dragon = a.union(
        a.poly(DRAGON_WING_RIGHT + mirror_x(DRAGON_WING_RIGHT[::-1])),
        a.ellipse(50, 52, 7, 12),
        a.stroke(catmull_rom([(50, 46), (47, 36), (50, 26)], 8), 5.5),
        a.poly([(46, 27), (48.5, 17), (54, 15.5), (59, 19), (55.5, 22), (54, 28)]),
        a.poly([(49, 19), (42, 9), (51.5, 16.5)]),
        a.stroke(catmull_rom([(52, 62), (58, 74), (70, 78), (78, 72)], 8), 3.0),
    )
    a.glow(dragon, (110, 230, 255, 230), 3)
    a.paint(a.grow(dragon, 0.9), (150, 235, 255))
    a.paint(dragon, a.linear((0, 10), (0, 80), [(0, (40, 32, 96)), (1, (14, 12, 44))]))
    a.paint(a.ellipse(55, 20, 1.1, 0.8), (150, 255, 255))

    for bx, by, h, w, tilt in CRYSTALS:
        def tp(x, y, bx=bx, by=by, tilt=tilt):
            return rotate_points([(x, y)], tilt, bx, by)[0]
        bl, br, bc = tp(-w, 0), tp(w, 0), tp(0, 0)
        sl, sr, tip = tp(-w, -h * 0.74), tp(w, -h * 0.74), tp(0, -h)
        whole = a.poly([bl, sl, tip, sr, br])
        a.glow(whole, (120, 240, 255, 200), 4)
        a.paint(a.grow(whole, 0.7), (225, 252, 255, 230))
        a.paint(a.poly([bl, sl, tip, bc]), a.linear(tip, bc, [(0, (250, 255, 255)), (1, (120, 200, 245))]))
        a.paint(a.poly([bc, tip, sr, br]), a.linear(tip, bc, [(0, (140, 210, 250)), (1, (40, 90, 182))]))
        a.paint(a.stroke([tp(-w * 0.55, -h * 0.2), tp(-w * 0.55, -h * 0.66)], 0.9), (255, 255, 255, 170))
    a.sparkles(rng, 6, (8, 8, 92, 70), (1.8, 3.6))
    vignette(a, 120)
    finish_thumb(name, a)


THUMBS = (
    ("thumb1.jpg", 158, draw_thumb_candy_fox),
    ("thumb2.jpg", 158, draw_thumb_steel_wings),
    ("thumb3.jpg", 158, draw_thumb_blood_blade),
    ("thumb4.jpg", 158, draw_thumb_ice_dragon),
    ("thumb5.jpg", 158, draw_thumb_bat_seal),
    ("thumb6.jpg", 150, draw_thumb_pirate_skull),
    ("thumb7.jpg", 150, draw_thumb_cute_bread),
    ("thumb8.jpg", 150, draw_thumb_ice_crystal),
)


def main():
    for dpi in (BASE_DPI,) + SCALED_DPIS:
        draw_frame_sprite(Scale(dpi))
        draw_control_sprite(Scale(dpi))
    draw_icons()
    draw_background()
    for name, size, draw in THUMBS:
        draw(name, size)


if __name__ == "__main__":
    main()
