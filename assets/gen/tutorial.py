"""The tutorial missions' art: the six mission pictures of the missions screen, and the
pointer arrow and pulsing highlight the missions point with."""
import figures
from svg import PAL, doc, group, path, circle, rect, poly, lin_grad, rad_grad

W, H = 376, 316  # the picture's place inside a mission button's frame

# Each mission: its sky and ground, the heroes on stage and a few props.
SCENES = {
    1: {"sky": ("#7fb6e8", "#d8ecf8"), "ground": ("#6faa4a", "#3d6e2a"), "heroes": ["warrior", "paladin"], "prop": "fields"},
    2: {"sky": ("#5d5a7a", "#b9a98f"), "ground": ("#7b7f5a", "#45492f"), "heroes": ["sorceress", "skeletonWarrior"],
        "prop": "ruins"},
    3: {"sky": ("#2a0f12", "#7a2414"), "ground": ("#3a2320", "#1a0d0b"), "heroes": ["summoner"], "prop": "lava"},
    4: {"sky": ("#1d1b2e", "#3b3656"), "ground": ("#4a4458", "#27222f"), "heroes": ["wizard"], "prop": "scrolls"},
    5: {"sky": ("#1e2530", "#43505f"), "ground": ("#5a5550", "#2e2a27"), "heroes": ["sorceress", "fighterMage"],
        "prop": "cavern"},
    6: {"sky": ("#a9d4ee", "#eef8ff"), "ground": ("#dfeef6", "#9fbfd3"), "heroes": ["psionist"], "prop": "ice"},
}


def inner(svg_text):
    """The body of a whole SVG document, to place inside another."""
    return svg_text.split(">", 1)[1].rsplit("</svg>", 1)[0]


def prop(kind):
    if kind == "fields":
        rows = "".join(path("M0 %d Q94 %d 188 %d T376 %d" % (200 + 22 * i, 190 + 22 * i, 200 + 22 * i, 200 + 22 * i),
                            stroke="#4f8a35", sw=3) for i in range(5))
        return rows + circle(320, 60, 26, PAL["flameLight"], stroke="none")
    if kind == "ruins":
        cols = "".join(rect(30 + 70 * i, 120 - 10 * (i % 2), 26, 110 + 10 * (i % 2), PAL["stone"], sw=2) for i in range(5))
        return cols + rect(20, 110, 160, 14, PAL["stoneDark"], sw=2) + path("M300 40 l12 -20 l12 20 z", fill=PAL["bone"])
    if kind == "lava":
        pools = "".join(path("M%d 250 q40 -18 80 0 q-40 18 -80 0 z" % x, fill=PAL["lava"], stroke=PAL["flameLight"], sw=2)
                        for x in (10, 150, 280))
        return pools + poly([(0, 170), (60, 90), (120, 170)], PAL["stoneDark"]) + poly([(250, 170), (320, 70), (376, 170)],
                                                                                      PAL["stoneDark"])
    if kind == "scrolls":
        shelves = "".join(rect(20, 60 + 50 * i, 336, 8, PAL["wood"], sw=1.5) for i in range(4))
        scrolls = "".join(rect(30 + 28 * j, 40 + 50 * i, 18, 20, PAL["parchment"], sw=1) for i in range(4) for j in range(11))
        return scrolls + shelves
    if kind == "cavern":
        return (path("M0 0 L0 120 Q60 60 120 110 Q188 20 256 110 Q316 60 376 120 L376 0 Z", fill="#2a2622") +
                "".join(rect(40 + 60 * i, 230, 50, 50, "none", stroke=PAL["stone"], sw=1.5) for i in range(5)))
    return "".join(poly([(x, 230), (x + 30, 120), (x + 60, 230)], "#f4fbff", stroke=PAL["iceDark"], sw=2)
                   for x in (10, 90, 250, 310)) + circle(188, 90, 40, "url(#aura)", stroke="none")


