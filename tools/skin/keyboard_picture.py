"""Keyboard pictures drawn from a layout file: the chassis, then one keycap per
key rectangle with its legend. The keyboard control outlines each key
rectangle with its lighting colour, so every cap stays inside its rectangle
and the outline shows in the gap around it. Legends come from the shared
legend table and are fitted with the renderer's own text metrics."""

import xml.etree.ElementTree as ET
from dataclasses import dataclass

from keycap import CapStyle, cap_svg, legend_box
from legends import Fit, fit, legend_for
from svgkit import document, text, vertical_gradient


class LayoutError(Exception):
    pass


@dataclass(frozen=True)
class Key:
    name: str
    code: int
    x: int
    y: int
    w: int
    h: int


def read_layout(path):
    """(image name, width, height, keys) of a layout file; key rectangles are
    relative to the picture."""
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as error:
        raise LayoutError(f"{path}: cannot read the layout file: {error}") from error
    board = root.find("Keyboard")
    if root.tag != "device.info" or board is None:
        raise LayoutError(f"{path}: no device.info/Keyboard element")
    image = board.get("image", "")
    try:
        width, height = int(board.get("width", "")), int(board.get("height", ""))
    except ValueError as error:
        raise LayoutError(f"{path}: Keyboard width and height must be whole numbers") from error
    if not image or width <= 0 or height <= 0:
        raise LayoutError(f"{path}: Keyboard needs an image name and a positive width and height")
    keys = []
    for key in board.findall("KeyItems/key"):
        name = key.get("name", "")
        try:
            x, y, w, h = (int(p) for p in key.get("rect", "").split("#"))
        except ValueError as error:
            raise LayoutError(f'{path}: key "{name}" has a rect that is not x#y#w#h') from error
        try:
            code = int(key.get("code", ""), 16)
        except ValueError as error:
            raise LayoutError(f'{path}: key "{name}" has a code that is not hexadecimal') from error
        keys.append(Key(name, code, x, y, w, h))
    return image, width, height, keys


@dataclass(frozen=True)
class PlacedLegend:
    """A key's legend as the picture draws it: the text, or the glyph drawn in
    its place, its box inside the cap face, and how it was fitted there."""

    key: Key
    text: str
    glyph: str
    accent: bool
    box: tuple
    fit: Fit


def _cap_rect(key, inset):
    return key.x + inset, key.y + inset, key.w - 2 * inset, key.h - 2 * inset


def _drawn(cap_rect):
    """Whether a cap is large enough to be drawn at all."""
    return cap_rect[2] > 4 and cap_rect[3] > 6


def place_legends(keys, table, keyboard, cap, measure):
    """Every key's legend placed on its cap; a glyph has the glyph's size and
    fits when the glyph does."""
    placed = []
    for key in keys:
        legend = legend_for(table, key.code, key.name)
        cap_rect = _cap_rect(key, keyboard["inset"])
        if not legend.text or not _drawn(cap_rect):
            continue
        box = legend_box(*cap_rect, cap)
        if legend.glyph:
            size = keyboard["glyph_px"]
            result = Fit(size, size, size, 0, size <= box[2] and size <= box[3])
        else:
            result = fit(measure, legend.text, box[2], box[3], keyboard["legend_px"])
        placed.append(PlacedLegend(key, legend.text, legend.glyph, legend.accent, box, result))
    return placed


def _legend_svg(placed, colour, glyphs):
    x, y, w, h = placed.box
    cx, cy = x + w / 2, y + h / 2
    if placed.glyph:
        return glyphs.place(placed.glyph, cx, cy, placed.fit.px, colour)
    baseline = cy - placed.fit.height / 2 + placed.fit.baseline
    return text(cx, baseline, placed.fit.px, colour, placed.text)


def keyboard_svg(layout_path, keyboard, look, table, measure, glyphs):
    _, width, height, keys = read_layout(layout_path)
    cap = CapStyle(keyboard, look)
    chassis_fill, chassis_rim = keyboard["chassis"]
    cap_defs, _ = cap_svg(0, 0, 1, 1, cap, "capface")
    defs = [vertical_gradient("chassis", *chassis_fill), cap_defs]
    body = [
        f'<rect x="0.5" y="0.5" width="{width - 1}" height="{height - 1}" rx="14" '
        f'fill="url(#chassis)" stroke="{chassis_rim}" stroke-width="1"/>'
    ]
    if keys:
        left = min(k.x for k in keys) - 4
        top = min(k.y for k in keys) - 4
        right = max(k.x + k.w for k in keys) + 4
        bottom = max(k.y + k.h for k in keys) + 4
        body.append(
            f'<rect x="{left}" y="{top}" width="{right - left}" height="{bottom - top}" rx="8" '
            f'fill="{keyboard["well"]}" fill-opacity="0.55"/>'
        )
    for key in keys:
        cap_rect = _cap_rect(key, keyboard["inset"])
        if _drawn(cap_rect):
            body.append(cap_svg(*cap_rect, cap, "capface")[1])
    for placed in place_legends(keys, table, keyboard, cap, measure):
        colour = keyboard["legend_accent"] if placed.accent else cap.legend
        body.append(_legend_svg(placed, colour, glyphs))
    return document(width, height, "".join(body), "".join(defs))
