"""The icons: a plate coloured by what the ability is, and a glyph that says what it does."""
from svg import PAL, INK, doc, path, circle, ellipse, rect, poly, group, lin_grad, rad_grad, text

# Plate colours by family, so a glance tells attack from healing from summoning.
FAMILY = {
    "action": ("#5a6f8f", "#2c3850"), "destruction": ("#c4473a", "#5e1a16"),
    "manipulation": ("#8b5cd6", "#3a2166"), "augmentation": ("#d9a441", "#6b4510"),
    "summon": ("#4f8a3c", "#1f3d18"), "recovery": ("#3fb59a", "#14504a"),
    "passive": ("#a07a4a", "#4a321a"), "ui": ("#4b5870", "#1e2636"), "status": ("#7a3a5a", "#33142a"),
}
LIGHT = "#f3ead2"


# --- glyphs, drawn on a 64 x 64 plate ---------------------------------------------------------
def sword(rot=0, fill=PAL["steel"]):
    g = (poly([(32, 8), (36, 14), (35, 40), (29, 40), (28, 14)], fill)
         + rect(22, 40, 20, 5, PAL["gold"], rx=2) + rect(29.5, 45, 5, 9, PAL["leather"]) + circle(32, 56, 3, PAL["gold"]))
    return group(g, transform="rotate(%d 32 32)" % rot)


def axe(rot=0):
    g = (rect(30, 10, 4, 46, PAL["wood"], rx=2)
         + path("M34 12 C50 10 54 24 52 32 C46 28 40 28 34 30 Z", fill=PAL["steel"])
         + path("M30 12 C20 14 18 22 20 26 C24 24 27 24 30 25 Z", fill=PAL["steelDark"]))
    return group(g, transform="rotate(%d 32 32)" % rot)


def shield(fill=PAL["steel"], emblem=PAL["gold"]):
    return (path("M32 8 L52 14 C52 34 46 48 32 56 C18 48 12 34 12 14 Z", fill=fill)
            + path("M32 16 L32 48 M22 26 L42 26", stroke=emblem, sw=4))


def flame(cx=32, cy=34, s=1.0, fill=PAL["flame"], core=PAL["flameLight"]):
    def p(d):
        return d
    outer = ("M{0} {1} C{2} {3} {4} {5} {0} {6} C{7} {5} {8} {3} {0} {1} Z"
             .format(cx, cy + 20 * s, cx - 18 * s, cy + 8 * s, cx - 6 * s, cy - 8 * s, cy - 24 * s,
                     cx + 6 * s, cx + 18 * s))
    inner = ("M{0} {1} C{2} {3} {4} {5} {0} {6} C{7} {5} {8} {3} {0} {1} Z"
             .format(cx, cy + 16 * s, cx - 9 * s, cy + 8 * s, cx - 3 * s, cy, cy - 10 * s, cx + 3 * s, cx + 9 * s))
    return path(p(outer), fill=fill) + path(p(inner), fill=core, stroke="none")


def bolt(fill=PAL["flameLight"]):
    return poly([(36, 6), (18, 36), (30, 36), (24, 58), (46, 26), (34, 26), (40, 6)], fill)


def shard(fill=PAL["ice"]):
    return (poly([(32, 6), (40, 30), (32, 58), (24, 30)], fill)
            + poly([(14, 18), (24, 30), (18, 40), (10, 26)], PAL["iceDark"])
            + poly([(50, 18), (54, 26), (46, 40), (40, 30)], PAL["iceDark"]))


def snow():
    s = ""
    for a in (0, 60, 120):
        s += group(path("M32 10 L32 54 M26 16 L32 22 L38 16 M26 48 L32 42 L38 48", stroke=LIGHT, sw=4),
                   transform="rotate(%d 32 32)" % a)
    return group(s) + circle(32, 32, 4, PAL["ice"])


