#!/usr/bin/env python3
"""Composes the editor from the artwork roughly as the controls draw it, to look at.

    /usr/bin/python3 tools/artwork/preview.py [--img resources/img] [--out out]

Writes preview@1x.png and preview@2x.png (and the about box at 2x).
"""
import argparse
import math
import os
import sys

import cairo
import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
import generate as G  # noqa: E402
import layout as L  # noqa: E402

KNOB_VALUES = [0.5, 0.72, 0.38, 0.6]
KNOB_TEXTS = ["0.0 dB", "7.2", "3.8", "-2.0 dB"]
SWITCH_VALUES = [0, 1]
METER_DB = [-14.0, -5.0]

PRESSED = (23 / 255, 190 / 255, 187 / 255, 76 / 255)
SHADOW = (0, 0, 0, 60 / 255)
EXTRA3 = (48 / 255, 215 / 255, 212 / 255)
TEAL = tuple(v / 255 for v in L.THEME)


_keep = []


def load(img_dir, name, ext, scale):
    path = os.path.join(img_dir, G.file_name(name, ext, scale))
    im = Image.open(path).convert("RGBA")
    a = np.asarray(im).astype(np.float64) / 255.0
    a[..., :3] *= a[..., 3:4]
    bgra = np.round(a[..., [2, 1, 0, 3]] * 255).astype(np.uint8)
    h, w = bgra.shape[:2]
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, w)
    buf = np.zeros((h, stride), np.uint8)
    buf[:, :w * 4] = bgra.reshape(h, w * 4)
    surf = cairo.ImageSurface.create_for_data(memoryview(buf), cairo.FORMAT_ARGB32, w, h, stride)
    _keep.append(buf)
    return surf


