#!/usr/bin/env python3
"""Draws the editor's artwork at 1x, 2x and 3x (each scale drawn natively).

    /usr/bin/python3 tools/artwork/generate.py [--out resources/img]

Writes Background.jpg, Lines.png, KnobBackground.png, SlideSwitchHandle.png,
MeterBackground.png (each also as Name@2x and Name@3x) and Help.svg.
"""
import argparse
import math
import os
import sys

import cairo
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
import layout as L  # noqa: E402

INK = (214, 220, 222)          # printed captions
INK_DIM = (150, 158, 162)      # printed scale numbers
TEAL = L.THEME

# ================================================================ background

DECK = (56.0, 86.0, 544.0, 378.0, 8.0)
WELLS = [(m[0] - 4, m[1] - 4, m[2] + 4, m[3] + 4, 5.0) for m in L.METERS]
SCREWS = [(16.0, 16.0), (584.0, 16.0), (16.0, 384.0), (584.0, 384.0)]


def recess(c, rect, depth_pt, dark, lip):
    """Darkens a rounded area and gives it an inner shadow from the top and a
    lit lower lip, as if pressed into the enclosure."""
    x0, y0, x1, y1, r = rect
    m = c.mask(A.fill_rrect(x0, y0, x1, y1, r))
    c.paint((0, 0, 0), m * dark)
    moved = A.shift(m, 0, depth_pt * c.s)
    inner = m * (1.0 - A.box_blur(moved, 1.6 * depth_pt * c.s))
    c.paint((0, 0, 0), np.clip(inner * 1.4, 0, 1) * 0.75)
    lip_m = np.clip(A.shift(m, 0, 1.0 * c.s) - m, 0, 1)
    c.paint((255, 255, 255), A.box_blur(lip_m, 0.4 * c.s) * lip)
    return m


def screw(c, cx, cy, angle):
    r = 5.2
    rr, th = c.polar(cx, cy)
    # countersink shadow
    c.paint((0, 0, 0), A.smoothstep(r + 1.6, r - 0.4, np.hypot(c.x - cx, c.y - cy - 0.6)) * 0.55)
    # head: brushed steel, lit from the top left
    lit = 0.5 + 0.5 * np.cos(th + math.radians(135))
    ring = A.rng("screw%d%d" % (cx, cy), c.s).standard_normal(int(r * c.s * 4) + 8)
    ring = np.convolve(ring, np.ones(3) / 3, mode="same")
    idx = np.clip((rr * c.s * 4).astype(int), 0, len(ring) - 1)
    v = 78 + 70 * lit + 6 * ring[idx] - 20 * (rr / r) ** 2
    head = np.stack([v, v + 2, v + 4], axis=2)
    c.paint(head, c.disk(cx, cy, r, rr))
    # rim
    c.paint((20, 21, 22), np.clip(c.disk(cx, cy, r, rr) - c.disk(cx, cy, r - 0.5, rr), 0, 1) * 0.8)
    # hex socket
    def socket(ctx):
        ctx.move_to(cx + 2.2 * math.cos(angle), cy + 2.2 * math.sin(angle))
        for k in range(1, 6):
            a = angle + k * math.pi / 3
            ctx.line_to(cx + 2.2 * math.cos(a), cy + 2.2 * math.sin(a))
        ctx.close_path()
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()
    sm = c.mask(socket)
    c.paint((14, 15, 16), sm)
    c.paint((255, 255, 255), np.clip(A.shift(sm, 0, 0.5 * c.s) - sm, 0, 1) * 0.25)


def _blur_x(a, radius_px):
    """Box blur along rows only (three passes)."""
    r = max(int(round(radius_px)), 1)
    out = a
    for _ in range(3):
        p = np.pad(out, ((0, 0), (r + 1, r)), mode="reflect")
        cs = np.cumsum(p, axis=1)
        out = (cs[:, 2 * r + 1:] - cs[:, :-2 * r - 1]) / (2 * r + 1)
    return out