def hero(art):
    """A standing hero seen from the front, in the figure's own colours, feet at the origin."""
    look = figures.LOOKS[art]
    b, t = look["body"], look["trim"]
    shadow = '<ellipse cx="0" cy="0" rx="34" ry="8" fill="#000000" opacity="0.35"/>'
    cloak = path("M-28 0 L-22 -70 Q0 -84 22 -70 L28 0 Z", fill=b)
    belt = rect(-22, -40, 44, 7, t, sw=1.5)
    arms = path("M-22 -66 L-36 -30 M22 -66 L36 -30", stroke=b, sw=9) + path("M-22 -66 L-36 -30 M22 -66 L36 -30", sw=1.5)
    head = circle(0, -92, 17, PAL["bone"] if look["head"] == "skull" else PAL["skin"])
    helm = path("M-18 -96 Q0 -122 18 -96 Z", fill=PAL["steel"])
    top = {"helm": helm, "greathelm": helm, "skull": "",
           "hat": poly([(-22, -100), (22, -100), (4, -140)], "#3a4fa0"),
           "hood": path("M-20 -88 Q-22 -118 0 -116 Q22 -118 20 -88 Q12 -104 0 -104 Q-12 -104 -20 -88 Z", fill=t)}
    hair = top.get(look["head"], path("M-17 -98 Q0 -118 17 -98 Q8 -106 0 -106 Q-8 -106 -17 -98 Z", fill=look.get("hair", t)))
    staff = path("M40 -120 L40 0", stroke=PAL["wood"], sw=5) + circle(40, -124, 7, t)
    return shadow + staff + cloak + arms + belt + head + hair


def mission_picture(n):
    s = SCENES[n]
    defs = lin_grad("sky", *s["sky"]) + lin_grad("ground", *s["ground"]) + rad_grad("aura", PAL["arcaneLight"], PAL["arcane"], 0.8, 0)
    body = rect(0, 0, W, 180, "url(#sky)", stroke="none") + rect(0, 170, W, 146, "url(#ground)", stroke="none")
    body += prop(s["prop"])
    heroes = s["heroes"]
    step = W / (len(heroes) + 1)
    for i, art in enumerate(heroes):
        body += group(hero(art), transform="translate(%.1f 262)" % (step * (i + 1)))
    body += rect(1, 1, W - 2, H - 2, "none", stroke=PAL["goldDark"], sw=2)
    return doc(W, H, body, defs=defs)


def mission_pictures():
    return {"tutorial%d_BD" % n: ("svg", mission_picture(n)) for n in SCENES}


def pointer_art():
    out = {}
    # The tip lies at the clip's origin and the body along the positive x axis.
    arrow = poly([(2, 20), (24, 4), (24, 13), (62, 13), (62, 27), (24, 27), (24, 36)], PAL["gold"], sw=2.5)
    arrow += path("M8 20 L24 9 M24 20 L60 20", stroke=PAL["flameLight"], sw=2)
    out["VX_PointerArrow.art"] = ("svg", doc(64, 40, arrow))
    out["VX_PointerArrow"] = ("clip", {"frames": 20, "parts": [
        {"name": "art", "symbol": "VX_PointerArrow.art", "ox": 2, "oy": 20,
         "keys": [{"f": 1, "x": 0, "y": 0}, {"f": 10, "x": 10, "y": 0}, {"f": 20, "x": 0, "y": 0}]}]})
    glow = rect(2, 2, 60, 60, "none", stroke=PAL["flameLight"], sw=4, rx=6) + rect(6, 6, 52, 52, PAL["gold"], stroke="none",
                                                                                rx=4, opacity=0.25)
    out["VX_SpaceHighlight.art"] = ("svg", doc(64, 64, glow))
    out["VX_SpaceHighlight"] = ("clip", {"frames": 30, "width": 64, "height": 64, "parts": [
        {"name": "art", "symbol": "VX_SpaceHighlight.art",
         "keys": [{"f": 1, "a": 0.4}, {"f": 15, "a": 1}, {"f": 30, "a": 0.4}]}]})
    return out


MODE = 220  # the picture's place inside a single-player menu's picture button (square)