def skull(fill=PAL["bone"]):
    return (path("M16 30 C16 14 48 14 48 30 C48 38 44 40 42 42 L42 50 L22 50 L22 42 C20 40 16 38 16 30 Z", fill=fill)
            + circle(25, 31, 5, INK, stroke="none") + circle(39, 31, 5, INK, stroke="none")
            + poly([(32, 36), (29, 42), (35, 42)], INK, stroke="none")
            + path("M26 50 L26 45 M32 50 L32 45 M38 50 L38 45", sw=2))


def heart(fill=PAL["blood"]):
    return path("M32 54 C12 40 8 28 14 20 C20 12 30 14 32 22 C34 14 44 12 50 20 C56 28 52 40 32 54 Z", fill=fill)


def cross(fill=PAL["green"]):
    return poly([(26, 10), (38, 10), (38, 26), (54, 26), (54, 38), (38, 38), (38, 54), (26, 54), (26, 38),
                 (10, 38), (10, 26), (26, 26)], fill)


def star(fill=PAL["gold"], cx=32, cy=32, r=22):
    import math
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, fill)


def eye(fill=LIGHT, iris=PAL["arcane"]):
    return (path("M6 32 C18 14 46 14 58 32 C46 50 18 50 6 32 Z", fill=fill)
            + circle(32, 32, 10, iris) + circle(32, 32, 4, INK, stroke="none"))


def arrow_right(fill=LIGHT):
    return poly([(10, 26), (36, 26), (36, 14), (56, 32), (36, 50), (36, 38), (10, 38)], fill)


def arrow_shaft(rot=0):
    g = (path("M12 52 L50 14", sw=4, stroke=PAL["wood"]) + poly([(50, 14), (38, 18), (46, 26)], PAL["steel"])
         + path("M12 52 L8 44 M12 52 L20 56 M16 48 L12 40 M16 48 L24 52", stroke=PAL["parchment"], sw=2))
    return group(g, transform="rotate(%d 32 32)" % rot)


def bow():
    return (path("M18 8 C44 18 44 46 18 56", stroke=PAL["wood"], sw=6) + path("M18 8 L18 56", sw=1.5)
            + arrow_shaft(45))


def foot(fill=LIGHT):
    return (ellipse(30, 40, 11, 16, fill) + circle(22, 18, 4, fill) + circle(30, 14, 4, fill)
            + circle(38, 16, 4, fill) + circle(44, 22, 3.5, fill))


def speed_lines():
    return path("M4 24 L16 24 M2 34 L14 34 M6 44 L16 44", stroke=LIGHT, sw=3)


def hourglass():
    return (rect(16, 8, 32, 5, PAL["wood"]) + rect(16, 51, 32, 5, PAL["wood"])
            + path("M20 13 L44 13 L34 32 L44 51 L20 51 L30 32 Z", fill=PAL["ice"])
            + poly([(26, 47), (38, 47), (32, 38)], PAL["gold"], stroke="none"))


def gear():
    import math
    pts = []
    for i in range(16):
        r = 24 if i % 2 == 0 else 18
        a = i * math.pi / 8
        pts.append((32 + r * math.cos(a), 32 + r * math.sin(a)))
    return poly(pts, PAL["steel"]) + circle(32, 32, 7, FAMILY["ui"][1])


def bubble():
    return path("M10 14 L54 14 L54 42 L28 42 L16 54 L18 42 L10 42 Z", fill=LIGHT)


def person(cx, cy, s=1.0, fill=LIGHT):
    return (circle(cx, cy - 10 * s, 7 * s, fill)
            + path("M%s %s C%s %s %s %s %s %s Z" % (cx - 13 * s, cy + 16 * s, cx - 13 * s, cy - 2 * s, cx + 13 * s,
                                                    cy - 2 * s, cx + 13 * s, cy + 16 * s), fill=fill))


def trophy():
    return (path("M18 10 L46 10 L44 30 C42 38 22 38 20 30 Z", fill=PAL["gold"])
            + path("M18 14 C8 14 10 28 20 28 M46 14 C56 14 54 28 44 28", sw=3)
            + rect(28, 36, 8, 10, PAL["goldDark"]) + rect(20, 46, 24, 8, PAL["gold"], rx=2))


