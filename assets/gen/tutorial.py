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
