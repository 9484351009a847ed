"""Board art: the five tilesets with blends, walls and their edge pieces, zone markers, grid
lines, indicators; effect clips, marks, particles and projectiles; dice; HUD pieces."""
from svg import PAL, INK, doc, path, circle, ellipse, rect, poly, group, lin_grad, rad_grad, text, Rng, seed_of

# Tileset art name -> (ground, ground dark, detail, wall top, wall side, blend)
TILESETS = {
    "ash": ("#5b5550", "#3f3a36", "#7a726a", "#8a8276", "#4a443e", "fog"),       # Cavern
    "dungeon": ("#4a4e58", "#33363e", "#666b78", "#7b7f8a", "#3a3d46", "vignette"),
    "lava": ("#3a2a26", "#24171a", "#ff5a1f", "#5a4a44", "#2a1e1c", "glow"),
    "meadow": ("#6aa84f", "#4e8a3a", "#9fd06a", "#8a7a5a", "#5a4a32", None),
    "ice": ("#cfe8f2", "#a8d0e2", "#ffffff", "#e6f4fa", "#7fb0c8", None),
}
TILE_W, TILE_H = 1920, 1088


def tileset_svg(t):
    ground, dark, detail, _wt, _ws, _b = TILESETS[t]
    rng = Rng(seed_of(t))
    defs = lin_grad("gr", ground, dark)
    body = rect(0, 0, TILE_W, TILE_H, "url(#gr)", stroke="none")
    for _ in range(220):
        x, y = rng.uniform(0, TILE_W), rng.uniform(0, TILE_H)
        r = rng.uniform(8, 46)
        if t == "meadow":
            body += path("M%.0f %.0f l4 -14 l4 14 l4 -10 l2 10" % (x, y), stroke=detail, sw=3)
        elif t == "ice":
            body += path("M%.0f %.0f l%.0f %.0f" % (x, y, rng.uniform(-60, 60), rng.uniform(-30, 30)), stroke=detail, sw=2, opacity=0.6)
        elif t == "lava":
            body += ellipse(x, y, r * 1.6, r * 0.5, detail if rng.next() < 0.25 else dark, stroke="none", opacity=0.8)
        else:
            body += ellipse(x, y, r, r * 0.7, dark if rng.next() < 0.6 else detail, stroke="none", opacity=0.5)
    if t == "lava":
        for _ in range(14):
            x, y = rng.uniform(0, TILE_W), rng.uniform(0, TILE_H)
            body += path("M%.0f %.0f c60 30 120 -20 200 20 c60 30 90 80 160 60" % (x, y), stroke=PAL["lava"], sw=10, opacity=0.7)
    if t == "dungeon":
        for row in range(0, TILE_H, 64):
            off = 32 if (row // 64) % 2 else 0
            for col in range(-off, TILE_W, 96):
                body += rect(col + 2, row + 2, 92, 60, "none", stroke=dark, sw=3)
    return doc(TILE_W, TILE_H, body, defs=defs)


def blend_svg(t):
    kind = TILESETS[t][5]
    if kind == "glow":
        defs = rad_grad("b", "#ff7a30", "#ff3000", 0.0, 0.35)
    elif kind == "fog":
        defs = rad_grad("b", "#d0c8c0", "#b0a8a0", 0.0, 0.3)
    else:
        defs = rad_grad("b", "#000000", "#000000", 0.0, 0.55)
    return doc(800, 480, rect(0, 0, 800, 480, "url(#b)", stroke="none"), defs=defs)


def wall_svgs(t):
    _g, _d, _det, top, side, _b = TILESETS[t]
    rng = Rng(seed_of(t + "wall"))
    stones = ""
    for row in range(3):
        for col in range(3):
            x, y = 6 + col * 18 + rng.uniform(-2, 2), 6 + row * 18 + rng.uniform(-2, 2)
            stones += rect(x, y, 16, 16, top, rx=3, sw=1.5)
    base = doc(64, 64, rect(1, 1, 62, 62, side, rx=4, sw=2.5) + stones)
    # Edge pieces cover the outline toward a neighbouring wall so that joined walls read as one mass.
    return {
        t + "WallBlock": base,
        t + "WallBlockTop": doc(64, 64, rect(0, 0, 64, 8, side, stroke="none")),
        t + "WallBlockBottom": doc(64, 64, rect(0, 56, 64, 8, side, stroke="none")),
        t + "WallBlockLeft": doc(64, 64, rect(0, 0, 8, 64, side, stroke="none")),
        t + "WallBlockRight": doc(64, 64, rect(56, 0, 8, 64, side, stroke="none")),
    }


def svg(name, body, w=64, h=64, defs=""):
    return {name: ("svg", doc(w, h, body, defs=defs))}


def clip(name, frames, parts, scripts=None, **extra):
    d = {"frames": frames, "parts": parts}
    if scripts:
        d["scripts"] = scripts
    d.update(extra)
    return {name: ("clip", d)}


def part(name, symbol=None, keys=None, clip_name=None, ox=None, oy=None, **kw):
    p = {"name": name}
    if symbol:
        p["symbol"] = symbol
    if clip_name:
        p["clip"] = clip_name
    if ox is not None:
        p["ox"], p["oy"] = ox, oy
    p["keys"] = keys or [{"f": 1}]
    p.update(kw)
    return p


def text_part(name, x, y, w, h, size, color="#ffffff", value=""):
    return {"name": name, "text": value, "x": x, "y": y, "w": w, "h": h, "size": size, "color": color,
            "font": "DejaVu Sans Bold"}


def ring(color, r=26, sw=4):
    return circle(0, 0, r, "none", stroke=color, sw=sw)


def centred(name, body, size=96, defs=""):
    h = size // 2
    return {name: ("svg", doc(size, size, body, view="%d %d %d %d" % (-h, -h, size, size), defs=defs))}


def effect(name, frames, color, glyph_body):
    """A one-shot effect: a ring that grows and fades; it stops and leaves on its last frame."""
    out = centred(name + ".ring", ring(color, 22, 5) + ring("#ffffff", 14, 2))
    out.update(centred(name + ".glyph", glyph_body))
    mid = frames // 2
    out.update(clip(name, frames, [
        part("ring", name + ".ring", ox=48, oy=48, keys=[{"f": 1, "sx": 0.2, "sy": 0.2, "a": 1}, {"f": frames, "sx": 1.6, "sy": 1.6, "a": 0}]),
        part("glyph", name + ".glyph", ox=48, oy=48, keys=[{"f": 1, "sx": 0.5, "sy": 0.5, "a": 0}, {"f": mid, "sx": 1, "sy": 1, "a": 1},
                                                              {"f": frames, "sx": 1.2, "sy": 1.2, "a": 0, "y": -20}])],
        {str(frames): [["stop"], ["detach"]]}))
    return out


def lasting(name, frames, color, glyph_body):
    """An effect that stays on its square for as long as its spell lasts: placed at the square's
    top-left corner, it draws within the square, about its middle, and plays on in a loop."""
    out = centred(name + ".ring", ring(color, 26, 4) + ring("#ffffff", 20, 1.5), 64)
    out.update(centred(name + ".glyph", group(glyph_body, transform="scale(0.85)"), 64))
    mid = frames // 2
    at = {"x": 32, "y": 32}
    out.update(clip(name, frames, [
        part("ring", name + ".ring", ox=32, oy=32, keys=[dict(at, f=1, sx=1, sy=1, a=0.9), dict(at, f=mid, sx=0.92, sy=0.92, a=0.6),
                                                         dict(at, f=frames, sx=1, sy=1, a=0.9)]),
        part("glyph", name + ".glyph", ox=32, oy=32, keys=[dict(at, f=1, a=1), dict(at, f=mid, a=0.8), dict(at, f=frames, a=1)])]))
    return out


def particle(name, body, size=32):
    out = centred(name + ".art", body, size)
    out.update(clip(name, 1, [part("art", name + ".art", ox=size / 2, oy=size / 2)]))
    return out


def flame_body(outer, inner, s=1.0):
    return (path("M0 %.1f C-%.1f %.1f -%.1f -%.1f 0 -%.1f C%.1f -%.1f %.1f %.1f 0 %.1f Z"
                 % (10 * s, 10 * s, 4 * s, 5 * s, 2 * s, 14 * s, 5 * s, 2 * s, 10 * s, 4 * s, 10 * s), fill=outer, sw=1.2)
            + ellipse(0, 4 * s, 3 * s, 5 * s, inner, stroke="none"))


def spark(color):
    return poly([(0, -12), (3, -3), (12, 0), (3, 3), (0, 12), (-3, 3), (-12, 0), (-3, -3)], color, sw=1.2) + circle(0, 0, 3, "#ffffff", stroke="none")


def board_art():
    out = {}
    for t in TILESETS:
        out[t + "Tileset"] = ("svg", tileset_svg(t))
        if TILESETS[t][5] in ("fog", "vignette", "glow"):
            out[t + "Tileset_Blend"] = ("svg", blend_svg(t))
        for k, v in wall_svgs(t).items():
            out[k] = ("svg", v)
    lines = "".join(path("M%d 0 L%d 704" % (x * 64, x * 64), stroke="#000000", sw=1, opacity=0.25) for x in range(14))
    lines += "".join(path("M0 %d L832 %d" % (y * 64, y * 64), stroke="#000000", sw=1, opacity=0.25) for y in range(12))
    out["VX_GridLines.art"] = ("svg", doc(832, 704, lines))
    out.update(clip("VX_GridLines", 1, [part("lines", "VX_GridLines.art")], {"1": [["call", "disableInput"]]}))
    out.update(clip("VX_WallsLayer", 1, [{"name": "wallsLayer", "container": True}]))
    for zone, colour, mark in (("VX_Guard1Start", "#c8c8c8", "shield"), ("VX_MageStart", "#e0e0e0", "star"), ("VX_Guard2Start", "#c8c8c8", "shield")):
        glyph = (path("M32 18 L44 22 C44 34 40 40 32 46 C24 40 20 34 20 22 Z", fill="none", stroke="#ffffff", sw=2) if mark == "shield"
                 else poly([(32, 16), (36, 28), (48, 28), (38, 35), (42, 47), (32, 40), (22, 47), (26, 35), (16, 28), (28, 28)], "none", stroke="#ffffff", sw=2))
        out.update(svg(zone + ".colour", rect(3, 3, 58, 58, colour, rx=8, sw=2, opacity=0.55)))
        out.update(svg(zone + ".mark", glyph))
        out.update(clip(zone + ".zoneColor", 1, [part("face", zone + ".colour")]))
        out.update(clip(zone, 1, [part("zoneColor", clip_name=zone + ".zoneColor"), part("mark", zone + ".mark"),
                                  text_part("zoneNumber", 40, 40, 22, 22, 14)]))
    out.update(centred("VX_LOSMarker.art", circle(0, 0, 20, "none", stroke=PAL["ice"], sw=3) + path("M-26 0 L-14 0 M14 0 L26 0 M0 -26 L0 -14 M0 14 L0 26", stroke=PAL["ice"], sw=3), 64))
    out.update(clip("VX_LOSMarker", 30, [part("art", "VX_LOSMarker.art", ox=32, oy=32, x=32, y=32,
                                              keys=[{"f": 1, "x": 32, "y": 32, "sx": 1, "sy": 1}, {"f": 15, "x": 32, "y": 32, "sx": 1.15, "sy": 1.15}, {"f": 30, "x": 32, "y": 32, "sx": 1, "sy": 1}])]))
    out.update(svg("VX_SelectionIndicator.art", rect(3, 3, 58, 58, "none", stroke=PAL["gold"], sw=4, rx=6)))
    out.update(clip("VX_SelectionIndicator", 1, [part("art", "VX_SelectionIndicator.art")]))
    # The selection ring: white art that the unit tints through the part
    # selectionAnimation.color, whose glow pulses while the ring is shown.
    out.update(centred("VX_UnitSelectionIndicator.art", circle(0, 0, 28, "none", stroke="#ffffff", sw=4) + circle(0, 0, 24, "none", stroke="#ffffff", sw=1.5, opacity=0.6), 64))
    out.update(centred("VX_UnitSelectionIndicator.glow", circle(0, 0, 26, "none", stroke="#ffffff", sw=9, opacity=0.35), 64))
    # "color" plays the glow's pulse on its own timeline, so the tint its holder gives it stays.
    out.update(clip("VX_UnitSelectionIndicator.color", 40, [
        part("glow", "VX_UnitSelectionIndicator.glow", ox=32, oy=32, keys=[
            {"f": 1, "sx": 1, "sy": 1, "a": 0.9}, {"f": 20, "sx": 0.9, "sy": 0.9, "a": 0.25}, {"f": 40, "sx": 1, "sy": 1, "a": 0.9}]),
        part("art", "VX_UnitSelectionIndicator.art", ox=32, oy=32, keys=[{"f": 1, "a": 1}, {"f": 20, "a": 0.7}, {"f": 40, "a": 1}])]))
    out.update(clip("VX_UnitSelectionIndicator.selectionAnimation", 1, [part("color", clip_name="VX_UnitSelectionIndicator.color")]))
    out.update(clip("VX_UnitSelectionIndicator", 1, [part("selectionAnimation", clip_name="VX_UnitSelectionIndicator.selectionAnimation")]))
    # team marker: a small coloured disc under the figure
    out.update(svg("VX_UnitTeamMarker.tc", circle(27, 27, 24, "#e0e0e0", sw=2), 54, 54))
    out.update(clip("VX_UnitTeamMarker.teamColor", 1, [part("tc", "VX_UnitTeamMarker.tc")]))
    out.update(clip("VX_UnitTeamMarker", 1, [part("teamColor", clip_name="VX_UnitTeamMarker.teamColor")]))
    return out


def marks_and_effects():
    out = {}
    out.update(centred("hitMarker.art", spark(PAL["flameLight"]) + ring(PAL["blood"], 18, 3), 64))
    out.update(clip("hitMarker", 1, [part("art", "hitMarker.art", ox=0, oy=0)], {"1": [["call", "fadeOut"]]}))
    for name, color in (("confirmedUnitTargetingAnimation", PAL["blood"]), ("confirmedSpaceTargetingAnimation", PAL["gold"])):
        out.update(svg(name + ".art", rect(4, 4, 56, 56, "none", stroke=color, sw=4, rx=10) +
                       path("M4 20 L4 4 L20 4 M44 4 L60 4 L60 20 M60 44 L60 60 L44 60 M20 60 L4 60 L4 44", stroke="#ffffff", sw=3)))
        out.update(clip(name + ".tween", 20, [part("art", name + ".art", ox=32, oy=32, keys=[
            {"f": 1, "x": 32, "y": 32, "sx": 1, "sy": 1, "a": 1}, {"f": 10, "x": 32, "y": 32, "sx": 0.88, "sy": 0.88, "a": 0.7},
            {"f": 20, "x": 32, "y": 32, "sx": 1, "sy": 1, "a": 1}])]))
        out.update(clip(name, 1, [part("targetingTween", clip_name=name + ".tween")]))
    # A blue reticle: a dashed ring with four ticks toward the centre, as the tutorial promises.
    out.update(svg("potentialUnitTargetingAnimation.art",
                   circle(32, 32, 26, "none", stroke=PAL["iceDark"], sw=5, stroke_dasharray="6 5") +
                   circle(32, 32, 26, "none", stroke=PAL["ice"], sw=2.5, stroke_dasharray="6 5") +
                   path("M32 2 L32 14 M32 50 L32 62 M2 32 L14 32 M50 32 L62 32", stroke=PAL["ice"], sw=3)))
    out.update(clip("potentialUnitTargetingAnimation", 40, [part("art", "potentialUnitTargetingAnimation.art", ox=32, oy=32, keys=[
        {"f": 1, "x": 32, "y": 32, "r": 0}, {"f": 40, "x": 32, "y": 32, "r": 90}])]))
    out.update(svg("VX_TargetHighlighter.art", rect(2, 2, 60, 60, PAL["blood"], rx=8, stroke="none", opacity=0.45)))
    out.update(clip("VX_TargetHighlighter", 31, [part("art", "VX_TargetHighlighter.art", keys=[
        {"f": 1, "a": 0.2}, {"f": 16, "a": 0.9}, {"f": 31, "a": 0.2}])], {"1": [["stop"]]}))
    from icons import portal, swirl, star, cross, chains, horn, bricks
    out.update(effect("manipulation_Flash", 31, PAL["arcaneLight"], circle(0, 0, 14, "#ffffff", stroke="none", opacity=0.9)))
    out.update(effect("recovery_Animation", 55, PAL["green"], group(cross(), transform="translate(-32 -32)")))
    out.update(effect("augmentation_Animation", 60, PAL["gold"], group(star(), transform="translate(-32 -32)")))
    out.update(effect("manipulation_Animation", 60, PAL["arcane"], group(swirl(), transform="translate(-32 -32)")))
    out.update(effect("manipulation_Roar", 40, PAL["flame"], group(horn(), transform="translate(-32 -32)")))
    out.update(lasting("imprison_Animation", 40, PAL["steel"], group(chains(), transform="translate(-32 -32)")))
    out.update(lasting("gateway_Animation", 40, PAL["arcane"], group(portal(), transform="translate(-32 -32)")))
    # particles and projectiles (drawn facing down the board)
    out.update(particle("orangeFlame", flame_body(PAL["flame"], PAL["flameLight"])))
    out.update(particle("bigOrangeFlame", flame_body(PAL["flame"], PAL["flameLight"], 1.8), 48))
    out.update(particle("blueFlame", flame_body(PAL["ice"], "#ffffff")))
    out.update(particle("lightningSpark", spark("#c6ddff")))
    out.update(particle("demonicSpark", spark("#ff3737")))
    out.update(particle("psychicSpark", spark("#66ff33")))
    out.update(particle("meteorChunk", poly([(-12, -8), (-2, -14), (12, -6), (10, 10), (-6, 12)], PAL["stoneDark"]) + circle(-2, -2, 4, PAL["lava"], stroke="none"), 40))
    out.update(particle("blizzardShard", poly([(0, -14), (5, 0), (0, 14), (-5, 0)], PAL["ice"], sw=1.5), 32))
    out.update(particle("fireBall", circle(0, 6, 11, PAL["flame"]) + circle(0, 8, 6, PAL["flameLight"], stroke="none"), 40))
    out.update(particle("iceShards", poly([(0, 16), (5, 0), (0, -10), (-5, 0)], PAL["ice"]) + poly([(-9, 10), (-6, -2), (-11, -4)], PAL["iceDark"], sw=1) + poly([(9, 10), (6, -2), (11, -4)], PAL["iceDark"], sw=1), 40))
    out.update(centred("finishingShotArrow.shaft", path("M0 -18 L0 14", stroke=PAL["wood"], sw=3) + poly([(0, 20), (-4, 12), (4, 12)], PAL["steel"], sw=1) + path("M0 -18 L-4 -24 M0 -18 L4 -24", stroke=PAL["parchment"], sw=2), 64))
    out.update(clip("finishingShotArrow.arrow", 1, [part("art", "finishingShotArrow.shaft", ox=32, oy=32)]))
    out.update(clip("finishingShotArrow", 1, [part("arrow", clip_name="finishingShotArrow.arrow", keys=[{"f": 1, "x": 0, "y": -40}])]))
    # status marker: text field and icon holder
    out.update(clip("VX_StatusMarker", 1, [{"name": "statIcon", "container": True},
                                           text_part("statusText", 0, 0, 64, 32, 22, "#ff4040")]))
    out.update(clip("gameHostIndicator", 1, [text_part("gameHostName", 0, 0, 160, 20, 12, PAL["gold"])],
                    {"1": [["call", "disableInput"]]}))
    out.update(clip("unitProfilIllustrationGuide", 1, [part("art", "unitProfilIllustrationGuide.art")], {"1": [["hide"]]}))
    out.update(svg("unitProfilIllustrationGuide.art", rect(0, 0, 100, 100, "none", stroke="#ff00ff", sw=1), 100, 100))
    # the magic cycle picture: a mask with labelled segments that stop and hold
    stops = [1, 2, 18, 49, 79, 130]
    from icons import flame as fl
    out.update(svg("flowOfMagic_animation.art", circle(100, 100, 90, "none", stroke=PAL["arcane"], sw=8) +
                   group(star(), transform="translate(68 0)") + group(fl(), transform="translate(0 100)") +
                   group(cross(), transform="translate(136 100)"), 200, 200))
    out.update(svg("flowOfMagic_animation.mask", circle(100, 100, 100, "#ffffff", stroke="none", opacity=0.3), 200, 200))
    out.update(clip("flowOfMagic_animation.flowMask", 130, [part("mask", "flowOfMagic_animation.mask", keys=[
        {"f": 1, "r": 0}, {"f": 130, "r": 360}])], {str(f): [["stop"]] for f in stops},
        labels=dict({"s%d" % i: f for i, f in enumerate(stops)}, deck=2, mana=18, cards=49, abilities=79)))
    out.update(clip("flowOfMagic_animation", 1, [part("art", "flowOfMagic_animation.art"),
                                                 part("flowMask", clip_name="flowOfMagic_animation.flowMask")],
                    width=200, height=200))
    return out


def dice():
    out = {}
    # A dark die with light edges, so that its white, green or red number reads on it.
    d20 = poly([(39, 4), (72, 24), (72, 64), (39, 84), (6, 64), (6, 24)], "#3b2f63", stroke="#d8ccff", sw=2.5) + \
        path("M39 4 L20 56 L58 56 Z M6 24 L20 56 M72 24 L58 56 M20 56 L39 84 L58 56 M6 64 L20 56 M72 64 L58 56",
             stroke="#9d8fd0", sw=1.5)
    out.update(svg("VX_Icosa.dieGraphic", d20, 78, 88))
    out.update(svg("VX_Icosa.bg", rect(0, 0, 78, 88, "#000000", stroke="none", opacity=0.2), 78, 88))
    out.update(svg("VX_Icosa.glowArt", circle(13, 14, 24, "url(#gl)", stroke="none"), 26, 28, defs=rad_grad("gl", PAL["flameLight"], PAL["flame"], 0.9, 0)))
    out.update(clip("VX_Icosa.glow", 20, [part("art", "VX_Icosa.glowArt", keys=[{"f": 1, "a": 0}, {"f": 2, "a": 1}, {"f": 11, "a": 0.6}, {"f": 20, "a": 1}])],
                    {"1": [["stop"]]}))
    out.update(clip("VX_Icosa", 1, [part("bg", "VX_Icosa.bg"), part("dieGraphic", "VX_Icosa.dieGraphic"),
                                    part("glow", clip_name="VX_Icosa.glow", keys=[{"f": 1, "x": 26, "y": 28}]),
                                    text_part("dieResult", 26, 28, 26, 28, 20)],
                    width=78, height=88))
    out.update(clip("VX_DiceSlot.icosaScaler", 1, [part("icosa", clip_name="VX_Icosa", keys=[{"f": 1, "x": -39, "y": -44}])]))
    out.update(clip("VX_DiceSlot.icosaHolder", 1, [part("icosaScaler", clip_name="VX_DiceSlot.icosaScaler")]))
    out.update(clip("VX_DiceSlot", 24, [part("icosaHolder", clip_name="VX_DiceSlot.icosaHolder", keys=[
        {"f": 1, "r": 0, "sx": 1, "sy": 1}, {"f": 2, "y": -40, "r": 0, "sx": 0.3, "sy": 0.3},
        {"f": 12, "y": -10, "r": 540, "sx": 1.2, "sy": 1.2}, {"f": 24, "y": 0, "r": 720, "sx": 1, "sy": 1}])],
        {"1": [["stop"]], "24": [["stop"]]}))
    for name, n, w, h in (("VX_LargeDiceSet", 13, 300, 200), ("VX_SmallDiceSet", 7, 280, 180)):
        parts = []
        cols = 5 if n == 13 else 4
        rows = (n + cols - 1) // cols
        for i in range(n):
            r, c = divmod(i, cols)
            x = -w / 2 + 40 + c * (w - 80) / (cols - 1)
            y = (r - (rows - 1) / 2) * 58
            parts.append(part("dice%d" % (i + 1), clip_name="VX_DiceSlot", keys=[{"f": 1, "x": round(x, 1), "y": y, "sx": 0.6, "sy": 0.6}]))
        out.update(clip(name, 1, parts, width=w, height=h))
    out.update(svg("VX_DicePane", rect(2, 2, 296, 196, "#1e1a2a", rx=14, sw=3, opacity=0.85) +
                   rect(8, 8, 284, 184, "none", stroke=PAL["gold"], sw=1.5, rx=10), 300, 200))
    return out


def hud():
    """Backgrounds with named parts for the battle screen's heads-up pieces and menus."""
    out = {}
    from icons import plate, mana_drop, medal, scroll as scr
    frame = lambda w, h: rect(1, 1, w - 2, h - 2, "url(#hb)", rx=8, sw=2) + rect(4, 4, w - 8, h - 8, "none", stroke=PAL["gold"], sw=1, rx=6, opacity=0.6)
    hb = lin_grad("hb", "#3a3450", "#1e1a2a")
    out.update(svg("hud.badgeTile", frame(200, 60), 200, 60, hb))
    out.update(svg("hud.profileBack", rect(1, 1, 52, 52, "#15121d", rx=6), 54, 54))
    out.update(svg("hud.tc", rect(0, 0, 48, 48, "#e8e8e8", stroke="none", opacity=0.8), 48, 48))
    out.update(svg("hud.stripBack", rect(0, 0, 14, 56, "#15121d", stroke="none"), 14, 56))
    out.update(svg("hud.cardIcon", rect(4, 2, 16, 22, PAL["parchment"], rx=2) + rect(7, 5, 10, 16, PAL["cloth"], stroke="none"), 24, 26))
    out.update(svg("hud.manaIcon", group(mana_drop(), transform="scale(0.4)"), 26, 26))
    out.update(svg("hud.valorIcon", group(medal(), transform="scale(0.4)"), 26, 26))
    out.update(clip("hud.teamColor", 1, [part("tc", "hud.tc")]))
    out.update(clip("hud.playerTeamColor", 1, [part("tc", "hud.stripBack")]))
    out.update(clip("VX_PlayerBadge", 1, [
        part("badgeTile", "hud.badgeTile"), part("profileBack", "hud.profileBack", keys=[{"f": 1, "x": 3, "y": 3}]),
        part("teamColor", clip_name="hud.teamColor", keys=[{"f": 1, "x": 6, "y": 6}]),
        {"name": "unitProfile", "container": True, "keys": [{"f": 1, "x": 6, "y": 6}]},
        {"name": "profileIconSlot", "container": True, "keys": [{"f": 1, "x": 6, "y": 6}]},
        part("cardIcon", "hud.cardIcon", keys=[{"f": 1, "x": 64, "y": 32}]), part("manaIcon", "hud.manaIcon", keys=[{"f": 1, "x": 110, "y": 32}]),
        part("valorIcon", "hud.valorIcon", keys=[{"f": 1, "x": 156, "y": 32}]),
        part("playerTeamBack", "hud.stripBack", keys=[{"f": 1, "x": 184, "y": 2}]),
        part("playerTeamColor", clip_name="hud.playerTeamColor", keys=[{"f": 1, "x": 184, "y": 2}]),
        text_part("playerNameText", 62, 6, 120, 20, 13), text_part("teamText", 184, 40, 14, 14, 9),
        text_part("cardsLeft", 88, 34, 20, 18, 12), text_part("manaLeft", 134, 34, 20, 18, 12),
        text_part("valor", 178, 34, 20, 18, 12), text_part("dropTimerField", 62, 40, 60, 16, 10)], width=200, height=60))
    out.update(svg("hud.barBack", frame(400, 40), 400, 40, hb))
    out.update(svg("hud.logo", text(72, 26, "VEXMOOR", 22, PAL["gold"]), 144, 36))
    out.update(svg("hud.infinity", path("M6 12 C6 2 16 2 20 12 C24 22 34 22 34 12 C34 2 24 2 20 12 C16 22 6 22 6 12 Z", stroke=PAL["parchment"], sw=3), 40, 24))
    out.update(clip("VX_ResourceBar", 1, [
        part("bar", "hud.barBack"), part("cardIcon", "hud.cardIcon", keys=[{"f": 1, "x": 8, "y": 7}]),
        part("manaIcon", "hud.manaIcon", keys=[{"f": 1, "x": 80, "y": 7}]), part("valorIcon", "hud.valorIcon", keys=[{"f": 1, "x": 150, "y": 7}]),
        part("timeIcon", "time_icon", keys=[{"f": 1, "x": 300, "y": 4, "sx": 0.5, "sy": 0.5}]),
        part("infinityIcon", "hud.infinity", keys=[{"f": 1, "x": 340, "y": 8}]), part("logo", "hud.logo", keys=[{"f": 1, "x": 128, "y": 2}]),
        text_part("cardField", 36, 10, 36, 20, 14), text_part("manaField", 108, 10, 36, 20, 14),
        text_part("valorField", 178, 10, 36, 20, 14), text_part("timeField", 336, 10, 56, 20, 14)], width=400, height=40))
    out.update(svg("hud.notify", frame(300, 90), 300, 90, hb))
    out.update(clip("VX_Notification", 1, [part("back", "hud.notify"), text_part("messageField", 10, 10, 280, 70, 16)], width=300, height=90))
    out.update(svg("hud.sideBar", rect(0, 0, 100, 300, "url(#hb)", stroke=INK, sw=2), 100, 300, hb))
    out.update(clip("VX_SideBar", 1, [part("bar", "hud.sideBar")], width=100, height=300))
    out.update(svg("hud.bottomBar", rect(0, 0, 50, 50, "url(#hb)", stroke=INK, sw=2), 50, 50, hb))
    out.update(clip("VX_BottomBar", 1, [part("bar", "hud.bottomBar")], width=50, height=50))
    out.update(svg("hud.card", frame(234, 204), 234, 204, hb))
    out.update(clip("VX_UnitDetailsPane", 1, [part("back", "hud.card"), text_part("ownerText", 122, 8, 106, 18, 11),
                                              text_part("nameText", 122, 28, 106, 22, 14), text_part("typeText", 122, 50, 106, 16, 10)],
                    width=234, height=204))
    out.update(clip("VX_ProfilePane", 1, [part("profileBack", "hud.profileBack"), part("teamColor", clip_name="hud.teamColor", keys=[{"f": 1, "x": 3, "y": 3}]),
                                          {"name": "unitProfile", "container": True, "keys": [{"f": 1, "x": 3, "y": 3}]}], width=70, height=70))
    out.update(svg("hud.buttonTile", rect(1, 1, 70, 70, "url(#bt)", rx=10, sw=2), 72, 72, lin_grad("bt", "#6b7a92", "#2c3850")))
    out.update(svg("hud.gradient", rect(0, 0, 72, 56, "url(#gd)", stroke="none"), 72, 56, lin_grad("gd", PAL["gold"], PAL["goldDark"])))
    out.update(clip("hud.tile", 1, [part("face", "hud.buttonTile"), {"name": "iconSlot", "container": True, "keys": [{"f": 1, "x": 8, "y": 8}]}]))
    out.update(clip("VX_PassiveAbilityButton_VectorAssets", 1, [part("gradient", "hud.gradient"), part("tile", clip_name="hud.tile")]))
    # Touch button faces: an orange and a blue face, the label, and the tile whose square
    # sets the button's size with the icon slot inside it.
    for face, top, bottom in (("orange", "#ffb347", "#c05a00"), ("blue", "#7fb2ff", "#2f5fc8")):
        out.update(svg("VX_TouchButton_VectorAssets." + face, rect(1.5, 1.5, 69, 69, "url(#f)", rx=18, sw=3) +
                       ellipse(36, 16, 28, 10, "#ffffff", stroke="none", opacity=0.25), 72, 72, lin_grad("f", top, bottom)))
    out.update(svg("VX_TouchButton_VectorAssets.square", rect(0, 0, 72, 72, "#000000", stroke="none", opacity=0), 72, 72))
    out.update(clip("VX_TouchButton_VectorAssets.tile", 1, [part("square", "VX_TouchButton_VectorAssets.square"),
                                                             {"name": "iconSlot", "container": True, "keys": [{"f": 1, "x": 14, "y": 14}]}]))
    label = text_part("labelText", 0, 0, 72, 26, 20)
    out.update(clip("VX_TouchButton_VectorAssets", 1, [part("orange", "VX_TouchButton_VectorAssets.orange"),
                                                       part("blue", "VX_TouchButton_VectorAssets.blue"), label,
                                                       part("tile", clip_name="VX_TouchButton_VectorAssets.tile")],
                    width=72, height=72))
    for bar, top, bottom in (("Orange", "#ffb347", "#c05a00"), ("Green", "#7ee07a", "#2e8a2a"), ("Red", "#ff7a6a", "#b02020")):
        out.update(svg("VX_Profile_%sBar" % bar, rect(0.5, 0.5, 57, 21, "url(#b)", rx=10, sw=1) +
                       rect(4, 3, 50, 6, "#ffffff", rx=3, stroke="none", opacity=0.3), 58, 22, lin_grad("b", top, bottom)))
    out.update(svg("VX_TextInputPane", rect(1, 1, 248, 38, "#ffffff", rx=12, stroke="#5a5a5a") +
                   rect(4, 4, 242, 6, "#e8e4f0", rx=3, stroke="none"), 250, 40))
    out.update(svg("VX_9Block", frame(60, 60), 60, 60, hb))
    out.update(svg("hud.log", frame(500, 400), 500, 400, hb))
    out.update(clip("VX_LogWindow", 1, [part("logPane", "hud.log"), text_part("logLabel", 16, 10, 200, 22, 16, PAL["gold"], "Game Log"),
                                        {"name": "logTextField", "text": "", "x": 16, "y": 40, "w": 468, "h": 300, "size": 12, "color": "#ffffff", "html": True},
                                        part("closeButton", "cancel_icon", keys=[{"f": 1, "x": 452, "y": 6, "sx": 0.6, "sy": 0.6}])], width=500, height=400))
    out.update(svg("hud.notifyCircle", rect(0, 0, 24, 24, PAL["blood"], rx=12, stroke="#ffffff", sw=2), 24, 24))
    out.update(svg("hud.notifyShadow", rect(0, 2, 26, 24, "#000000", rx=12, stroke="none", opacity=0.35), 26, 26))
    out.update(clip("hud.notifyAssets", 1, [part("notifyCircle", "hud.notifyCircle"),
                                            text_part("notifyCountField", 0, 2, 24, 20, 14, "#ffffff", "0")]))
    out.update(clip("VX_NotifyCount", 1, [part("shadowGuide", "hud.notifyShadow"), part("notifyAssets", clip_name="hud.notifyAssets")],
                    width=26, height=26))
    out.update(svg("VX_ValorReq.art", poly([(11, 0), (22, 6), (22, 18), (11, 24), (0, 18), (0, 6)], PAL["gold"], stroke="#3a2a00"), 22, 24))
    out.update(clip("VX_ValorReq", 1, [part("icon", "VX_ValorReq.art"), text_part("valorField", 0, 2, 22, 20, 13, "#3a2a00")],
                    width=22, height=24))
    out.update(svg("VX_GameRecord_PN.back", frame(160, 28), 160, 28, hb))
    out.update(clip("VX_GameRecord_PN", 1, [part("back", "VX_GameRecord_PN.back"), text_part("playerName", 6, 4, 148, 20, 12)]))
    out.update(svg("VX_GameRecord_VS", text(20, 26, "VS", 22, PAL["blood"]), 40, 34))
    # avatars and the default emblem
    emblem = circle(50, 50, 44, "#663300") + group(mana_drop(PAL["gold"]), transform="translate(18 16)")
    out.update(svg("vx.main.screens.chatLobbyAssets.VX_ManaEmblemProfile.art", emblem, 100, 100))
    out.update(clip("vx.main.screens.chatLobbyAssets.VX_ManaEmblemProfile", 1,
                    [part("art", "vx.main.screens.chatLobbyAssets.VX_ManaEmblemProfile.art")], width=100, height=100))
    bot = rect(20, 24, 60, 52, PAL["steel"], rx=10) + circle(38, 48, 7, PAL["ice"]) + circle(62, 48, 7, PAL["ice"]) + path("M50 24 L50 10", sw=3) + circle(50, 8, 4, PAL["blood"])
    out.update(svg("bot_Profile.art", rect(0, 0, 100, 100, "#2a2233", stroke="none") + bot, 100, 100))
    out.update(clip("bot_Profile", 1, [part("art", "bot_Profile.art")], width=100, height=100))
    rnd = rect(0, 0, 100, 100, "#2a2233", stroke="none") + text(50, 70, "?", 60, PAL["gold"])
    out.update(svg("randomHero_Profile.art", rnd, 100, 100))
    out.update(clip("randomHero_Profile", 1, [part("art", "randomHero_Profile.art")], width=100, height=100))
    return out