def background(scale):
    c = A.Canvas(L.W, L.H, scale)
    g = A.rng("background", scale)
    # enclosure colour: charcoal, a little lighter at the top
    t = c.y / L.H
    base = 41 - 15 * t - 3 * ((c.x - L.W / 2) / L.W) ** 2 * 4
    # powder coat: fine grain plus a faint mottle (sized in points, drawn per pixel)
    grain = A.box_blur(g.standard_normal((c.h, c.w)), 0.35 * c.s, passes=1)
    grain /= grain.std() + 1e-9
    mottle = A.box_blur(g.standard_normal((c.h, c.w)), 6 * c.s)
    mottle /= mottle.std() + 1e-9
    # the frame around the deck is brushed: grain stretched along x
    brush = g.standard_normal((c.h, c.w))
    brush = _blur_x(brush, 14 * c.s)
    brush /= brush.std() + 1e-9
    deck = c.mask(A.fill_rrect(*DECK))
    v = base + 1.2 * mottle + deck * 2.2 * grain + (1 - deck) * (2.4 * brush + 0.8 * grain)
    rgb = np.stack([v - 1, v + 1, v + 2.5], axis=2)
    c.paint(rgb, np.ones((c.h, c.w)))

    # outer edge of the enclosure
    body = c.mask(A.fill_rrect(3, 3, L.W - 3, L.H - 3, 12))
    c.paint((9, 10, 11), 1.0 - body)
    rim = c.mask(A.stroke_rrect(3.9, 3.9, L.W - 3.9, L.H - 3.9, 11.1, 1.2))
    topness = np.clip(1.0 - c.y / L.H * 1.6, 0, 1)
    c.paint((255, 255, 255), rim * (0.05 + 0.10 * topness))
    c.paint((0, 0, 0), rim * 0.35 * np.clip(c.y / L.H * 1.6 - 0.6, 0, 1))

    # control deck and meter wells
    recess(c, DECK, 2.2, 0.20, 0.07)
    for w in WELLS:
        recess(c, w, 2.0, 0.35, 0.08)

    # teal spill from the lit top edge of the deck
    spill = deck * np.exp(-np.clip(c.y - DECK[1], 0, None) / 22.0) \
        * np.exp(-((c.x - 300) / 210) ** 2)
    c.paint(TEAL, spill * 0.07)
    # soft light from above over the deck, darker corners
    glow = np.exp(-(((c.x - 300) / 260) ** 2 + ((c.y - 150) / 190) ** 2))
    c.paint((255, 255, 255), glow * 0.035)
    vign = np.clip((((c.x - 300) / 330) ** 2 + ((c.y - 200) / 240) ** 2) - 0.45, 0, 1)
    c.paint((0, 0, 0), vign * 0.55)

    for i, (x, y) in enumerate(SCREWS):
        screw(c, x, y, 0.35 + 0.9 * i)
    return c


# ================================================================ line art

def hline(ctx, x0, x1, y, rgb, alpha, width, fade=0.0):
    """A horizontal rule that fades out over `fade` points at both ends."""
    pat = cairo.LinearGradient(x0, 0, x1, 0)
    f = fade / max(x1 - x0, 1e-6)
    col = [v / 255 for v in rgb]
    pat.add_color_stop_rgba(0, *col, 0)
    pat.add_color_stop_rgba(min(f, 0.5), *col, alpha)
    pat.add_color_stop_rgba(max(1 - f, 0.5), *col, alpha)
    pat.add_color_stop_rgba(1, *col, 0)
    ctx.set_source(pat)
    ctx.set_line_width(width)
    ctx.move_to(x0, y)
    ctx.line_to(x1, y)
    ctx.stroke()


