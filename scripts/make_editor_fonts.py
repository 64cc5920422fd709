#!/usr/bin/env python3
"""Writes the small helper fonts the card body field uses to draw its mark-up in place.

    make_editor_fonts.py OUTPUT_DIR

Every font has an em of 1000 units and draws nothing but what is listed:

  CardloomZero.ttf     every character of the BMP -> an empty glyph of advance 0, with no ascent
                       or descent: hidden emphasis marks and formula sources take no room and
                       stay invisible even when selected.
  CardloomBullet.ttf   "*" -> a round bullet: the "*" of a bullet mark drawn as "•".
  CardloomAscent.ttf   every character -> empty, advance 0, ascent 1 em: at pixel size N it makes
                       its line at least N pixels tall above the baseline (a formula's ascent).
  CardloomDescent.ttf  the same with a descent of 1 em (a formula's descent).
"""
import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

EM = 1000
BMP = [c for c in range(0x20, 0x10000) if not 0xD800 <= c <= 0xDFFF]


def empty_glyph():
    return TTGlyphPen(None).glyph()


def disc_glyph(cx, cy, r, steps=24):
    pen = TTGlyphPen(None)
    points = [(round(cx + r * math.cos(2 * math.pi * i / steps)),
               round(cy + r * math.sin(2 * math.pi * i / steps))) for i in range(steps)]
    # Clockwise outer contour, as TrueType expects.
    points.reverse()
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()
    return pen.glyph()


def build(path, family, glyphs, advances, mapping, ascent, descent, whole_bmp):
    order = [".notdef"] + [name for name in glyphs if name != ".notdef"]
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(mapping if not whole_bmp else {0x20: order[1]})
    fb.setupGlyf({name: glyphs.get(name, empty_glyph()) for name in order})
    # .notdef keeps an advance so the average width is defined; it is never mapped.
    fb.setupHorizontalMetrics({name: (advances.get(name, 500 if name == ".notdef" else 0), 0)
                               for name in order})
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                usWinAscent=ascent, usWinDescent=descent, sxHeight=0, sCapHeight=0,
                ulUnicodeRange1=0xFFFFFFFF if whole_bmp else 1,
                ulUnicodeRange2=0xFFFFFFFF if whole_bmp else 0,
                ulUnicodeRange3=0xFFFFFFFF if whole_bmp else 0,
                ulUnicodeRange4=0x7FFFFFF if whole_bmp else 0,
                ulCodePageRange1=0xFFFFFFFF if whole_bmp else 1)
    fb.setupPost()
    if whole_bmp:
        # One format 13 group: every character shows the same glyph.
        glyph = order[1]
        table = CmapSubtable.newSubtable(13)
        table.platformID, table.platEncID, table.language = 3, 10, 0
        table.cmap = {c: glyph for c in BMP}
        small = CmapSubtable.newSubtable(4)
        small.platformID, small.platEncID, small.language = 3, 1, 0
        small.cmap = {c: glyph for c in range(0x20, 0x7F)}
        fb.font["cmap"].tables = [small, table]
    fb.font.save(path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    build(os.path.join(out, "CardloomZero.ttf"), "Cardloom Zero", {"zero": empty_glyph()}, {},
          {}, 0, 0, True)
    build(os.path.join(out, "CardloomAscent.ttf"), "Cardloom Ascent", {"up": empty_glyph()}, {},
          {}, EM, 0, True)
    build(os.path.join(out, "CardloomDescent.ttf"), "Cardloom Descent",
          {"down": empty_glyph()}, {}, {}, 0, EM, True)
    # A bullet the size of a text bullet: a disc of radius 0.14 em around the middle of the
    # x-height.
    build(os.path.join(out, "CardloomBullet.ttf"), "Cardloom Bullet",
          {"bullet": disc_glyph(260, 270, 140)}, {"bullet": 500}, {0x2A: "bullet"}, 700, 200,
          False)


if __name__ == "__main__":
    main()