def xmark(fill=PAL["blood"]):
    return (path("M14 14 L50 50 M50 14 L14 50", stroke=INK, sw=12)
            + path("M14 14 L50 50 M50 14 L14 50", stroke=fill, sw=7))


def check(fill=PAL["green"]):
    return path("M12 34 L26 48 L52 16", stroke=INK, sw=12) + path("M12 34 L26 48 L52 16", stroke=fill, sw=7)


def trash():
    return (rect(16, 18, 32, 6, PAL["steel"], rx=2) + rect(27, 12, 10, 6, PAL["steel"])
            + path("M19 24 L22 56 L42 56 L45 24 Z", fill=PAL["steelDark"])
            + path("M28 30 L28 50 M36 30 L36 50", stroke=LIGHT, sw=2))


def scroll():
    return (rect(14, 12, 36, 40, PAL["parchment"], rx=3) + rect(10, 8, 44, 8, PAL["leather"], rx=4)
            + rect(10, 48, 44, 8, PAL["leather"], rx=4) + path("M20 24 L44 24 M20 32 L44 32 M20 40 L36 40", sw=2))


def plug():
    return (path("M12 44 L24 32", sw=4) + rect(22, 18, 14, 18, PAL["steel"], transform="rotate(45 29 27)")
            + path("M40 20 L52 8 M44 28 L56 16", stroke=PAL["blood"], sw=4) + path("M36 34 L46 24", stroke=PAL["blood"], sw=3))


def crystal(fill=PAL["ice"]):
    return (poly([(32, 6), (46, 22), (40, 56), (24, 56), (18, 22)], fill)
            + path("M32 6 L32 56 M18 22 L46 22", stroke=PAL["white"], sw=1.5))


def mana_drop(fill=PAL["water"]):
    return path("M32 6 C42 22 50 30 50 40 C50 50 42 58 32 58 C22 58 14 50 14 40 C14 30 22 22 32 6 Z", fill=fill) \
        + ellipse(26, 40, 4, 7, PAL["waterLight"], stroke="none")


def medal():
    return (poly([(22, 6), (30, 6), (34, 26), (26, 26)], PAL["blood"]) + poly([(42, 6), (34, 6), (30, 26), (38, 26)], PAL["cloth"])
            + circle(32, 40, 16, PAL["gold"]) + star(PAL["goldDark"], 32, 40, 10))


def bricks(fill=PAL["stone"]):
    s = ""
    for row in range(4):
        y = 10 + row * 11
        off = 0 if row % 2 == 0 else 7
        for col in range(-1, 4):
            x = 8 + off + col * 14
            if x < 8 or x + 14 > 56:
                continue
            s += rect(x, y, 14, 11, fill)
    return s


def portal():
    return (ellipse(32, 32, 18, 24, PAL["arcane"]) + ellipse(32, 32, 12, 18, PAL["arcaneLight"])
            + ellipse(32, 32, 6, 10, PAL["white"], stroke="none"))


def chains():
    s = ""
    for i in range(4):
        x, y = 12 + i * 11, 14 + i * 11
        s += ellipse(x + 6, y + 6, 9, 5, "none", stroke=PAL["steel"], sw=4, transform="rotate(45 %d %d)" % (x + 6, y + 6))
    return s


def zzz():
    return (path("M14 20 L26 20 L14 32 L26 32", stroke=LIGHT, sw=4) + path("M30 30 L44 30 L30 44 L44 44", stroke=LIGHT, sw=4)
            + path("M42 10 L52 10 L42 20 L52 20", stroke=LIGHT, sw=3))


def spiral():
    return path("M32 32 C32 28 38 28 38 32 C38 38 28 40 26 32 C24 22 40 20 44 30 C48 42 30 50 20 42 C10 32 18 14 34 14",
                stroke=PAL["flameLight"], sw=4)


def note():
    return (path("M24 46 L24 14 L48 8 L48 40", sw=4) + ellipse(19, 46, 7, 5, LIGHT) + ellipse(43, 40, 7, 5, LIGHT)
            + path("M24 22 L48 16", sw=4))


