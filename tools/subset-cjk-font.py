#!/usr/bin/python3
"""Cuts Debian's Noto Sans CJK SC Bold down to the characters of the string
tables (assets/strings/*.json) plus printable ASCII, as a TrueType font the
text renderer can read (quadratic outlines in a glyf table).

Run it after adding or changing a Chinese text:
    tools/subset-cjk-font.sh
It needs fonts-noto-cjk and python3-fonttools (Debian packages). The output,
assets/fonts/NotoSansCJKsc-Bold-subset.ttf, is committed; the tests check that
it covers every character of every table.
"""
import json
import pathlib
import sys

from fontTools import subset
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, newTable

SOURCE = pathlib.Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc")
FACE = "Noto Sans CJK SC Bold"
ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "assets" / "fonts" / "NotoSansCJKsc-Bold-subset.ttf"
# Curve fitting tolerance, in font units (the em is 1000): a quarter of a pixel at
# the bake size, and fewer curves make the distance fields quicker to render.
MAX_ERROR = 4.0


def table_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for table in sorted((ROOT / "assets" / "strings").glob("*.json")):
        for text in json.loads(table.read_text(encoding="utf-8")).values():
            chars.update(c for c in text if c not in "\n\t")
    return chars


def open_face():
    if not SOURCE.exists():
        sys.exit(f"{SOURCE} is missing: apt-get install fonts-noto-cjk")
    for font in TTCollection(str(SOURCE)).fonts:
        if font["name"].getDebugName(4) == FACE:
            return font
    sys.exit(f"{SOURCE} has no face named {FACE!r}")


def cff_to_glyf(font):
    """Replaces the cubic CFF outlines by quadratic TrueType ones."""
    glyph_set = font.getGlyphSet()
    order = font.getGlyphOrder()
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, MAX_ERROR, reverse_direction=True))
        glyphs[name] = pen.glyph()
    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    font["head"].glyphDataFormat = 0
    font["head"].indexToLocFormat = 0
    font["post"].formatType = 3.0  # no glyph names: smaller
    font.sfntVersion = "\x00\x01\x00\x00"


def main():
    chars = table_characters()
    font = open_face()
    cmap = font.getBestCmap()
    missing = sorted(c for c in chars if ord(c) not in cmap and not (0x2190 <= ord(c) <= 0x27BF))
    options = subset.Options()
    options.layout_features = []  # the renderer shapes nothing
    options.hinting = False
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    cff_to_glyf(font)
    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    # The source's own date, not today's: the same tables give the same bytes.
    font.recalcTimestamp = False
    font.save(str(OUTPUT))
    print(f"{OUTPUT.relative_to(ROOT)}: {len(chars)} characters, {OUTPUT.stat().st_size} bytes")
    if missing:
        print("not in the CJK font (the Latin font must have them): " + "".join(missing))


if __name__ == "__main__":
    main()