def lines(scale):
    c = A.Canvas(L.W, L.H, scale)
    x0, y0, x1, y1, _ = DECK

    def rules(ctx):
        # lit top edge of the deck
        hline(ctx, x0 + 10, x1 - 10, y0 + 0.6, TEAL, 0.55, 0.8, fade=150)
        # divider between the knob row and the switch row, broken for its heading
        y = 275.0
        hline(ctx, 120, 258, y, INK, 0.22, 0.8, fade=40)
        hline(ctx, 342, 480, y, INK, 0.22, 0.8, fade=40)
        # separator between the two switches
        cx = (L.COLUMNS[1][1] + L.COLUMNS[2][0]) / 2
        ctx.set_source_rgba(*(v / 255 for v in INK), 0.16)
        ctx.set_line_width(0.8)
        ctx.move_to(cx, 310)
        ctx.line_to(cx, 360)
        ctx.stroke()
        # frame around the knob row: corner brackets only
        bx0, by0, bx1, by1, arm = 122.0, 90.0, 478.0, 246.0, 12.0
        ctx.set_source_rgba(*(v / 255 for v in INK), 0.20)
        ctx.set_line_width(0.8)
        for (px, py, sx, sy) in ((bx0, by0, 1, 1), (bx1, by0, -1, 1),
                                 (bx0, by1, 1, -1), (bx1, by1, -1, -1)):
            ctx.move_to(px + sx * arm, py)
            ctx.line_to(px, py)
            ctx.line_to(px, py + sy * arm)
            ctx.stroke()
        # meter scale leaders, left of the right meter and right of the left one
        for m, side in ((L.METERS[0], 1), (L.METERS[1], -1)):
            for db in L.METER_MAJOR:
                y = m[1] + L.meter_y(db)
                xa = m[2] + 1.5 if side > 0 else m[0] - 1.5
                ctx.set_source_rgba(*(v / 255 for v in INK_DIM), 0.45)
                ctx.set_line_width(0.6)
                ctx.move_to(xa, y)
                ctx.line_to(xa + side * 2.5, y)
                ctx.stroke()

    c.over(c.layer(rules))

    # knob captions over the knob columns
    for (l, r), name in zip(L.COLUMNS, L.KNOB_NAMES):
        c.text(name, "Michroma-Regular", 8.0, (l + r) / 2, 99.0, INK, 0.92,
               tracking_pt=1.6)
    # small teal marks under the captions
    def marks(ctx):
        ctx.set_source_rgba(*(v / 255 for v in TEAL), 0.85)
        for (l, r) in L.COLUMNS:
            cx = (l + r) / 2
            ctx.rectangle(cx - 5, 104.6, 10, 0.9)
            ctx.fill()
    c.over(c.layer(marks))

    c.text("CHARACTER", "Michroma-Regular", 6.0, 300, 275.0, TEAL, 0.9, tracking_pt=1.6)

    # meter scale numbers and names
    for m, side in ((L.METERS[0], 1), (L.METERS[1], -1)):
        for db in L.METER_MAJOR:
            y = m[1] + L.meter_y(db)
            x = m[2] + 5.2 if side > 0 else m[0] - 5.2
            c.text(str(-db), "Roboto-Regular", 7.0, x, y, INK_DIM, 0.9,
                   align="left" if side > 0 else "right")
        mx = (m[0] + m[2]) / 2
        c.text("IN" if side > 0 else "OUT", "Michroma-Regular", 6.0, mx, m[3] + 11, INK, 0.85,
               tracking_pt=1.0)
        c.text("dB", "Roboto-Regular", 6.0, m[2] + 5.2 if side > 0 else m[0] - 5.2, m[1] + L.meter_y(-70),
               INK_DIM, 0.7, align="left" if side > 0 else "right")

    c.text("NEURAL OVERDRIVE", "Michroma-Regular", 6.0, 300, 388.5, TEAL, 0.75, tracking_pt=2.4)
    return c


# ================================================================ knob