def horn():
    return path("M8 44 C24 44 40 34 48 12 L56 16 C52 40 34 54 10 52 Z", fill=PAL["bone"]) + rect(8, 42, 6, 12, PAL["gold"])


def fist(fill=PAL["skin"]):
    return (rect(16, 22, 32, 24, fill, rx=8) + path("M24 22 L24 34 M32 22 L32 34 M40 22 L40 34", sw=2)
            + rect(12, 30, 10, 12, fill, rx=4) + rect(22, 46, 20, 10, PAL["leather"]))


def wave(fill=PAL["water"]):
    return path("M6 40 C14 28 22 28 30 40 C38 52 46 52 58 36 L58 58 L6 58 Z", fill=fill) \
        + path("M6 28 C14 16 22 16 30 28 C38 40 46 40 58 24", stroke=PAL["waterLight"], sw=4)


def tornado():
    return path("M10 12 L54 12 M14 22 L50 22 M20 32 L44 32 M24 42 L38 42 M28 52 L34 52", stroke=LIGHT, sw=5)


def rock(fill=PAL["stone"]):
    return poly([(10, 48), (16, 24), (30, 12), (48, 18), (56, 40), (44, 54), (20, 56)], fill) \
        + path("M30 12 L28 30 L44 36 M28 30 L16 40", sw=2)


def golem_head(fill=PAL["steel"]):
    return (rect(14, 12, 36, 40, fill, rx=4) + rect(20, 24, 8, 6, PAL["flameLight"], stroke="none")
            + rect(36, 24, 8, 6, PAL["flameLight"], stroke="none") + path("M22 42 L42 42", sw=3))


def hand(fill=PAL["skin"]):
    return path("M20 56 L18 30 C18 26 24 26 24 30 L24 14 C24 10 30 10 30 14 L30 28 L30 10 C30 6 36 6 36 10 L36 28 "
                "L36 12 C36 8 42 8 42 12 L42 32 L46 24 C48 20 54 22 52 28 L44 48 C42 54 38 56 34 56 Z", fill=fill)


def book():
    return (path("M8 16 L30 12 L30 54 L8 56 Z", fill=PAL["parchment"]) + path("M56 16 L34 12 L34 54 L56 56 Z", fill=PAL["parchment"])
            + path("M14 24 L26 22 M14 32 L26 30 M38 22 L50 24 M38 30 L50 32", sw=1.5))


def swirl(fill=PAL["arcaneLight"]):
    return path("M32 10 C48 10 54 24 46 34 C40 42 28 38 30 30 C32 24 40 26 38 30", stroke=fill, sw=5) \
        + path("M32 54 C16 54 10 40 18 30", stroke=fill, sw=5)


def meteor():
    return (path("M8 8 L34 30", stroke=PAL["flame"], sw=8) + path("M16 6 L38 24", stroke=PAL["flameLight"], sw=3)
            + circle(40, 40, 14, PAL["stoneDark"]) + circle(36, 36, 4, PAL["lava"], stroke="none"))


def target():
    return circle(32, 32, 22, "none", stroke=PAL["blood"], sw=4) + circle(32, 32, 12, "none", stroke=PAL["blood"], sw=4) \
        + circle(32, 32, 3, PAL["blood"])


def plus(fill=LIGHT):
    return path("M32 14 L32 50 M14 32 L50 32", stroke=INK, sw=12) + path("M32 14 L32 50 M14 32 L50 32", stroke=fill, sw=6)


def small_badge(inner):
    """A little corner mark (a plus, an up arrow) over a main glyph."""
    return group(circle(50, 50, 11, FAMILY["ui"][0]) + group(inner, transform="translate(38 38) scale(0.375)"))


def flower():
    s = ""
    for a in range(0, 360, 60):
        s += ellipse(32, 18, 7, 12, "#f08ab8", transform="rotate(%d 32 32)" % a)
    return s + circle(32, 32, 7, PAL["gold"])


