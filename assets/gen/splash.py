"""The splash and title art: stage background, product and maker logos, the loading bar
and the title screen's flickering torch flame. The splash pieces are shown before any
bundle is loaded, so they are written into a generated header; the flames go into the
menus bundle."""
from svg import PAL, INK, Rng, circle, doc, group, lin_grad, path, poly, rad_grad, rect, text


def background():
    """800 x 480: dark stone with a warm glow from below and faint flagstone seams."""
    rng = Rng(7)
    defs = lin_grad("sky", "#191423", "#2b2030") + rad_grad("glow", "#f07a2a", "#f07a2a", 0.35, 0.0)
    body = rect(0, 0, 800, 480, "url(#sky)", stroke="none")
    seams = ""
    for row in range(6):
        y = 300 + row * 32
        seams += path("M0 %d L800 %d" % (y, y), stroke="#3a2e3c", sw=1.5)
        off = int(rng.uniform(0, 60))
        for x in range(off, 800, 90):
            seams += path("M%d %d L%d %d" % (x, y, x + 6, y + 32), stroke="#3a2e3c", sw=1.5)
    body += seams + '<ellipse cx="400" cy="520" rx="520" ry="260" fill="url(#glow)"/>'
    return doc(800, 480, body, defs=defs)


def vexmoor_logo():
    """405 x 105: the name in gold over a crossed-blade emblem."""
    defs = lin_grad("gold", PAL["flameLight"], PAL["goldDark"])
    body = group(poly([(0, -38), (12, 0), (0, 38), (-12, 0)], PAL["arcane"]) +
                 path("M-30 30 L30 -30 M-30 -30 L30 30", stroke=PAL["steel"], sw=6), transform="translate(52 52)")
    body += ('<text x="250" y="74" font-family="DejaVu Serif" font-size="52" font-weight="bold" fill="url(#gold)" '
             'text-anchor="middle" stroke="%s" stroke-width="2.5" letter-spacing="2">VEXMOOR</text>' % INK)
    return doc(405, 105, body, defs=defs)


def quillstone_logo():
    """300 x 118: the maker's quill over a rune stone."""
    body = poly([(30, 100), (60, 28), (108, 20), (124, 96)], PAL["stone"])
    body += path("M78 14 Q98 50 70 96", stroke=PAL["parchment"], sw=5)
    body += path("M70 96 L66 108", stroke=INK, sw=3)
    body += text(208, 60, "QUILLSTONE", 22, PAL["parchment"])
    body += text(208, 88, "GAMES", 16, PAL["gold"])
    return doc(300, 118, body)


def progress_frame():
    """400 x 24: the bar's frame; the fill is drawn in code as one of 100 steps."""
    return doc(400, 24, rect(1, 1, 398, 22, "#120e18", stroke=PAL["gold"], sw=2, rx=6))


def progress_fill():
    """396 x 20: the full bar; a step shows its left part."""
    defs = lin_grad("fill", PAL["flameLight"], PAL["flame"])
    return doc(396, 20, rect(0, 0, 396, 20, "url(#fill)", stroke="none", rx=5), defs=defs)


def flames():
    """Eight 40 x 60 frames of one torch flame, each a little taller or leaning."""
    out = {}
    for i in range(8):
        lean = [-4, -2, 0, 3, 5, 2, 0, -3][i]
        tall = [0, 4, 7, 3, -2, 2, 6, 1][i]
        top = 6 - tall
        outer = path("M20 58 C4 50 6 34 %d %d C%d %d 36 40 20 58 Z" % (20 + lean, top, 26 + lean, top + 14),
                     fill=PAL["flame"], stroke="none")
        inner = path("M20 56 C12 50 13 40 %d %d C%d %d 28 48 20 56 Z" % (20 + lean // 2, top + 18, 24 + lean // 2, top + 26),
                     fill=PAL["flameLight"], stroke="none")
        out["flame%d" % (i + 1)] = ("svg", doc(40, 60, outer + inner))
    return out


def icon():
    """128 x 128: the program's icon, the logo's emblem on a dark rounded square."""
    defs = lin_grad("bgi", "#3b2f4a", "#15111c")
    body = rect(4, 4, 120, 120, "url(#bgi)", stroke=PAL["gold"], sw=4, rx=24)
    body += group(poly([(0, -44), (14, 0), (0, 44), (-14, 0)], PAL["arcane"]) +
                  path("M-36 36 L36 -36 M-36 -36 L36 36", stroke=PAL["steel"], sw=8), transform="translate(64 64)")
    return doc(128, 128, body, defs=defs)


def splash_header():
    """The C++ header with the splash art as SVG texts."""
    parts = [("kBackgroundSvg", background()), ("kVexmoorLogoSvg", vexmoor_logo()),
             ("kQuillstoneLogoSvg", quillstone_logo()), ("kProgressFrameSvg", progress_frame()),
             ("kProgressFillSvg", progress_fill())]
    lines = ["// Written by assets/gen/build.py (splash.py); do not edit.", "#pragma once", "", "namespace vx {", ""]
    for name, svg in parts:
        lines.append('inline constexpr const char* %s = R"vxsvg(%s)vxsvg";' % (name, svg))
    lines += ["", "}  // namespace vx", ""]
    return "\n".join(lines)
