"""Small SVG writing helpers and the shared look of Vexmoor's art."""

# One palette for the whole game: warm parchment lights, deep ink outlines.
INK = "#1b1624"
PAL = {
    "ink": INK, "shadow": "#2a2233", "parchment": "#e8d9b5", "bone": "#e6e0cc",
    "steel": "#9aa7b4", "steelDark": "#5d6874", "gold": "#d9a441", "goldDark": "#9a6b1f",
    "blood": "#b8323a", "flame": "#f07a2a", "flameLight": "#ffc14d", "ice": "#8fdcf5",
    "iceDark": "#3f8fc0", "arcane": "#8b5cd6", "arcaneLight": "#c9a8ff", "nature": "#5fae4a",
    "natureDark": "#2f6b2a", "leather": "#8a5a35", "wood": "#7a5230", "skin": "#e0b08a",
    "skinDark": "#b07850", "cloth": "#4a5a8a", "white": "#ffffff", "stone": "#8c8577",
    "stoneDark": "#58524a", "water": "#3aa0e0", "waterLight": "#9fe3ff", "lava": "#ff5a1f",
    "green": "#3fd16a", "slate": "#3b4658", "slateLight": "#6b7a92", "teal": "#3fc1b0",
}
OUTLINE = 2.0  # the one outline width at authored size


def fmt(v):
    """Numbers written short and always the same way (deterministic output)."""
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), fmt(v)))
    return " ".join(out)


def doc(width, height, body, view=None, defs=""):
    vb = view or "0 0 %s %s" % (fmt(width), fmt(height))
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">%s%s</svg>'
            % (fmt(width), fmt(height), vb, d, body))


def path(d, fill="none", stroke=INK, sw=OUTLINE, **kw):
    return "<path %s/>" % attrs(d=d, fill=fill, stroke=stroke, stroke_width=sw if stroke != "none" else None,
                                stroke_linejoin="round", stroke_linecap="round", **kw)


def circle(cx, cy, r, fill, stroke=INK, sw=OUTLINE, **kw):
    return "<circle %s/>" % attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke,
                                  stroke_width=sw if stroke != "none" else None, **kw)


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=OUTLINE, **kw):
    return "<ellipse %s/>" % attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke,
                                   stroke_width=sw if stroke != "none" else None, **kw)


def rect(x, y, w, h, fill, stroke=INK, sw=OUTLINE, rx=0, **kw):
    return "<rect %s/>" % attrs(x=x, y=y, width=w, height=h, rx=rx or None, fill=fill, stroke=stroke,
                                stroke_width=sw if stroke != "none" else None, **kw)


def poly(points, fill, stroke=INK, sw=OUTLINE, **kw):
    pts = " ".join("%s,%s" % (fmt(float(x)), fmt(float(y))) for x, y in points)
    return "<polygon %s/>" % attrs(points=pts, fill=fill, stroke=stroke,
                                   stroke_width=sw if stroke != "none" else None, stroke_linejoin="round", **kw)


def group(body, transform=None, **kw):
    return "<g %s>%s</g>" % (attrs(transform=transform, **kw), body)


def lin_grad(gid, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, top, bottom))


def rad_grad(gid, inner, outer, inner_op=1.0, outer_op=0.0):
    return ('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%s"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="%s"/></radialGradient>'
            % (gid, inner, fmt(inner_op), outer, fmt(outer_op)))


def text(x, y, s, size, fill, weight="bold", anchor="middle"):
    return ('<text x="%s" y="%s" font-family="DejaVu Sans" font-size="%s" font-weight="%s" fill="%s" '
            'text-anchor="%s" stroke="%s" stroke-width="1">%s</text>'
            % (fmt(x), fmt(y), fmt(size), weight, fill, anchor, INK, s))


class Rng:
    """A tiny deterministic generator (the art must come out byte-identical every build)."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x & 0xFFFFFFFF
        return self.state / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def choice(self, items):
        return items[int(self.next() * len(items)) % len(items)]


def seed_of(name):
    h = 2166136261
    for c in name.encode():
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return h