def sword(angle):
    """A sword along the negative y axis, hilt at the origin, turned by angle degrees."""
    blade = poly([(-5, -8), (5, -8), (4, -96), (0, -108), (-4, -96)], PAL["steel"], sw=1.5)
    ridge = path("M0 -12 L0 -100", stroke=PAL["steelDark"], sw=1.2)
    guard = rect(-20, -10, 40, 8, PAL["gold"], sw=1.5, rx=3)
    grip = rect(-4, -2, 8, 24, PAL["leather"], sw=1.5)
    pommel = circle(0, 26, 6, PAL["gold"], sw=1.5)
    return group(blade + ridge + guard + grip + pommel, transform="rotate(%d)" % angle)


def mode_picture(kind):
    s = MODE
    if kind == "tutorial":
        # A master and a pupil before an open book of lessons, under a warm sky.
        defs = lin_grad("msky", "#7fb6e8", "#f2e2b8") + lin_grad("mground", "#6faa4a", "#3d6e2a")
        body = rect(0, 0, s, 130, "url(#msky)", stroke="none") + rect(0, 124, s, 96, "url(#mground)", stroke="none")
        body += circle(178, 40, 18, PAL["flameLight"], stroke="none")
        book = path("M60 186 Q85 172 110 186 L110 214 Q85 200 60 214 Z", fill=PAL["parchment"], sw=1.8)
        book += path("M110 186 Q135 172 160 186 L160 214 Q135 200 110 214 Z", fill=PAL["parchment"], sw=1.8)
        book += "".join(path("M%d %d l36 -7" % (66 + 50 * j, 192 + 6 * i), stroke=PAL["stoneDark"], sw=1)
                        for j in range(2) for i in range(3))
        body += group(hero("warrior"), transform="translate(62 170)") + group(hero("paladin"),
                                                                             transform="translate(158 176) scale(0.8)")
        body += book
    elif kind == "quick":
        # Two crossed swords over a flash: a battle at once.
        defs = rad_grad("flash", PAL["flameLight"], PAL["flame"], 1.0, 0.0) + lin_grad("msky", "#3a2230", "#b8323a")
        body = rect(0, 0, s, s, "url(#msky)", stroke="none")
        body += circle(110, 104, 92, "url(#flash)", stroke="none")
        rays = "".join(group(poly([(-6, -40), (6, -40), (0, -100)], PAL["flameLight"], stroke="none", opacity=0.7),
                             transform="translate(110 104) rotate(%d)" % (45 * i)) for i in range(8))
        body += rays
        body += group(sword(-40) + sword(40), transform="translate(110 150)")
    else:
        # A board seen from above with the pieces set out, and the gear of the options.
        defs = lin_grad("mtable", "#4a3a2a", "#2a2018")
        body = rect(0, 0, s, s, "url(#mtable)", stroke="none")
        cell = 24
        top = 34
        for y in range(6):
            for x in range(7):
                shade = "#7b7f5a" if (x + y) % 2 == 0 else "#5f6446"
                body += rect(26 + cell * x, top + cell * y, cell, cell, shade, stroke="#3a3c2a", sw=1)
        for (x, y, colour) in ((1, 1, PAL["blood"]), (2, 1, PAL["blood"]), (4, 4, PAL["iceDark"]), (5, 4, PAL["iceDark"]),
                               (3, 2, PAL["stoneDark"]), (3, 3, PAL["stoneDark"])):
            if colour == PAL["stoneDark"]:
                body += rect(26 + cell * x + 2, top + cell * y + 2, cell - 4, cell - 4, colour, sw=1.2)
            else:
                body += circle(26 + cell * x + cell / 2, top + cell * y + cell / 2, 8, colour, sw=1.5)
        teeth = "".join(group(rect(-5, -30, 10, 12, PAL["gold"], sw=1.2), transform="rotate(%d)" % (45 * i))
                        for i in range(8))
        gear = teeth + circle(0, 0, 22, PAL["gold"], sw=1.5) + circle(0, 0, 8, "#2a2018", sw=1.5)
        body += group(gear, transform="translate(176 176)")
    body += rect(1, 1, s - 2, s - 2, "none", stroke=PAL["goldDark"], sw=2)
    return doc(s, s, body, defs=defs)


def mode_pictures():
    """The pictures of the single-player menu's three ways to play."""
    return {"%sMode_BD" % name: ("svg", mode_picture(kind))
            for name, kind in (("tutorial", "tutorial"), ("quickBattle", "quick"), ("customBattle", "custom"))}