def knob(scale):
    size = L.KNOB_SIZE
    px = round(size * scale)
    c = A.Canvas(size, size, scale, px=(px, px))
    cx = cy = size / 2
    rr, th = c.polar(cx, cy)
    g = A.rng("knob", scale)

    # printed scale: 11 ticks on the value range, outside the value arc
    def ticks(ctx):
        for i in range(11):
            a = math.radians(-135 + 27 * i - 90)
            major = i in (0, 5, 10)
            r0, r1 = (34.2, 39.0) if major else (34.8, 37.6)
            ctx.set_source_rgba(*(v / 255 for v in INK), 0.80 if major else 0.45)
            ctx.set_line_width(1.1 if major else 0.8)
            ctx.set_line_cap(1)
            ctx.move_to(cx + r0 * math.cos(a), cy + r0 * math.sin(a))
            ctx.line_to(cx + r1 * math.cos(a), cy + r1 * math.sin(a))
            ctx.stroke()
    c.over(c.layer(ticks))

    # shadow under the body; gone before the value arc
    rs = np.hypot(c.x - cx, c.y - cy - 1.0)
    c.paint((0, 0, 0), A.smoothstep(28.7, 24.5, rs) * 0.75 * (rr < 29.0))

    R_SKIRT, R_BEVEL, R_CAP = 26.8, 22.4, 21.0
    lit = np.cos(th + math.pi / 2)              # 1 at the top, -1 at the bottom
    diag = np.cos(th + math.radians(120))       # light from the upper left

    # rubber skirt with a knurled grip
    n = 36
    phase = (th / (2 * math.pi) * n) % 1.0
    ridge = A.smoothstep(0.0, 0.35, phase) * A.smoothstep(1.0, 0.65, phase)
    v = 27 + 17 * ridge * (0.55 + 0.45 * np.clip(0.5 + 0.5 * diag, 0, 1)) + 6 * lit + 4 * diag
    v += 1.2 * g.standard_normal(v.shape)
    skirt = np.stack([v, v + 1, v + 2], axis=2)
    c.paint(skirt, c.disk(cx, cy, R_SKIRT, rr))
    # outer edge: a lit lip at the top fading to a dark line at the bottom
    lip = np.clip(c.disk(cx, cy, R_SKIRT, rr) - c.disk(cx, cy, R_SKIRT - 0.9, rr), 0, 1)
    c.paint((200, 206, 210), lip * np.clip(0.15 + 0.45 * (0.5 + 0.5 * diag), 0, 1))
    # skirt falls off into shade towards the cap
    c.paint((0, 0, 0), A.smoothstep(R_SKIRT - 1.5, R_BEVEL + 0.2, rr) * c.disk(cx, cy, R_SKIRT, rr) * 0.35)

    # machined bevel ring
    bev = 70 + 95 * np.clip(0.5 + 0.5 * diag, 0, 1) ** 1.5 - 25 * (lit < -0.3) * (-lit - 0.3)
    c.paint(np.stack([bev, bev + 2, bev + 4], axis=2), c.disk(cx, cy, R_BEVEL, rr))
    c.paint((10, 11, 12), np.clip(c.disk(cx, cy, R_BEVEL, rr) - c.disk(cx, cy, R_BEVEL - 0.45, rr), 0, 1) * 0.7)

    # cap: turned metal, concentric grain and the bow-tie sheen of a lathe finish
    rings = g.standard_normal(int(R_CAP * c.s * 3) + 8)
    rings = np.convolve(rings, np.ones(2) / 2, mode="same")
    idx = np.clip((rr * c.s * 3).astype(int), 0, len(rings) - 1)
    sheen = np.abs(np.cos(th - math.radians(-125))) ** 4
    v = 40 + 58 * sheen + 5 * rings[idx] + 8 * lit * (rr / R_CAP) - 10 * (rr / R_CAP) ** 4
    cap = np.stack([v, v + 2.5, v + 4.5], axis=2)
    c.paint(cap, c.disk(cx, cy, R_CAP, rr))
    # thin dark seam between bevel and cap, a fine highlight inside it
    seam = np.clip(c.disk(cx, cy, R_CAP + 0.3, rr) - c.disk(cx, cy, R_CAP - 0.3, rr), 0, 1)
    c.paint((8, 9, 10), seam * 0.8)
    hi = np.clip(c.disk(cx, cy, R_CAP - 0.35, rr) - c.disk(cx, cy, R_CAP - 0.95, rr), 0, 1)
    c.paint((255, 255, 255), hi * 0.22 * np.clip(0.5 - 0.5 * diag, 0, 1))
    # small dimple at the centre
    c.paint((0, 0, 0), c.disk(cx, cy, 1.6, rr) * 0.35)
    return c


# ================================================================ switch handle

