"""Small raster toolkit for the artwork: cairo for shapes, numpy for texture and
compositing, Pillow for text (fonts are loaded from files, no fontconfig).

Images are float arrays in premultiplied RGBA, 0..1, shape (h, w, 4).
Drawing code works in points; a canvas knows how many pixels a point is.
"""
import math
import os
import subprocess

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


# ---------------------------------------------------------------- fonts

def font_dir():
    """Folder with Roboto-Regular.ttf and Michroma-Regular.ttf."""
    d = os.environ.get("VELKOR_FONT_DIR")
    if d:
        return d
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    d = os.path.join(cache, "velkor", "fonts", "editor")
    need = [os.path.join(d, f) for f in ("Roboto-Regular.ttf", "Michroma-Regular.ttf")]
    if not all(os.path.isfile(p) for p in need):
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "fetch-fonts.sh"), d],
                       check=True, stdout=subprocess.DEVNULL)
    return d


_fonts = {}


def font(name, size_px):
    key = (name, round(size_px * 64))
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(os.path.join(font_dir(), name + ".ttf"), size_px)
    return _fonts[key]


# ---------------------------------------------------------------- canvas

class Canvas:
    """A w x h point area drawn at `scale` pixels per point.

    `px` overrides the pixel size (used where a point size is not a whole
    number of pixels: the drawing is then stretched to fill the pixels exactly).
    """

    def __init__(self, w_pt, h_pt, scale, px=None):
        self.w_pt, self.h_pt = w_pt, h_pt
        if px is None:
            px = (round(w_pt * scale), round(h_pt * scale))
        self.w, self.h = px
        self.sx = self.w / w_pt
        self.sy = self.h / h_pt
        self.s = 0.5 * (self.sx + self.sy)
        self.img = np.zeros((self.h, self.w, 4), np.float64)
        ys, xs = np.mgrid[0:self.h, 0:self.w]
        self.x = (xs + 0.5) / self.sx      # pixel centres in points
        self.y = (ys + 0.5) / self.sy

    # -- cairo layers

    def layer(self, draw):
        """Runs draw(ctx) on a transparent cairo surface in point units; returns RGBA."""
        surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        ctx = cairo.Context(surf)
        ctx.scale(self.sx, self.sy)
        ctx.set_antialias(cairo.ANTIALIAS_BEST)
        draw(ctx)
        surf.flush()
        return from_cairo(surf)

    def mask(self, draw):
        """Coverage 0..1 of whatever draw(ctx) fills or strokes (colour ignored)."""
        return self.layer(draw)[..., 3]

    def over(self, src):
        self.img = src + self.img * (1.0 - src[..., 3:4])

    def paint(self, rgb, alpha):
        """Composites a colour (3 values 0..255, or an (h, w, 3) array) through an alpha map."""
        rgb = np.asarray(rgb, np.float64) / 255.0
        if rgb.ndim == 1:
            rgb = rgb[None, None, :]
        a = np.broadcast_to(np.clip(alpha, 0.0, 1.0), (self.h, self.w))[..., None]
        src = np.concatenate([np.broadcast_to(rgb * a, a.shape[:2] + (3,)), a], axis=2)
        self.over(src)

    # -- text

    def text(self, s, font_name, size_pt, x, y, rgb, alpha=1.0, align="center",
             tracking_pt=0.0, cap_centre=True):
        """Draws one line of text. (x, y): the anchor in points; with cap_centre
        y is the vertical middle of the capitals, otherwise the baseline.
        align: left, center or right (of the tracked advance)."""
        f = font(font_name, int(round(size_pt * self.s)))
        track = tracking_pt * self.s
        advances = [f.getlength(ch) for ch in s]
        total = sum(advances) + track * (len(s) - 1)
        px = x * self.sx
        if align == "center":
            px -= total / 2
        elif align == "right":
            px -= total
        base = y * self.sy
        if cap_centre:
            cap = -f.getbbox("H", anchor="ls")[1]
            base += cap / 2.0
        m = Image.new("L", (self.w, self.h), 0)
        d = ImageDraw.Draw(m)
        if track == 0.0:
            d.text((px, base), s, font=f, fill=255, anchor="ls")
        else:
            for ch, adv in zip(s, advances):
                d.text((px, base), ch, font=f, fill=255, anchor="ls")
                px += adv + track
        cov = np.asarray(m, np.float64) / 255.0
        self.paint(rgb, cov * alpha)

    # -- field helpers

    def polar(self, cx, cy):
        dx, dy = self.x - cx, self.y - cy
        return np.hypot(dx, dy), np.arctan2(dy, dx)

    def disk(self, cx, cy, radius, r=None):
        """Anti-aliased coverage of a disk."""
        if r is None:
            r, _ = self.polar(cx, cy)
        return np.clip((radius - r) * self.s + 0.5, 0.0, 1.0)

    def rgba8(self):
        """Straight (not premultiplied) 8-bit RGBA."""
        a = self.img[..., 3:4]
        rgb = np.where(a > 0, self.img[..., :3] / np.maximum(a, 1e-12), 0.0)
        out = np.concatenate([rgb, a], axis=2)
        return np.clip(np.round(out * 255.0), 0, 255).astype(np.uint8)