def vine():
    return path("M10 54 C20 40 14 28 28 24 C40 20 38 10 50 8", stroke=PAL["nature"], sw=6) \
        + ellipse(22, 36, 6, 3, PAL["nature"], transform="rotate(-30 22 36)") + ellipse(40, 18, 6, 3, PAL["nature"])


def drop_blood():
    return mana_drop(PAL["blood"])


def pinch(out):
    a = "M14 50 L26 38 M50 14 L38 26"
    heads = (poly([(26, 38), (18, 40), (24, 32)], LIGHT) + poly([(38, 26), (46, 24), (40, 32)], LIGHT)) if not out else \
        (poly([(14, 50), (22, 48), (16, 56)], LIGHT) + poly([(50, 14), (42, 16), (48, 8)], LIGHT))
    return hand() if False else path(a, stroke=LIGHT, sw=4) + heads + circle(32, 32, 6, PAL["skin"])


def spell_card():
    return rect(18, 10, 28, 44, PAL["parchment"], rx=4, sw=2.5) + rect(23, 15, 18, 34, PAL["cloth"], rx=2, stroke="none")


def dual_swords():
    return sword(-35) + sword(35)


def spell_card():
    return rect(18, 10, 28, 44, PAL["arcane"], rx=4) + rect(23, 15, 18, 34, PAL["arcaneLight"], rx=2) + star(PAL["gold"], 32, 32, 8)


