"""The keycap shared by the keyboard pictures and the function picker's item
strip: a skirt with a 1-pixel rim, a lighter face inset in it with a faint top
highlight, and the box the legend is fitted into."""

from svgkit import paint


class CapStyle:
    """The cap geometry of the manifest's [keyboard] table and the colours of
    one frame of the `keycap` look."""

    def __init__(self, keyboard, look, frame=0):
        self.radius = keyboard["radius"]
        self.face_inset = keyboard["face_inset"]
        self.legend_pad = keyboard["legend_pad"]
        self.face = look["fill"][frame]
        self.skirt = look["skirt"][frame]
        self.rim = look["line"][frame]
        self.legend = look["glyph"][frame]


def face_rect(x, y, w, h, style):
    left, top, right, bottom = style.face_inset
    return x + left, y + top, w - left - right, h - top - bottom


def legend_box(x, y, w, h, style):
    fx, fy, fw, fh = face_rect(x, y, w, h, style)
    pad = style.legend_pad
    return fx + pad, fy + pad, fw - 2 * pad, fh - 2 * pad


def cap_svg(x, y, w, h, style, gid):
    """(defs, body) of a cap filling the rectangle (x, y, w, h)."""
    defs, face_fill = paint(style.face, gid)
    fx, fy, fw, fh = face_rect(x, y, w, h, style)
    face_radius = max(style.radius - 1, 1)
    body = (
        f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" rx="{style.radius}" '
        f'fill="{style.skirt}" stroke="{style.rim}" stroke-width="1"/>'
        f'<rect x="{fx}" y="{fy}" width="{fw}" height="{fh}" rx="{face_radius}" fill="{face_fill}"/>'
        f'<rect x="{fx + 1}" y="{fy}" width="{fw - 2}" height="1" rx="0.5" fill="#FFFFFF" fill-opacity="0.08"/>'
    )
    return defs, body