def from_cairo(surf):
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    buf = np.frombuffer(surf.get_data(), np.uint8).reshape(h, stride)[:, :w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float64) / 255.0
    return bgra[..., [2, 1, 0, 3]]


# ---------------------------------------------------------------- shapes

def rrect(ctx, x0, y0, x1, y1, r):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    ctx.new_sub_path()
    ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def fill_rrect(x0, y0, x1, y1, r):
    def draw(ctx):
        rrect(ctx, x0, y0, x1, y1, r)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()
    return draw


def stroke_rrect(x0, y0, x1, y1, r, width):
    def draw(ctx):
        rrect(ctx, x0, y0, x1, y1, r)
        ctx.set_source_rgb(1, 1, 1)
        ctx.set_line_width(width)
        ctx.stroke()
    return draw


# ---------------------------------------------------------------- fields

def box_blur(a, radius_px, passes=3):
    """Approximately Gaussian blur (repeated box filter), edges reflected."""
    r = int(round(radius_px))
    if r < 1:
        return a
    out = a.astype(np.float64)
    for axis in (0, 1):
        for _ in range(passes):
            pad = [(0, 0), (0, 0)]
            pad[axis] = (r + 1, r)
            p = np.pad(out, pad, mode="reflect")
            c = np.cumsum(p, axis=axis)
            n = out.shape[axis]
            hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
            lo = np.take(c, np.arange(0, n), axis=axis)
            out = (hi - lo) / (2 * r + 1)
    return out


def shift(a, dx_px, dy_px):
    """Moves a field by whole pixels, filling with the nearest edge."""
    dx, dy = int(round(dx_px)), int(round(dy_px))
    out = np.roll(a, (dy, dx), axis=(0, 1))
    if dy > 0:
        out[:dy] = a[:1]
    elif dy < 0:
        out[dy:] = a[-1:]
    if dx > 0:
        out[:, :dx] = a[:, :1]
    elif dx < 0:
        out[:, dx:] = a[:, -1:]
    return out


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def rng(name, scale):
    """A generator seeded by the image and scale, so every run draws the same grain."""
    seed = sum((i + 1) * ord(c) for i, c in enumerate(name)) * 1009 + int(scale * 100)
    return np.random.default_rng(seed)


# ---------------------------------------------------------------- files

def save_png(canvas, path):
    Image.fromarray(canvas.rgba8(), "RGBA").save(path, optimize=True)


def save_jpg(canvas, path, quality=90):
    rgb = canvas.rgba8()[..., :3]
    Image.fromarray(rgb, "RGB").save(path, quality=quality, optimize=True, subsampling=0)