def draw_bitmap(ctx, surf, x0, y0, x1, y1):
    """Fits the image to the rectangle (points)."""
    ctx.save()
    ctx.translate(x0, y0)
    ctx.scale((x1 - x0) / surf.get_width(), (y1 - y0) / surf.get_height())
    ctx.set_source_surface(surf, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint()
    ctx.restore()


def draw_unscaled(ctx, surf, x0, y0, scale):
    ctx.save()
    ctx.translate(x0, y0)
    ctx.scale(1 / scale, 1 / scale)
    ctx.set_source_surface(surf, 0, 0)
    ctx.paint()
    ctx.restore()


def draw_help(ctx, x0, y0, x1, y1):
    ctx.save()
    ctx.translate(x0, y0)
    ctx.scale((x1 - x0) / 20.0, (y1 - y0) / 20.0)
    for kind, a in G.help_icon():
        ctx.new_path()
        if kind == "circle":
            ctx.arc(a["cx"], a["cy"], a["r"], 0, 2 * math.pi)
        else:
            for cmd, *v in a["d"]:
                {"M": ctx.move_to, "L": ctx.line_to, "C": ctx.curve_to}[cmd](*v)
        if "fill" in a:
            r, g, b = (int(a["fill"][i:i + 2], 16) / 255 for i in (1, 3, 5))
            ctx.set_source_rgba(r, g, b, a.get("fill_opacity", 1.0))
            ctx.fill_preserve()
        if "stroke" in a:
            r, g, b = (int(a["stroke"][i:i + 2], 16) / 255 for i in (1, 3, 5))
            ctx.set_source_rgb(r, g, b)
            ctx.set_line_width(a["stroke_width"])
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.stroke()
        ctx.new_path()
    ctx.restore()


def rrect4(ctx, x0, y0, x1, y1):
    A.rrect(ctx, x0, y0, x1, y1, 7.0)


def editor(img_dir, scale, about=False):
    c = A.Canvas(L.W, L.H, scale)
    bg = load(img_dir, "Background", "jpg", scale)
    c.over(c.layer(lambda ctx: draw_bitmap(ctx, bg, 0, 0, L.W, L.H)))
    if about:
        c.text("KELVANE", "Michroma-Regular", 30, 302, 57, (0, 0, 0), 60 / 255)
        c.text("KELVANE", "Michroma-Regular", 30, 300, 55, (255, 255, 255))
        for t, y in (("By Brenholt", 105), ("Version v0.1.3 x86-64 VST3", 125),
                     ("Plug-in development: Brenholt, Quessel, ... ", 145), ("kelvane.example", 165)):
            c.text(t, "Roboto-Regular", 14, 300, y, (255, 255, 255), 0.8 if y > 140 else 1.0)
        return c

    lines = load(img_dir, "Lines", "png", scale)
    knob = load(img_dir, "KnobBackground", "png", scale)
    hand = load(img_dir, "SlideSwitchHandle", "png", scale)
    met = load(img_dir, "MeterBackground", "png", scale)

    def controls(ctx):
        draw_bitmap(ctx, lines, 0, 0, L.W, L.H)
        for col, v in enumerate(KNOB_VALUES):
            l, r = L.COLUMNS[col]
            cx, cy = L.knob_centre(col)
            a = -135 + 270 * v
            ctx.set_source_rgb(*TEAL)
            ctx.set_line_width(L.KNOB_ARC_W)
            ctx.new_path()
            ctx.arc(cx + 0.5, cy, L.KNOB_ARC_R, math.radians(-135 - 90), math.radians(a - 90))
            ctx.stroke()
            s = r - l
            draw_bitmap(ctx, knob, cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2)
            th = math.radians(a - 90)
            px, py = cx + L.KNOB_DOT_R * math.cos(th), cy + L.KNOB_DOT_R * math.sin(th)
            ctx.new_path()
            ctx.arc(px, py, 3.0, 0, 2 * math.pi)
            ctx.set_source_rgb(*TEAL)
            ctx.fill()
            ctx.arc(px, py, 3.0, 0, 2 * math.pi)
            ctx.set_source_rgba(0, 0, 0, 127 / 255)
            ctx.set_line_width(1.0)
            ctx.stroke()
        for (name, colr), v in zip(L.SWITCHES, SWITCH_VALUES):
            x0, y0, x1, y1 = L.switch_widget(colr)
            bw, bh = L.HANDLE
            r = (x0 + 0.25, y0 + 0.25, x1 - 0.25, y0 + 0.25 + bh)
            rrect4(ctx, *r)
            ctx.set_source_rgba(*PRESSED)
            ctx.fill()
            rrect4(ctx, r[0] + 1.5, r[1] + 1.5, r[2] + 1.5, r[3] + 1.5)
            ctx.set_source_rgba(*SHADOW)
            ctx.fill()
            rrect4(ctx, r[0] + 1.5, r[1] + 1.5, r[2] - 1.5, r[3] - 1.5)
            ctx.set_source_rgb(*(TEAL if v else (0, 0, 0)))
            ctx.fill()
            rrect4(ctx, *r)
            ctx.set_source_rgb(0, 0, 0)
            ctx.set_line_width(0.5)
            ctx.stroke()
            cell = (x1 - x0) / 2
            hx = x0 if v == 0 else x0 + 2 * cell - bw
            draw_unscaled(ctx, hand, hx, y0, scale)
        for m, db in zip(L.METERS, METER_DB):
            draw_bitmap(ctx, met, *m)
            t = (m[0] + L.METER_BAR[0], m[1] + L.METER_BAR[1], m[0] + L.METER_BAR[2], m[1] + L.METER_BAR[3])
            top = m[1] + L.meter_y(db)
            if t[3] - top > 2:
                ctx.rectangle(t[0], top, t[2] - t[0], t[3] - top)
                ctx.set_source_rgb(*TEAL)
                ctx.fill()
            ctx.set_source_rgb(0, 0, 0)
            ctx.set_line_width(1.0)
            y = t[1] + 2
            while y < t[3]:
                ctx.move_to(t[0], y)
                ctx.line_to(t[2], y)
                y += 2
            ctx.stroke()
            ctx.rectangle(t[0], top, t[2] - t[0], 1.0)
            ctx.set_source_rgb(*EXTRA3)
            ctx.fill()
        draw_help(ctx, *L.HELP)

    c.over(c.layer(controls))
    c.text("KEL VELKOR", "Michroma-Regular", 30, 302, 57, (0, 0, 0), 60 / 255)
    c.text("KEL VELKOR", "Michroma-Regular", 30, 300, 55, (255, 255, 255))
    for col, t in enumerate(KNOB_TEXTS):
        l, r = L.COLUMNS[col]
        c.text(t, "Roboto-Regular", L.CONTROL_TEXT, (l + r) / 2, L.KNOB_ROW[1] - L.TEXT_ROW / 2,
               L.LIGHT_TEXT)
    for name, (l, r) in L.SWITCHES:
        c.text(name, "Roboto-Regular", L.CONTROL_TEXT, (l + r) / 2, L.SWITCH_ROW[1] - L.TEXT_ROW / 2,
               L.LIGHT_TEXT)
    return c


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--img", default=os.path.join(A.ROOT, "resources", "img"))
    ap.add_argument("--out", default=os.path.join(A.ROOT, "out"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for s in (1, 2):
        p = os.path.join(args.out, "preview@%dx.png" % s)
        A.save_png(editor(args.img, s), p)
        print(p)
    p = os.path.join(args.out, "preview-about@2x.png")
    A.save_png(editor(args.img, 2, about=True), p)
    print(p)


if __name__ == "__main__":
    main()
