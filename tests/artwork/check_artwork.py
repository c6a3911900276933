#!/usr/bin/env python3
"""Checks the committed editor artwork in resources/img."""
import math
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMG = os.path.join(ROOT, "resources", "img")
sys.path.insert(0, os.path.join(ROOT, "tools", "artwork"))

# name -> pixel size at 1x, 2x, 3x
SIZES = {
    "Background.jpg": [(600, 400), (1200, 800), (1800, 1200)],
    "Lines.png": [(600, 400), (1200, 800), (1800, 1200)],
    "KnobBackground.png": [(87, 87), (175, 175), (262, 262)],
    "SlideSwitchHandle.png": [(22, 20), (44, 40), (66, 60)],
    "MeterBackground.png": [(30, 200), (60, 400), (90, 600)],
}


def scaled(name, s):
    stem, ext = name.rsplit(".", 1)
    return "%s%s.%s" % (stem, "" if s == 1 else "@%dx" % s, ext)


def pixels(path):
    im = Image.open(path)
    return np.asarray(im.convert("RGBA" if path.endswith(".png") else "RGB")).astype(np.int16)


class Sizes(unittest.TestCase):
    def test_every_image_at_every_scale(self):
        for name, sizes in SIZES.items():
            for s, size in zip((1, 2, 3), sizes):
                with self.subTest(name=name, scale=s):
                    im = Image.open(os.path.join(IMG, scaled(name, s)))
                    self.assertEqual(im.size, size)
                    self.assertEqual(im.format, "PNG" if name.endswith(".png") else "JPEG")
                    if im.format == "PNG":
                        self.assertEqual(im.mode, "RGBA")


class Clearances(unittest.TestCase):
    def alpha(self, name, s):
        return pixels(os.path.join(IMG, scaled(name, s)))[..., 3]

    def test_line_art_keeps_the_controls_own_drawing_clear(self):
        # title, help button, and the switches with their labels (points)
        areas = [(30, 30, 570, 80), (545, 35, 565, 55), (214.67, 305, 296, 366), (304, 305, 385.33, 366)]
        for s in (1, 2, 3):
            a = self.alpha("Lines.png", s)
            for x0, y0, x1, y1 in areas:
                with self.subTest(scale=s, area=(x0, y0, x1, y1)):
                    block = a[int(y0 * s):int(math.ceil(y1 * s)), int(x0 * s):int(math.ceil(x1 * s))]
                    self.assertEqual(int(block.max()), 0)

    def test_knob_leaves_the_value_arc_visible_and_has_a_solid_body(self):
        for s in (1, 2, 3):
            a = self.alpha("KnobBackground.png", s)
            n = a.shape[0]
            k = n / 87.333336                      # pixels per point
            yy, xx = np.mgrid[0:n, 0:n]
            r = np.hypot(xx + 0.5 - n / 2, yy + 0.5 - n / 2) / k
            with self.subTest(scale=s):
                # the arc (radius 31.15, 2 points wide, drawn half a point right) shows through
                self.assertEqual(int(a[(r > 29.6) & (r < 32.7)].max()), 0)
                self.assertEqual(int(a[r < 25.0].min()), 255)

    def test_meter_bar_column_is_opaque(self):
        for s in (1, 2, 3):
            a = self.alpha("MeterBackground.png", s)
            with self.subTest(scale=s):
                self.assertEqual(int(a[10 * s:190 * s, 10 * s:20 * s].min()), 255)


class HelpIcon(unittest.TestCase):
    def test_plain_shapes_in_pixels(self):
        root = ET.parse(os.path.join(IMG, "Help.svg")).getroot()
        ns = "{http://www.w3.org/2000/svg}"
        self.assertEqual(root.tag, ns + "svg")
        self.assertEqual((root.get("width"), root.get("height")), ("20px", "20px"))
        self.assertEqual(root.get("viewBox"), "0 0 20 20")
        kinds = [el.tag[len(ns):] for el in root.iter() if el is not root]
        self.assertTrue(kinds)
        self.assertTrue(set(kinds) <= {"circle", "path"}, kinds)
        self.assertIn("path", kinds)
        for el in root.iter():
            self.assertNotIn("style", el.attrib)
            self.assertNotIn("class", el.attrib)


class Regenerate(unittest.TestCase):
    def test_generator_redraws_the_committed_files(self):
        import generate
        with tempfile.TemporaryDirectory() as tmp:
            generate.generate(tmp)
            names = [scaled(n, s) for n in SIZES for s in (1, 2, 3)] + ["Help.svg"]
            self.assertEqual(sorted(os.listdir(tmp)), sorted(names))
            for name in names:
                with self.subTest(name=name):
                    new, old = os.path.join(tmp, name), os.path.join(IMG, name)
                    if name.endswith(".svg"):
                        self.assertEqual(open(new).read(), open(old).read())
                        continue
                    a, b = pixels(new), pixels(old)
                    self.assertEqual(a.shape, b.shape)
                    d = np.abs(a - b)
                    # identical on the machine that drew them; a different font
                    # rasteriser or JPEG library may move a few values slightly
                    self.assertLessEqual(int(d.max()), 24)
                    self.assertLess(float(d.mean()), 0.05)


if __name__ == "__main__":
    unittest.main(verbosity=2)