def handle(scale):
    w, h = L.HANDLE
    c = A.Canvas(w, h, scale)
    x0, y0, x1, y1, r = 1.2, 0.9, w - 1.2, h - 1.6, 6.0
    # drop shadow inside the image's margin
    sm = c.mask(A.fill_rrect(x0, y0 + 0.9, x1, y1 + 0.9, r))
    c.paint((0, 0, 0), A.box_blur(sm, 0.5 * c.s) * 0.6)

    def body(ctx):
        A.rrect(ctx, x0, y0, x1, y1, r)
        pat = cairo.LinearGradient(0, y0, 0, y1)
        pat.add_color_stop_rgb(0.0, 0.86, 0.88, 0.89)
        pat.add_color_stop_rgb(0.45, 0.72, 0.74, 0.76)
        pat.add_color_stop_rgb(1.0, 0.50, 0.52, 0.55)
        ctx.set_source(pat)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.08, 0.09, 0.10, 0.9)
        ctx.set_line_width(0.6)
        ctx.stroke()
        # lit inner edge at the top
        A.rrect(ctx, x0 + 0.7, y0 + 0.7, x1 - 0.7, y1 - 0.7, r - 0.7)
        pat = cairo.LinearGradient(0, y0, 0, y1)
        pat.add_color_stop_rgba(0.0, 1, 1, 1, 0.75)
        pat.add_color_stop_rgba(0.5, 1, 1, 1, 0.0)
        ctx.set_source(pat)
        ctx.set_line_width(0.7)
        ctx.stroke()
        # grip grooves
        for gx in (w / 2 - 3.2, w / 2, w / 2 + 3.2):
            ctx.set_line_cap(1)
            ctx.set_source_rgba(0.18, 0.19, 0.21, 0.85)
            ctx.set_line_width(0.9)
            ctx.move_to(gx, 5.2)
            ctx.line_to(gx, y1 - 4.3)
            ctx.stroke()
            ctx.set_source_rgba(1, 1, 1, 0.55)
            ctx.set_line_width(0.6)
            ctx.move_to(gx + 0.8, 5.4)
            ctx.line_to(gx + 0.8, y1 - 4.1)
            ctx.stroke()
    c.over(c.layer(body))
    # a trace of grain so it reads as metal, not plastic
    bm = c.mask(A.fill_rrect(x0 + 0.4, y0 + 0.4, x1 - 0.4, y1 - 0.4, r))
    grain = A.box_blur(A.rng("handle", scale).standard_normal((c.h, c.w)), 0.2 * c.s, passes=1)
    c.paint((255, 255, 255), bm * np.clip(grain, 0, None) * 0.035)
    return c


# ================================================================ meter

def meter(scale):
    w, h = L.METER
    c = A.Canvas(w, h, scale)
    bx0, by0, bx1, by1 = L.METER_BAR

    def plate(ctx):
        A.rrect(ctx, 0.5, 0.5, w - 0.5, h - 0.5, 3.0)
        pat = cairo.LinearGradient(0, 0, w, 0)
        pat.add_color_stop_rgb(0.0, 0.105, 0.115, 0.125)
        pat.add_color_stop_rgb(0.5, 0.145, 0.155, 0.165)
        pat.add_color_stop_rgb(1.0, 0.105, 0.115, 0.125)
        ctx.set_source(pat)
        ctx.fill_preserve()
        ctx.set_source_rgba(0, 0, 0, 0.9)
        ctx.set_line_width(1.0)
        ctx.stroke()
        A.rrect(ctx, 1.3, 1.3, w - 1.3, h - 1.3, 2.4)
        pat = cairo.LinearGradient(0, 0, 0, h)
        pat.add_color_stop_rgba(0.0, 1, 1, 1, 0.16)
        pat.add_color_stop_rgba(0.3, 1, 1, 1, 0.05)
        pat.add_color_stop_rgba(1.0, 1, 1, 1, 0.02)
        ctx.set_source(pat)
        ctx.set_line_width(0.6)
        ctx.stroke()
        # recessed slot around the bar
        A.rrect(ctx, bx0 - 1.6, by0 - 1.6, bx1 + 1.6, by1 + 1.6, 1.8)
        ctx.set_source_rgb(0.02, 0.022, 0.025)
        ctx.fill()
        # unlit segments: a dim teal that the bar's grid lines cut into cells
        pat = cairo.LinearGradient(0, by0, 0, by1)
        t = [v / 255 for v in TEAL]
        pat.add_color_stop_rgb(0.0, t[0] * 0.20, t[1] * 0.20, t[2] * 0.20)
        pat.add_color_stop_rgb(1.0, t[0] * 0.12, t[1] * 0.12, t[2] * 0.12)
        ctx.rectangle(bx0, by0, bx1 - bx0, by1 - by0)
        ctx.set_source(pat)
        ctx.fill()
        # scale ticks on both sides of the slot
        ctx.set_line_cap(0)
        for db in L.METER_MAJOR + L.METER_MINOR:
            y = L.meter_y(db)
            major = db in L.METER_MAJOR
            if db == 0:
                ctx.set_source_rgba(t[0], t[1], t[2], 1.0)
            else:
                ctx.set_source_rgba(*(v / 255 for v in INK), 0.85 if major else 0.45)
            ctx.set_line_width(0.9 if major else 0.6)
            ln = 4.6 if major else 2.6
            ctx.move_to(bx0 - 2.4, y)
            ctx.line_to(bx0 - 2.4 - ln, y)
            ctx.move_to(bx1 + 2.4, y)
            ctx.line_to(bx1 + 2.4 + ln, y)
            ctx.stroke()
    c.over(c.layer(plate))
    # inner shadow at the top of the slot
    sm = c.mask(A.fill_rrect(bx0 - 1.6, by0 - 1.6, bx1 + 1.6, by1 + 1.6, 1.8))
    inner = sm * (1 - A.box_blur(A.shift(sm, 0, 1.2 * c.s), 1.0 * c.s))
    c.paint((0, 0, 0), np.clip(inner * 1.5, 0, 1) * 0.6)
    grain = A.box_blur(A.rng("meter", scale).standard_normal((c.h, c.w)), 0.3 * c.s, passes=1)
    c.paint((255, 255, 255), (1 - sm) * np.clip(grain, 0, None) * 0.025 * c.mask(A.fill_rrect(1, 1, w - 1, h - 1, 3)))
    return c