# --- every icon: (family, glyph) --------------------------------------------------------------
def _icons():
    return {
        # basic actions and marks
        "attack_icon": ("action", sword(45)), "move_icon": ("action", foot()), "sprint_icon": ("action", foot() + speed_lines()),
        "endTurn_icon": ("ui", hourglass() + small_badge(arrow_right())), "time_icon": ("ui", hourglass()),
        "los_icon": ("ui", eye(iris=PAL["iceDark"])), "life_icon": ("status", heart()), "mana_icon": ("manipulation", mana_drop()),
        "card_icon": ("ui", spell_card()),
        "valor_icon": ("augmentation", medal()), "strength_icon": ("destruction", sword(45, PAL["flameLight"])),
        "defense_icon": ("recovery", shield(PAL["green"], PAL["natureDark"])), "shield_icon": ("action", shield()), "xMarker_icon": ("ui", xmark()),
        "turnIndicator_icon": ("ui", arrow_right(PAL["gold"])), "stun_icon": ("status", spiral()),
        "immobilize_icon": ("status", foot(PAL["steel"]) + chains()),
        # interface buttons
        "arrowLeft_icon": ("ui", group(arrow_right(), transform="rotate(180 32 32)")), "arrowRight_icon": ("ui", arrow_right()),
        "back_icon": ("ui", group(arrow_right(), transform="rotate(180 32 32)")),
        "backToSummary_icon": ("ui", scroll() + small_badge(group(arrow_right(), transform="rotate(180 32 32)"))),
        "cancel_icon": ("ui", xmark()), "confirm_icon": ("ui", check()), "accept_icon": ("ui", check()),
        "decline_icon": ("ui", xmark()), "invite_icon": ("ui", person(28, 36) + small_badge(plus())),
        "chat_icon": ("ui", bubble()), "createGame_icon": ("ui", sword(45) + small_badge(plus())),
        "disconnect_icon": ("ui", plug()), "friends_icon": ("ui", person(22, 38, 0.8) + person(42, 38, 0.8)),
        "games_icon": ("ui", dual_swords()), "gear_icon": ("ui", gear()), "leaderboard_icon": ("ui", trophy()),
        "log_icon": ("ui", scroll()), "mapEditor_icon": ("ui", bricks() + small_badge(plus())),
        "players_icon": ("ui", person(20, 40, 0.7) + person(44, 40, 0.7) + person(32, 34, 0.9)),
        "users_icon": ("ui", person(24, 38, 0.8) + person(42, 40, 0.7)), "trash_icon": ("ui", trash()),
        "gestureDrag_icon": ("ui", hand() + path("M4 20 L14 20 M50 20 L60 20", stroke=LIGHT, sw=3)),
        "gesturePinchZoomIn_icon": ("ui", pinch(False)), "gesturePinchZoomOut_icon": ("ui", pinch(True)),
        # passives
        "relentless_icon": ("passive", foot(PAL["steel"]) + small_badge(xmark())),
        "augmenteSuperior_icon": ("passive", star() + small_badge(plus())),
        "auraOfDestruction_icon": ("passive", circle(32, 32, 22, "none", stroke=PAL["flame"], sw=5) + flame(32, 34, 0.6)),
        "naturesWraith_icon": ("passive", vine() + bolt(PAL["nature"])),
        "armyOfDarkness_icon": ("passive", group(skull(), transform="translate(-10 4) scale(0.7)") +
                                group(skull(), transform="translate(22 4) scale(0.7)") + group(skull(), transform="translate(6 -6) scale(0.75)")),
        "summonMastery_icon": ("passive", portal() + small_badge(star())), "sage_icon": ("passive", book()),
        "arcaneInsight_icon": ("passive", eye() + small_badge(mana_drop())), "frenzy_icon": ("passive", axe(-30) + drop_blood()),
        "dualWield_icon": ("passive", dual_swords()), "counterAttack_icon": ("passive", shield() + group(sword(135), transform="scale(0.8) translate(8 8)")),
        "bowAndArrow_icon": ("passive", bow()), "criticalStrike_icon": ("passive", target() + sword(45)),
        "fireShield_icon": ("passive", shield(PAL["flame"], PAL["flameLight"])), "shortAttack_icon": ("passive", sword(0)),
        "stunningBlow_icon": ("passive", fist() + small_badge(spiral())), "staggeringBlow_icon": ("passive", fist(PAL["ice"]) + small_badge(foot())),
        "giverOfLife_icon": ("passive", mana_drop() + small_badge(heart())), "ethereal_icon": ("passive", tornado()),
        "unique_icon": ("passive", star(PAL["parchment"])), "bodyGuard_icon": ("passive", shield() + person(32, 36, 0.6, PAL["parchment"])),
        "crushingBlow_icon": ("passive", rock() + small_badge(plus())), "bullCharge_icon": ("passive", horn() + speed_lines()),
        # unit abilities
        "flash_icon": ("manipulation", bolt(PAL["white"]) + swirl()), "dragonsFury_icon": ("augmentation", flame(32, 34, 1.1, PAL["blood"])),
        "lightningBolt_icon": ("destruction", bolt()), "fireBall_icon": ("destruction", circle(34, 34, 14, PAL["flame"]) + flame(26, 26, 0.7)),
        "sacrifice_icon": ("summon", heart() + sword(45)), "transmute_icon": ("manipulation", swirl() + crystal(PAL["gold"])),
        "meditate_icon": ("recovery", person(32, 38) + circle(32, 22, 14, "none", stroke=PAL["gold"], sw=2)),
        "charge_icon": ("action", horn() + speed_lines()), "inspire_icon": ("augmentation", horn()),
        "songOfValor_icon": ("augmentation", note()), "combatHealing_icon": ("recovery", cross() + sword(45)),
        "bless_icon": ("recovery", star(PAL["white"])), "psychicBlast_icon": ("destruction", eye(iris=PAL["green"]) + bolt(PAL["green"])),
        "mindControl_icon": ("manipulation", eye() + swirl()), "finishingShot_icon": ("destruction", target() + arrow_shaft()),
        "eviscerate_icon": ("destruction", sword(30) + drop_blood()), "taunt_icon": ("status", bubble() + text(32, 38, "!", 22, PAL["blood"])),
        "protect_icon": ("augmentation", shield(PAL["gold"], PAL["steel"])), "roar_icon": ("status", horn() + path("M46 30 L58 24 M46 38 L60 38 M46 46 L58 52", stroke=LIGHT, sw=3)),
        "skeletonGuard_icon": ("summon", skull() + small_badge(shield())),
        # the spell deck
        "blizzard_icon": ("destruction", snow()), "iceShards_icon": ("destruction", shard()), "meteorShower_icon": ("destruction", meteor()),
        "seekerMissile_icon": ("destruction", target() + circle(44, 20, 6, PAL["arcaneLight"])),
        "demonicLash_icon": ("destruction", path("M8 54 C30 50 20 30 40 24 C50 20 54 14 56 8", stroke=PAL["blood"], sw=6)),
        "disintegrate_icon": ("destruction", circle(32, 32, 14, PAL["flame"], stroke="none") + path("M14 14 L20 20 M50 14 L44 20 M14 50 L20 44 M50 50 L44 44", stroke=PAL["flameLight"], sw=3)),
        "archonsMight_icon": ("augmentation", sword(0, PAL["gold"]) + small_badge(plus())),
        "armorOfAegis_icon": ("augmentation", shield(PAL["gold"], PAL["white"])), "battleHorn_icon": ("augmentation", horn()),
        "bloodlust_icon": ("augmentation", drop_blood() + small_badge(sword(45))), "cripple_icon": ("status", foot(PAL["blood"]) + xmark()),
        "sunderArmor_icon": ("status", shield(PAL["steelDark"]) + path("M24 10 L36 30 L28 36 L40 56", stroke=PAL["blood"], sw=4)),
        "barricade_icon": ("manipulation", bricks()), "gateway_icon": ("manipulation", portal()),
        "imprison_icon": ("manipulation", rect(14, 10, 36, 44, "none", stroke=PAL["steel"], sw=3) + path("M23 10 L23 54 M32 10 L32 54 M41 10 L41 54", stroke=PAL["steel"], sw=4)),
        "teleport_icon": ("manipulation", portal() + small_badge(arrow_right())), "reposition_icon": ("manipulation", arrow_right() + group(arrow_right(), transform="rotate(180 32 32) translate(0 14)")),
        "entangle_icon": ("manipulation", vine() + group(vine(), transform="scale(-1 1) translate(-64 0)")),
        "sleep_icon": ("manipulation", zzz()), "touchOfDeath_icon": ("manipulation", hand(PAL["bone"]) + small_badge(skull())),
        "scribe_icon": ("manipulation", scroll() + small_badge(plus())), "dispelMagic_icon": ("recovery", swirl() + xmark(PAL["arcaneLight"])),
        "fullHeal_icon": ("recovery", heart(PAL["green"]) + small_badge(plus())), "groupHeal_icon": ("recovery", cross() + small_badge(person(32, 36))),
        "healingTouch_icon": ("recovery", hand() + small_badge(cross())), "manaSurge_icon": ("recovery", mana_drop() + small_badge(plus())),
        "revive_icon": ("recovery", heart(PAL["parchment"]) + star(PAL["gold"], 32, 34, 9)), "unsummon_icon": ("recovery", portal() + xmark()),
        "bloom_icon": ("recovery", flower()),
        # creature cards
        "skeletonWarriors_icon": ("summon", skull()), "ironGolem_icon": ("summon", golem_head()),
        "crystalGolem_icon": ("summon", crystal()), "fleshGolem_icon": ("summon", golem_head(PAL["skinDark"])),
        "waterElemental_icon": ("summon", wave()), "airElemental_icon": ("summon", tornado()),
        "earthElemental_icon": ("summon", rock()), "fireElemental_icon": ("summon", flame()),
    }


def plate(family, glyph):
    top, bottom = FAMILY[family]
    defs = lin_grad("p", top, bottom) + rad_grad("h", "#ffffff", "#ffffff", 0.35, 0.0)
    body = (rect(2, 2, 60, 60, "url(#p)", rx=10, sw=3) + ellipse(32, 14, 26, 12, "url(#h)", stroke="none")
            + group(glyph) + rect(5, 5, 54, 54, "none", stroke="#ffffff", sw=1, rx=8, opacity=0.25))
    return doc(64, 64, body, defs=defs)


def build(names):
    table = _icons()
    out = {}
    for name in names:
        family, glyph = table.get(name, ("ui", star(PAL["parchment"])))
        out[name] = plate(family, glyph)
    missing = [n for n in names if n not in table]
    return out, missing
