"""Key legends: the table of install/skins-src/key_legends.toml, legends
fitted to a cap with the text metrics the renderer draws with (Pango, as
rsvg-convert uses it), and the table written as C++ for the function picker."""

import math
import tomllib
from dataclasses import dataclass

import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

FONT_FAMILY = "Liberation Sans"
# The picker draws a glyph legend from this image, rendered from the glyph.
GLYPH_ICON = "icon/key_{glyph}.png"


class LegendError(Exception):
    pass


@dataclass(frozen=True)
class Legend:
    text: str
    glyph: str = ""
    accent: bool = False


def load_table(path):
    """{HID usage id: Legend} of the legend table."""
    try:
        with open(path, "rb") as f:
            rows = tomllib.load(f).get("legends", [])
    except (OSError, tomllib.TOMLDecodeError) as error:
        raise LegendError(f"{path}: cannot read the legend table: {error}") from error
    table = {}
    for row in rows:
        code, text = row.get("code"), row.get("legend", "")
        if not isinstance(code, int) or not 0 < code < 256 or not text or "\n" in text:
            raise LegendError(f"{path}: {row} needs a code from 1 to 255 and a one-line legend")
        if code in table:
            raise LegendError(f"{path}: code 0x{code:02X} is listed twice")
        table[code] = Legend(text, row.get("glyph", ""), bool(row.get("accent", False)))
    return table


def legend_for(table, code, name):
    """The table's legend of a key, or its own name when the table has none."""
    return table.get(code) or Legend(name)


def glyph_names(table):
    return sorted({legend.glyph for legend in table.values() if legend.glyph})


class Measure:
    """Logical text extents in pixels, unhinted and with fractional glyph
    positions, as rsvg-convert lays text out."""

    def __init__(self):
        context = PangoCairo.FontMap.new().create_context()
        context.set_round_glyph_positions(False)
        self._layout = Pango.Layout.new(context)

    def extents(self, text, px):
        """(width, height, baseline below the top) of the text at px pixels."""
        font = Pango.FontDescription.new()
        font.set_family(FONT_FAMILY)
        font.set_absolute_size(px * Pango.SCALE)
        self._layout.set_font_description(font)
        self._layout.set_text(text, -1)
        _, logical = self._layout.get_extents()
        return (
            logical.width / Pango.SCALE,
            logical.height / Pango.SCALE,
            self._layout.get_baseline() / Pango.SCALE,
        )


@dataclass(frozen=True)
class Fit:
    px: int
    width: float
    height: float
    baseline: float
    fits: bool


def fit(measure, text, box_w, box_h, legend_px):
    """The largest whole-pixel size, from the legend's upper bound down to the
    lower bound, at which the text fits the box (whole pixels, as the picker
    draws, so a legend gets one size in both); the lower bound with `fits`
    false when none does."""
    single, longer, smallest = legend_px
    px = single if len(text) == 1 else longer
    while True:
        width, height, baseline = measure.extents(text, px)
        fits = width <= box_w and height <= box_h
        if fits or px - 1 < smallest:
            return Fit(px, width, height, baseline, fits)
        px -= 1


def _cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def cpp_table(table, keyboard):
    """The C++ include that the picker's legend lookup is built from."""
    pad = keyboard["legend_pad"]
    left, top, right, bottom = (math.ceil(inset + pad) for inset in keyboard["face_inset"])
    smallest = math.ceil(keyboard["legend_px"][2])
    lines = [
        "// Written by tools/skin/skin.py legends from install/skins-src/key_legends.toml",
        "// and the cap geometry of install/skins-src/theme1.toml; edit those instead.",
        f"constexpr int kLegendMinPx = {smallest};",
        f"constexpr CRect kLegendInsets({left}, {top}, {right}, {bottom});",
        "constexpr KeyLegend kKeyLegends[] = {",
    ]
    for code in sorted(table):
        legend = table[code]
        icon = GLYPH_ICON.format(glyph=legend.glyph) if legend.glyph else ""
        lines.append(f"    {{0x{code:02X}, {_cpp_string(legend.text)}, {_cpp_string(icon)}}},")
    lines.append("};")
    return "\n".join(lines) + "\n"