# ================================================================ help icon

def help_icon():
    """The '?' icon as plain primitives in a 20 x 20 box (shared with the preview)."""
    teal = "#%02X%02X%02X" % TEAL
    light = "#%02X%02X%02X" % L.LIGHT_TEXT
    return [
        ("circle", dict(cx=10, cy=10, r=8.9, fill="#15181B", fill_opacity=0.85)),
        ("circle", dict(cx=10, cy=10, r=8.9, stroke=teal, stroke_width=1.3)),
        ("path", dict(d=[("M", 7.1, 7.7), ("C", 7.1, 5.9, 8.4, 4.8, 10.0, 4.8),
                         ("C", 11.7, 4.8, 12.9, 5.9, 12.9, 7.5),
                         ("C", 12.9, 8.8, 12.1, 9.4, 11.2, 10.0),
                         ("C", 10.4, 10.5, 10.0, 11.0, 10.0, 12.0), ("L", 10.0, 12.4)],
                      stroke=light, stroke_width=1.8)),
        ("circle", dict(cx=10, cy=15.3, r=1.15, fill=light)),
    ]


def help_svg():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="20px" height="20px" viewBox="0 0 20 20">']
    for kind, a in help_icon():
        if kind == "circle":
            attrs = 'cx="%g" cy="%g" r="%g"' % (a["cx"], a["cy"], a["r"])
        else:
            attrs = 'd="%s"' % " ".join(cmd + " " + " ".join("%g" % v for v in vals)
                                        for cmd, *vals in a["d"])
        if "fill" in a:
            attrs += ' fill="%s"' % a["fill"]
            if "fill_opacity" in a:
                attrs += ' fill-opacity="%g"' % a["fill_opacity"]
        else:
            attrs += ' fill="none"'
        if "stroke" in a:
            attrs += ' stroke="%s" stroke-width="%g"' % (a["stroke"], a["stroke_width"])
            if kind == "path":
                attrs += ' stroke-linecap="round" stroke-linejoin="round"'
        out.append("  <%s %s/>" % (kind, attrs))
    out.append("</svg>")
    return "\n".join(out) + "\n"


# ================================================================ main

IMAGES = [
    ("Background", "jpg", background),
    ("Lines", "png", lines),
    ("KnobBackground", "png", knob),
    ("SlideSwitchHandle", "png", handle),
    ("MeterBackground", "png", meter),
]


def file_name(name, ext, scale):
    return "%s%s.%s" % (name, "" if scale == 1 else "@%dx" % scale, ext)


def generate(out_dir, only=None):
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for name, ext, draw in IMAGES:
        if only and name not in only:
            continue
        for s in L.SCALES:
            c = draw(s)
            path = os.path.join(out_dir, file_name(name, ext, s))
            (A.save_jpg if ext == "jpg" else A.save_png)(c, path)
            written.append(path)
    if not only or "Help" in only:
        path = os.path.join(out_dir, "Help.svg")
        with open(path, "w") as f:
            f.write(help_svg())
        written.append(path)
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(A.ROOT, "resources", "img"))
    ap.add_argument("--only", nargs="*", help="image names to draw (default: all)")
    args = ap.parse_args()
    for p in generate(args.out, args.only):
        print(os.path.relpath(p, A.ROOT))


if __name__ == "__main__":
    main()
