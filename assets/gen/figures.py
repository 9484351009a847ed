"""The 21 unit figures: top-down rigs of a few parts, their labelled clips and frame scripts,
and the matching portraits. Figures face down the board (growing rows) at rotation 0 and
turn about their own origin, the centre of their square."""
import math

from svg import PAL, INK, doc, path, circle, ellipse, rect, poly, group, rad_grad, lin_grad

P = PAL
END, BLOCK, IMPACT, CHARGE, CAST, CYCLE = ("onAnimationComplete", "onPrepareBlock", "onAttackImpact",
                                           "onChargeSpell", "onCastComplete", "onMoveCycleComplete")
IDLE_BREATH = "onIdleBreathCheck"
LABELS = ["Idle", "LookToPlayer", "Mock", "Attack", "Cast", "Block", "BlockToIdle", "TakeDamage", "Defeat",
          "IdleToMove", "Move", "MoveToIdle", "IdleToSprint", "Sprint", "SprintToIdle"]
CREATURES = {"waterElemental", "fleshGolem", "fireElemental", "skeletonWarrior", "earthElemental", "airElemental",
             "crystalGolem", "ironGolem"}
FIGURES = ["fighterMage", "sorceress", "summoner", "wizard", "barbarian", "bard", "paladin", "psionist", "rogue",
           "samurai", "soulReaver", "warrior", "minotaur", "skeletonWarrior", "fireElemental", "ironGolem",
           "crystalGolem", "waterElemental", "airElemental", "fleshGolem", "earthElemental"]


def e(name):
    return ["event", name]


def s(name):
    return ["sound", name]


STOP = ["stop"]

# The scripted frames that combat timing hangs on, figure by figure.
TABLE = {
    "waterElemental": {
        "Attack": {20: [s("en_amb_waterrelease")], 30: [e(BLOCK)], 45: [e(IMPACT)], 75: [e(END)]},
        "Block": {20: [STOP, e(END)]}, "BlockToIdle": {5: [e(END)]}, "Cast": {74: [e(CAST)], 75: [e(END)]},
        "Defeat": {31: [STOP, e(END)]}, "IdleToMove": {9: [e(END)]}, "Move": {2: [e(CYCLE)], 20: [e(CYCLE)]},
        "MoveToIdle": {10: [e(END)]}, "IdleToSprint": {6: [e(END)]}, "Sprint": {2: [e(CYCLE)], 14: [e(CYCLE)]},
        "SprintToIdle": {7: [e(END)]}, "Mock": {70: [e(END)]}, "TakeDamage": {21: [e(END)]}},
    "fleshGolem": {
        "Attack": {25: [e(BLOCK)], 35: [s("swing_st")], 40: [e(IMPACT)], 60: [e(END)]},
        "Block": {25: [STOP, e(END)]}, "Cast": {69: [e(CAST)], 70: [e(END)]}, "Mock": {35: [e(END)]},
        "TakeDamage": {11: [e(END)]}},
    "fireElemental": {
        "Attack": {25: [s("Monster_gen_x_zm_atk2")], 35: [e(BLOCK)], 50: [e(IMPACT)], 60: [e(END)]},
        "Defeat": {21: [STOP, e(END)]}, "Mock": {45: [e(END)]}, "TakeDamage": {1: [e(END)]}},
    "skeletonWarrior": {
        "Attack": {26: [e(BLOCK)], 40: [s("swing_sm_wpn")], 41: [e(IMPACT)], 65: [e(END)]},
        "Block": {30: [STOP, e(END)]}, "Cast": {59: [e(CAST)], 60: [e(END)]}, "Defeat": {35: [STOP, e(END)]},
        "Mock": {50: [e(END)]}, "TakeDamage": {26: [e(END)]}},
    "earthElemental": {
        "Attack": {16: [e(BLOCK)], 24: [s("swing_lg_wpn")], 31: [e(IMPACT)], 51: [e(END)]},
        "Cast": {54: [e(CAST)], 55: [e(END)]}, "TakeDamage": {16: [e(END)]}},
    "airElemental": {
        "Attack": {34: [e(BLOCK)], 40: [s("obj_camwhoosh1_wind")], 49: [e(IMPACT)], 65: [e(END)]},
        "Mock": {30: [e(END)]}},
    "crystalGolem": {
        "Attack": {23: [e(BLOCK)], 31: [s("swing_st")], 38: [e(IMPACT)], 50: [e(END)]},
        "Defeat": {26: [STOP, e(END)]}, "Mock": {40: [e(END)]}},
    "ironGolem": {
        "Attack": {35: [e(BLOCK)], 45: [s("swing_lg_wpn")], 50: [e(IMPACT)], 75: [e(END)]},
        "Cast": {88: [e(CAST)], 89: [e(END)]}},
    "paladin": {
        "Attack": {10: [s("swing_lg_wpn")], 16: [s("swing_sm_wpn")], 21: [e(BLOCK)], 32: [s("swing_lg_wpn")],
                   36: [e(IMPACT)], 50: [e(END)]},
        "Cast": {2: [e(CHARGE)], 70: [e(CAST)], 80: [e(END)]}, "TakeDamage": {25: [e(END)]}},
    "psionist": {
        "Attack": {2: [s("Spell_nm_encase_charge")], 20: [e(BLOCK)], 36: [e(IMPACT)], 50: [e(END)]},
        "Cast": {5: [e(CHARGE)], 56: [e(CAST)], 65: [e(END)]}, "TakeDamage": {20: [e(END)]}},
    "barbarian": {
        "Attack": {13: [e(BLOCK)], 23: [s("swing_lg_wpn")], 29: [e(IMPACT)], 37: [e(END)]},
        "Block": {23: [STOP, e(END)]},
        "Cast": {2: [e(CHARGE)], 25: [s("en_amb_battlecry_1")], 65: [e(CAST)], 70: [e(END)]}},
    "rogue": {
        "Attack": {32: [e(BLOCK)], 45: [s("swing_bow")], 48: [e(IMPACT)], 60: [e(END)]},
        "Cast": {30: [e(CHARGE)], 64: [e(CAST)], 80: [e(END)]}},
    "soulReaver": {
        "Attack": {22: [s("swing_lg_wpn")], 29: [e(BLOCK)], 40: [s("swing_lg_wpn")], 45: [e(IMPACT)], 60: [e(END)]},
        "Block": {41: [STOP, e(END)]}, "Cast": {13: [e(CHARGE)], 46: [e(CAST)], 61: [e(END)]},
        "Mock": {75: [e(END)]}, "TakeDamage": {31: [e(END)]}},
    "bard": {
        "Attack": {22: [s("swing_lg_wpn")], 30: [e(BLOCK)], 38: [s("swing_lg_wpn")], 45: [e(IMPACT)], 80: [e(END)]},
        "BlockToIdle": {14: [e(END)]},
        "Cast": {5: [s("Spell_x_ba_enchant_cast")], 35: [e(CHARGE)], 105: [e(CAST)], 114: [e(END)]}},
    "samurai": {
        "Attack": {26: [e(BLOCK)], 40: [s("swing_lg_wpn")], 43: [e(IMPACT)], 65: [e(END)]},
        "Block": {45: [STOP, e(END)]},
        "Cast": {5: [e(CHARGE)], 34: [s("Knife_SlIce_MedFlesh")], 45: [s("Knife_SlIce_MedFlesh")],
                 53: [s("Knife_SlIce_MedFlesh")], 70: [e(CAST)], 100: [e(END)]}},
    "warrior": {
        "Attack": {15: [e(BLOCK)], 19: [s("swing_lg_wpn")], 25: [s("swing_lg_wpn")], 30: [e(IMPACT)], 50: [e(END)]},
        "Cast": {2: [e(CHARGE)], 56: [e(CAST)], 71: [e(END)]}},
    "minotaur": {
        "Attack": {30: [e(BLOCK)], 35: [s("swing_lg_wpn"), e(IMPACT)], 60: [e(END)]},
        "Block": {40: [STOP, e(END)]},
        "Cast": {2: [s("Monster_gen_kohlbeast_pm")], 10: [e(CHARGE)], 33: [s("obj_tower_screams_v2"), e(CAST)],
                 66: [e(END)]},
        "SprintToIdle2": {2: [s("Monster_rac_x_champ_atk1")], 22: [s("Monster_gen_kohlbeast_atk2")], 58: [e(END)]}},
    "wizard": {
        "Attack": {13: [e(BLOCK)], 15: [s("swing_st")], 24: [s("swing_st")], 28: [e(IMPACT)], 45: [e(END)]},
        "Block": {22: [STOP, e(END)]}, "Cast": {10: [e(CHARGE)], 45: [e(CAST)], 60: [e(END)]}},
    "sorceress": {
        "Attack": {16: [e(BLOCK)], 26: [s("swing_st")], 31: [e(IMPACT)], 46: [e(END)]},
        "Block": {34: [STOP, e(END)]}, "Cast": {16: [e(CHARGE)], 59: [e(CAST)], 74: [e(END)]},
        "Defeat": {29: [STOP, e(END)]}, "LookToPlayer": {2: [e(END)]}, "Mock": {41: [e(END)]},
        "TakeDamage": {32: [e(END)]}},
    "summoner": {"Cast": {16: [e(CHARGE)], 55: [e(CAST)], 74: [e(END)]}},
    "fighterMage": {
        "Attack": {9: [s("swing_lg_wpn"), e(BLOCK)], 24: [e(IMPACT)], 45: [e(END)]},
        "Block": {24: [STOP, e(END)]}, "Cast": {5: [e(CHARGE)], 54: [e(CAST)], 65: [e(END)]}},
}

# Cycle points of the walk and run loops, and their lengths.
MOVE_LOOP = (36, [2, 20])
SPRINT_LOOP = (24, [2, 14])


def default_scripts(art, label):
    """The frames of labels the table leaves to the art; they keep the same protocol."""
    creature = art in CREATURES
    swing = "swing_st" if art in ("wizard", "sorceress", "summoner") else "swing_lg_wpn"
    d = {
        "Attack": {20: [e(BLOCK)], 28: [s(swing)], 36: [e(IMPACT)], 50: [e(END)]},
        "Cast": ({39: [e(CAST)], 40: [e(END)]} if creature else {5: [e(CHARGE)], 50: [e(CAST)], 60: [e(END)]}),
        "Block": {20: [STOP, e(END)]}, "BlockToIdle": {8: [e(END)]}, "TakeDamage": {20: [e(END)]},
        "Defeat": {30: [STOP, e(END)]}, "IdleToMove": {8: [e(END)]}, "MoveToIdle": {8: [e(END)]},
        "IdleToSprint": {6: [e(END)]}, "SprintToIdle": {7: [e(END)]}, "Mock": {40: [e(END)]},
        "LookToPlayer": {30: [e(END)]},
        "Move": {f: [e(CYCLE)] for f in MOVE_LOOP[1]}, "Sprint": {f: [e(CYCLE)] for f in SPRINT_LOOP[1]},
    }
    return d[label]


def scripts_of(art, label):
    return TABLE.get(art, {}).get(label) or default_scripts(art, label)


def labels_of(art):
    return LABELS + (["SprintToIdle2"] if art == "minotaur" else [])


# --- looks ------------------------------------------------------------------------------------
# body colour, trim, head kind, weapon, offhand, size, team part name
LOOKS = {
    "fighterMage": dict(body=P["cloth"], trim=P["steel"], head="helm", hair=P["leather"], weapon="runesword", off="glow", size=1.0),
    "sorceress": dict(body="#7b2f4f", trim=P["gold"], head="hair", hair="#c23b2a", weapon="wand", off="flame", size=0.95),
    "summoner": dict(body="#2e2a3c", trim=P["nature"], head="hood", hair="#2e2a3c", weapon="skullstaff", off="none", size=0.95),
    "wizard": dict(body="#3a4fa0", trim=P["gold"], head="hat", hair="#cfd3e0", weapon="staff", off="none", size=1.0),
    "barbarian": dict(body=P["skin"], trim=P["leather"], head="wild", hair="#b8632a", weapon="greataxe", off="none", size=1.12),
    "bard": dict(body="#2f7a5a", trim=P["gold"], head="feather", hair="#e0c060", weapon="rapier", off="lute", size=0.95),
    "paladin": dict(body=P["steel"], trim=P["gold"], head="greathelm", hair=P["steel"], weapon="hammer", off="shield", size=1.05),
    "psionist": dict(body="#5a3a7a", trim=P["green"], head="bald", hair=P["skin"], weapon="none", off="orbs", size=0.95),
    "rogue": dict(body="#3b3b30", trim=P["leather"], head="hood", hair="#3b3b30", weapon="bow", off="none", size=0.95),
    "samurai": dict(body="#8a2a2a", trim=P["ink"], head="kabuto", hair=P["ink"], weapon="katana", off="none", size=1.0),
    "soulReaver": dict(body="#2a2a38", trim="#7fe0c0", head="horned", hair="#2a2a38", weapon="scythe", off="none", size=1.05),
    "warrior": dict(body=P["steelDark"], trim=P["blood"], head="helm", hair=P["steel"], weapon="sword", off="shield", size=1.05),
    "minotaur": dict(body="#6a4028", trim=P["bone"], head="bull", hair="#4a2a18", weapon="greataxe", off="none", size=1.2),
    "skeletonWarrior": dict(body=P["bone"], trim=P["steelDark"], head="skull", hair=P["bone"], weapon="sword", off="buckler", size=0.92),
    "fireElemental": dict(body=P["flame"], trim=P["flameLight"], head="fire", hair=P["lava"], weapon="none", off="none", size=1.05, elemental=True),
    "ironGolem": dict(body=P["steel"], trim=P["steelDark"], head="block", hair=P["steel"], weapon="fists", off="none", size=1.3),
    "crystalGolem": dict(body=P["ice"], trim=P["iceDark"], head="crystal", hair=P["ice"], weapon="fists", off="none", size=1.25),
    "waterElemental": dict(body=P["water"], trim=P["waterLight"], head="water", hair=P["water"], weapon="none", off="none", size=1.1, elemental=True),
    "airElemental": dict(body="#cfe6f0", trim="#ffffff", head="air", hair="#cfe6f0", weapon="none", off="none", size=1.05, elemental=True),
    "fleshGolem": dict(body="#c98f86", trim="#6a3a3a", head="stitched", hair="#c98f86", weapon="fists", off="none", size=1.28),
    "earthElemental": dict(body=P["stone"], trim=P["natureDark"], head="rock", hair=P["stone"], weapon="fists", off="none", size=1.25, elemental=True),
}
TEAM_PART = {"waterElemental": "bracerLowerLeft"}


def team_part_name(art):
    return TEAM_PART.get(art, "teamColor")


PART_BOX = 96  # every part symbol is drawn in a 96 x 96 box around its origin


def part_svg(body):
    h = PART_BOX / 2
    return doc(PART_BOX, PART_BOX, body, view="%d %d %d %d" % (-h, -h, PART_BOX, PART_BOX))


def weapon_svg(kind, look):
    """Weapons reach toward growing y (the way the figure faces)."""
    w = {
        "sword": rect(-2.5, 2, 5, 26, P["steel"]) + rect(-7, -1, 14, 4, P["gold"]),
        "runesword": rect(-2.5, 2, 5, 28, "#bcd7ff") + rect(-8, -1, 16, 4, P["gold"]) + circle(0, 14, 2, P["arcaneLight"], stroke="none"),
        "greataxe": rect(-2, -8, 4, 40, P["wood"]) + path("M2 20 C16 16 20 30 14 38 C10 32 6 32 2 32 Z", fill=P["steel"])
                    + path("M-2 20 C-16 16 -20 30 -14 38 C-10 32 -6 32 -2 32 Z", fill=P["steel"]),
        "staff": rect(-2, -14, 4, 44, P["wood"]) + circle(0, 32, 6, P["ice"]) + circle(0, 32, 10, "none", stroke=P["waterLight"], sw=1.5),
        "skullstaff": rect(-2, -14, 4, 42, "#3a3328") + circle(0, 30, 6.5, P["bone"]) + circle(-2.2, 31, 1.6, INK, stroke="none")
                      + circle(2.2, 31, 1.6, INK, stroke="none"),
        "wand": rect(-1.5, 0, 3, 20, P["wood"]) + circle(0, 22, 4, P["flameLight"]),
        "hammer": rect(-2, -6, 4, 32, P["wood"]) + rect(-9, 24, 18, 10, P["steel"], rx=2),
        "bow": path("M-18 6 C-8 26 8 26 18 6", stroke=P["wood"], sw=4) + path("M-18 6 L18 6", sw=1),
        "katana": path("M0 0 C2 12 3 24 0 36", stroke=INK, sw=5) + path("M0 0 C2 12 3 24 0 36", stroke="#dfe6ee", sw=3) + rect(-5, -2, 10, 3, P["gold"]),
        "rapier": path("M0 0 L0 32", stroke=INK, sw=3.5) + path("M0 0 L0 32", stroke=P["steel"], sw=2) + circle(0, 0, 4, "none", stroke=P["gold"], sw=2),
        "scythe": rect(-2, -12, 4, 44, "#3a3030") + path("M0 30 C-20 30 -30 20 -30 8 C-22 18 -12 24 0 24 Z", fill="#9fe8d0"),
        "fists": circle(0, 0, 7 * look["size"], look["trim"]),
        "none": "",
    }[kind]
    return w


def offhand_svg(kind, look):
    return {
        "shield": path("M-10 -4 L10 -4 L10 6 C10 14 4 18 0 20 C-4 18 -10 14 -10 6 Z", fill=look["trim"]) + path("M0 -2 L0 16", stroke=P["gold"], sw=2),
        "buckler": circle(0, 4, 8, P["steelDark"]) + circle(0, 4, 3, P["steel"]),
        "lute": ellipse(0, 8, 8, 10, P["wood"]) + rect(-1.5, -8, 3, 10, P["leather"]) + circle(0, 8, 2.5, INK, stroke="none"),
        "glow": circle(0, 4, 6, P["arcaneLight"], opacity=0.8),
        "flame": path("M0 -4 C6 2 6 8 0 12 C-6 8 -6 2 0 -4 Z", fill=P["flame"]),
        "orbs": circle(0, 6, 5, P["green"]) + circle(0, 6, 9, "none", stroke=P["green"], sw=1, opacity=0.6),
        "none": "",
    }[kind]


def head_svg(kind, look):
    sz = 9
    hair = look["hair"]
    skin = P["skin"]
    h = {
        "helm": circle(0, 0, sz, P["steel"]) + path("M-9 2 L9 2", sw=2) + rect(-1.5, 0, 3, 9, P["steelDark"]),
        "greathelm": circle(0, 0, sz + 1, P["steel"]) + path("M-6 4 L6 4", stroke=INK, sw=3) + circle(0, -4, 3, P["gold"]),
        "hair": circle(0, 0, sz, skin) + path("M-9 -1 C-9 -12 9 -12 9 -1 C6 -6 -6 -6 -9 -1 Z", fill=hair) + path("M-4 -6 C-6 -16 4 -18 6 -10", stroke=hair, sw=4),
        "hood": circle(0, 0, sz + 1, hair) + ellipse(0, 4, 5, 4, "#151218", stroke="none"),
        "hat": circle(0, 0, sz + 6, "#2c3c88") + circle(0, 0, sz - 1, "#3a4fa0") + circle(0, 0, 3, P["gold"]),
        "wild": circle(0, 0, sz, skin) + path("M-10 -2 C-14 -14 14 -14 10 -2 C8 -8 -8 -8 -10 -2", fill=hair),
        "feather": circle(0, 0, sz, skin) + path("M-9 -2 C-9 -10 9 -10 9 -2 Z", fill="#2f7a5a") + path("M4 -8 C12 -16 16 -10 10 -4", stroke="#e04a4a", sw=3),
        "bald": circle(0, 0, sz, skin) + circle(0, -2, 3, P["green"], stroke="none"),
        "kabuto": circle(0, 0, sz, "#3a1a1a") + path("M-12 -6 C-8 -2 -4 -6 0 -12 C4 -6 8 -2 12 -6", stroke=P["gold"], sw=3),
        "horned": circle(0, 0, sz, "#3a3a4a") + path("M-7 -5 C-14 -10 -14 -18 -8 -20 M7 -5 C14 -10 14 -18 8 -20", stroke="#9fe8d0", sw=3.5),
        "bull": ellipse(0, 2, sz + 2, sz + 3, look["body"]) + ellipse(0, 9, 6, 4, "#8a5a40") + path("M-8 -4 C-20 -6 -22 -16 -16 -20 M8 -4 C20 -6 22 -16 16 -20", stroke=P["bone"], sw=4),
        "skull": circle(0, 0, sz, P["bone"]) + circle(-3.5, 2, 2.2, INK, stroke="none") + circle(3.5, 2, 2.2, INK, stroke="none"),
        "fire": path("M0 -14 C8 -6 10 4 0 10 C-10 4 -8 -6 0 -14 Z", fill=P["flameLight"]) + circle(-3, 1, 1.6, INK, stroke="none") + circle(3, 1, 1.6, INK, stroke="none"),
        "block": rect(-10, -8, 20, 16, P["steelDark"], rx=2) + rect(-7, 2, 5, 3, P["flameLight"], stroke="none") + rect(2, 2, 5, 3, P["flameLight"], stroke="none"),
        "crystal": poly([(0, -12), (9, -2), (5, 9), (-5, 9), (-9, -2)], P["ice"]) + path("M0 -12 L0 9", stroke="#ffffff", sw=1),
        "water": circle(0, 0, sz, P["waterLight"]) + circle(-3, 2, 1.6, INK, stroke="none") + circle(3, 2, 1.6, INK, stroke="none"),
        "air": circle(0, 0, sz, "#eaf6fb") + path("M-6 -2 C-2 -6 2 2 6 -2", stroke=P["slateLight"], sw=2),
        "stitched": rect(-9, -8, 18, 17, "#c98f86", rx=5) + path("M-6 -2 L6 -2 M-4 -4 L-4 0 M0 -4 L0 0 M4 -4 L4 0", sw=1.5),
        "rock": poly([(-10, -6), (-4, -11), (8, -9), (11, 2), (4, 10), (-8, 8)], P["stoneDark"]) + circle(-3, 2, 1.8, P["nature"], stroke="none") + circle(4, 2, 1.8, P["nature"], stroke="none"),
    }[kind]
    return h


def body_svg(art, look):
    b, t, sz = look["body"], look["trim"], look["size"]
    if look.get("elemental"):
        if art == "fireElemental":
            return (path("M0 -22 C16 -10 20 8 8 18 C4 22 -4 22 -8 18 C-20 8 -16 -10 0 -22 Z", fill=b)
                    + path("M0 -12 C8 -4 10 6 0 12 C-10 6 -8 -4 0 -12 Z", fill=t, stroke="none"))
        if art == "waterElemental":
            return ellipse(0, 0, 20, 15, b) + path("M-14 -2 C-6 -8 6 4 14 -2", stroke=P["waterLight"], sw=3)
        if art == "airElemental":
            return (circle(0, 0, 18, b, opacity=0.85) + path("M-14 0 C-10 -12 10 -12 14 0 C10 8 -6 8 -8 0 C-6 -6 6 -6 6 0", stroke=P["slateLight"], sw=2.5))
        return poly([(-22, -6), (-12, -17), (12, -16), (22, -4), (18, 12), (-16, 13)], b) + path("M-10 -8 L0 0 L12 -6 M0 0 L2 10", sw=2)
    rx, ry = 16 * sz, 11 * sz
    body = ellipse(0, 0, rx, ry, b)
    if art in ("ironGolem", "crystalGolem", "fleshGolem"):
        body = rect(-rx, -ry, rx * 2, ry * 2, b, rx=6)
        if art == "fleshGolem":
            body += path("M-10 -6 L10 6 M-6 4 L-2 8 M4 -8 L8 -4", stroke="#6a3a3a", sw=1.5)
        if art == "crystalGolem":
            body += path("M-12 -8 L0 4 L14 -6 M0 4 L0 12", stroke="#ffffff", sw=1.2)
    if art in ("wizard", "sorceress", "summoner", "fighterMage"):
        body += path("M-%s 0 C-8 14 8 14 %s 0" % (rx - 2, rx - 2), fill="none", stroke=t, sw=2)
    if art == "skeletonWarrior":
        body = ellipse(0, 0, rx - 3, ry - 2, P["bone"]) + path("M-8 -5 L8 -5 M-9 0 L9 0 M-8 5 L8 5 M0 -8 L0 8", sw=1.5)
    return body


def cape_svg(art, look):
    if look.get("elemental") or art in ("ironGolem", "crystalGolem", "fleshGolem", "skeletonWarrior", "psionist"):
        return ""
    col = {"wizard": "#2c3c88", "sorceress": "#4a1a30", "summoner": "#1a1822", "paladin": "#e8e8f0", "barbarian": "#6a4a2a",
           "soulReaver": "#1a1a28", "rogue": "#2a2a22", "bard": "#8a2a5a", "warrior": P["blood"], "samurai": "#3a1a1a",
           "fighterMage": "#283a6a", "minotaur": "#4a2a18"}.get(art, look["trim"])
    return path("M-16 -4 C-18 -20 18 -20 16 -4 L12 -16 L0 -22 L-12 -16 Z", fill=col)


def team_svg(art, look):
    """The parts that take the owner's colour: shoulder pads, or a bracer on the elemental."""
    sz = look["size"]
    if art == "waterElemental":
        return rect(-5, -4, 10, 8, "#e8e8e8", rx=2)
    if look.get("elemental"):
        return circle(0, 0, 5, "#e8e8e8")
    return ellipse(-13 * sz, -3, 6 * sz, 5 * sz, "#e8e8e8") + ellipse(13 * sz, -3, 6 * sz, 5 * sz, "#e8e8e8")


def rig(art):
    """Part name -> (symbol svg, base x, base y). Listed bottom to top."""
    look = LOOKS[art]
    sz = look["size"]
    hand = 17 * sz
    parts = [("shadow", ellipse(0, 0, 22 * sz, 18 * sz, "#000000", stroke="none", opacity=0.3), 0, 3)]
    cape = cape_svg(art, look)
    if cape:
        parts.append(("cape", cape, 0, 0))
    if not look.get("elemental"):
        foot = ellipse(0, 0, 4.5 * sz, 6 * sz, look["trim"] if art != "skeletonWarrior" else P["bone"])
        parts += [("legLeft", foot, -7 * sz, 7 * sz), ("legRight", foot, 7 * sz, 7 * sz)]
    parts.append(("body", body_svg(art, look), 0, 0))
    arm = circle(0, 0, 4.5 * sz, P["skin"] if not look.get("elemental") else look["trim"])
    if art in ("paladin", "warrior", "ironGolem", "samurai", "fighterMage"):
        arm = circle(0, 0, 4.5 * sz, P["steel"])
    if art in ("skeletonWarrior",):
        arm = circle(0, 0, 3.5, P["bone"])
    if art in ("crystalGolem", "fleshGolem", "earthElemental"):
        arm = circle(0, 0, 6 * sz, look["body"])
    parts.append(("armLeft", arm + offhand_svg(look["off"], look), -hand, 3))
    parts.append(("armRight", weapon_svg(look["weapon"], look) + arm, hand, 3))
    parts.append(("head", head_svg(look["head"], look), 0, -2 * sz))
    parts.append(("glow", circle(0, 0, 14, "url(#g)", stroke="none"), 0, 14))
    return parts


# --- poses ------------------------------------------------------------------------------------
# A pose moves parts from their base: (dx, dy, rotation, scale x, scale y, alpha); "all" turns,
# scales and shifts the whole rig about the figure's origin.
def pose(name, art):
    sz = LOOKS[art]["size"]
    big = 1.0 + (sz - 1.0)
    P0 = {}
    table = {
        "rest": {"glow": (0, 0, 0, 0.2, 0.2, 0)},
        "breathe": {"body": (0, 0, 0, 1.04, 1.04, 1), "head": (0, -0.6, 0, 1, 1, 1), "cape": (0, -1, 0, 1.03, 1.03, 1),
                    "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "look": {"head": (0, 2, 0, 1.12, 1.12, 1), "armRight": (2, -2, -15, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "windup": {"all": (0, -2, -12, 1), "armRight": (4, -12, -70, 1, 1, 1), "armLeft": (2, 2, 10, 1, 1, 1),
                   "body": (0, -1, 0, 1.03, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "strike": {"all": (0, 4 * big, 14, 1), "armRight": (-8, 12, 55, 1, 1, 1), "armLeft": (-2, -2, -10, 1, 1, 1),
                   "legRight": (0, 4, 0, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "guard": {"armLeft": (6, 9, 20, 1, 1, 1), "armRight": (-4, 5, 30, 1, 1, 1), "body": (0, -1, 0, 0.96, 0.96, 1),
                  "all": (0, -2, 0, 0.97), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "hit": {"all": (0, -6, -8, 0.96), "head": (0, -3, 0, 1, 1, 1), "armRight": (3, -4, -20, 1, 1, 1),
                "armLeft": (-3, -4, 20, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "fallen": {"all": (0, -10, 90, 0.9), "body": (0, 0, 0, 1.05, 0.8, 1), "head": (0, -4, 0, 1, 1, 1),
                   "shadow": (0, 0, 0, 1.2, 0.9, 0.6), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "castRaise": {"armLeft": (-6, -6, -30, 1, 1, 1), "armRight": (6, -6, 30, 1, 1, 1), "body": (0, 0, 0, 1.05, 1.05, 1),
                      "glow": (0, -6, 0, 0.8, 0.8, 0.7)},
        "castRelease": {"armLeft": (4, 10, 20, 1, 1, 1), "armRight": (-4, 10, -20, 1, 1, 1), "all": (0, 3, 0, 1.02),
                        "glow": (0, 8, 0, 1.6, 1.6, 1)},
        "stepA": {"legLeft": (0, 6, 0, 1, 1, 1), "legRight": (0, -5, 0, 1, 1, 1), "armLeft": (0, -4, 0, 1, 1, 1),
                  "armRight": (0, 4, 0, 1, 1, 1), "body": (0, 0, 5, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "stepB": {"legLeft": (0, -5, 0, 1, 1, 1), "legRight": (0, 6, 0, 1, 1, 1), "armLeft": (0, 4, 0, 1, 1, 1),
                  "armRight": (0, -4, 0, 1, 1, 1), "body": (0, 0, -5, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "runA": {"all": (0, 3, 0, 1), "legLeft": (0, 9, 0, 1, 1, 1), "legRight": (0, -8, 0, 1, 1, 1), "armLeft": (0, -7, 0, 1, 1, 1),
                 "armRight": (0, 7, 20, 1, 1, 1), "body": (0, 1, 8, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "runB": {"all": (0, 3, 0, 1), "legLeft": (0, -8, 0, 1, 1, 1), "legRight": (0, 9, 0, 1, 1, 1), "armLeft": (0, 7, 0, 1, 1, 1),
                 "armRight": (0, -7, 20, 1, 1, 1), "body": (0, 1, -8, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "lean": {"all": (0, 3, 0, 1), "body": (0, 1, 0, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "mockA": {"head": (0, 1, 20, 1.05, 1.05, 1), "armRight": (4, -8, -50, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "mockB": {"head": (0, 1, -20, 1.05, 1.05, 1), "armRight": (2, -4, -10, 1, 1, 1), "glow": (0, 0, 0, 0.2, 0.2, 0)},
        "rise": {"all": (0, 0, 0, 0.1), "glow": (0, 0, 0, 2.0, 2.0, 1)},
    }
    return table.get(name, P0)


def first(d):
    return min(d) if d else 1


def timeline(art, label, frames, scr):
    """Key poses for a clip of `frames` frames whose scripts are `scr`."""
    fr = sorted(scr)

    def at(ev):
        for f in fr:
            if any(op == ["event", ev] for op in scr[f]):
                return f
        return None

    end = frames
    if label == "Attack":
        b, i = at(BLOCK) or max(2, end // 3), at(IMPACT) or max(3, end // 2)
        wind = max(2, min(i - 2, b + (i - b) // 2))
        return [(1, "rest"), (wind, "windup"), (i, "strike"), (min(end, i + 6), "strike"), (end, "rest")]
    if label == "Cast":
        k = at(CAST) or end - 1
        if art in CREATURES:
            return [(1, "rise"), (max(2, k - 2), "rest"), (end, "rest")]
        return [(1, "rest"), (max(2, k // 2), "castRaise"), (max(3, k - 2), "castRaise"), (k, "castRelease"), (end, "rest")]
    if label == "Block":
        return [(1, "rest"), (max(2, end // 2), "guard"), (end, "guard")]
    if label == "BlockToIdle":
        return [(1, "guard"), (end, "rest")]
    if label == "TakeDamage":
        return [(1, "hit"), (max(1, end), "rest")] if end > 1 else [(1, "hit")]
    if label == "Defeat":
        return [(1, "hit"), (max(2, end // 3), "hit"), (end, "fallen")]
    if label in ("IdleToMove", "IdleToSprint"):
        return [(1, "rest"), (end, "stepA" if label == "IdleToMove" else "runA")]
    if label in ("MoveToIdle", "SprintToIdle"):
        return [(1, "stepA" if label == "MoveToIdle" else "runA"), (end, "rest")]
    if label == "SprintToIdle2":
        return [(1, "runA"), (12, "windup"), (22, "strike"), (30, "strike"), (end, "rest")]
    if label == "Move":
        return [(1, "stepA"), (frames // 2, "stepB"), (frames, "stepA")]
    if label == "Sprint":
        return [(1, "runA"), (frames // 2, "runB"), (frames, "runA")]
    if label == "Mock":
        q = max(2, end // 4)
        return [(1, "rest"), (q, "mockA"), (2 * q, "mockB"), (3 * q, "mockA"), (end, "rest")]
    if label == "LookToPlayer":
        return [(1, "look"), (end, "look")] if end > 1 else [(1, "look")]
    return [(1, "rest"), (frames // 2 or 1, "breathe"), (frames, "rest")]


def keys_for(art, keyposes):
    parts = rig(art)
    out = {}
    for name, _svg, bx, by in parts:
        ks = []
        for f, pname in keyposes:
            p = pose(pname, art)
            dx, dy, r, sx, sy, a = p.get(name, (0, 0, 0, 1, 1, 1))
            ax, ay, ar, asc = p.get("all", (0, 0, 0, 1))
            # turn the part's place about the figure's origin with the whole rig
            px, py = (bx + dx) * asc, (by + dy) * asc
            c, sn = math.cos(math.radians(ar)), math.sin(math.radians(ar))
            x, y = px * c - py * sn + ax, px * sn + py * c + ay
            ks.append({"f": f, "x": round(x, 2), "y": round(y, 2), "r": round(r + ar, 2),
                       "sx": round(sx * asc, 3), "sy": round(sy * asc, 3), "a": a})
        out[name] = ks
    return out


def clip_frames(art, label):
    if label == "Move":
        return MOVE_LOOP[0]
    if label == "Sprint":
        return SPRINT_LOOP[0]
    return max(scripts_of(art, label))


def json_scripts(scr):
    return {str(f): ops for f, ops in sorted(scr.items())}


def build_figure(art):
    """Returns {name: (kind, payload)}: part symbols (svg) and clips (dict)."""
    name = art + "_Model"
    out = {}
    defs = rad_grad("g", "#fff6c0", PAL["arcaneLight"], 0.95, 0.0)
    for pname, svgbody, _bx, _by in rig(art):
        out["%s.%s" % (name, pname)] = ("svg", doc(PART_BOX, PART_BOX, svgbody,
                                                    view="-48 -48 96 96", defs=defs if pname == "glow" else ""))
    tpart = team_part_name(art)
    out["%s.%s.art" % (name, tpart)] = ("svg", part_svg(team_svg(art, LOOKS[art])))
    out["%s.%s" % (name, tpart)] = ("clip", {"frames": 1, "parts": [
        {"name": "tc", "symbol": "%s.%s.art" % (name, tpart), "ox": PART_BOX / 2, "oy": PART_BOX / 2,
         "keys": [{"f": 1}]}], "scripts": {"1": [["teamColor"]]}})

    def parts_for(keyposes):
        keys = keys_for(art, keyposes)
        plist = []
        for pname, _svg, _bx, _by in rig(art):
            plist.append({"name": pname, "symbol": "%s.%s" % (name, pname), "ox": PART_BOX / 2, "oy": PART_BOX / 2,
                          "keys": keys[pname]})
            # The team part rides on the body, or on the lower left arm of the water elemental.
            if pname == ("armLeft" if art == "waterElemental" else "body"):
                plist.append({"name": tpart, "clip": "%s.%s" % (name, tpart), "keys": [dict(k) for k in keys[pname]]})
        return plist

    idle_len = 40
    out[name + ".IdlePose"] = ("clip", {"frames": idle_len, "parts": parts_for(timeline(art, "Idle", idle_len, {})),
                                        "scripts": {"1": [["event", IDLE_BREATH]]}})
    out[name + ".Idle"] = ("clip", {"frames": 1, "parts": [{"name": "pose", "clip": name + ".IdlePose", "keys": [{"f": 1}]}]})
    labels = labels_of(art)
    for label in labels:
        if label == "Idle":
            continue
        scr = scripts_of(art, label)
        frames = clip_frames(art, label)
        out["%s.%s" % (name, label)] = ("clip", {"frames": frames, "parts": parts_for(timeline(art, label, frames, scr)),
                                                 "scripts": json_scripts(scr)})
    out[name + ".myModel"] = ("clip", {
        "frames": len(labels), "labels": {l: i + 1 for i, l in enumerate(labels)},
        "parts": [{"name": "Idle", "clip": name + ".Idle", "keys": [{"f": 1}]}],
        "frameClips": {l: "%s.%s" % (name, l) for l in labels if l != "Idle"},
        "scripts": {str(i + 1): [["stop"]] for i in range(len(labels))}})
    out[name] = ("clip", {"frames": 1, "class": "vx.animations.VX_UnitModel",
                          "parts": [{"name": "myModel", "clip": name + ".myModel", "keys": [{"f": 1}]}]})
    return out


# --- portraits --------------------------------------------------------------------------------
def portrait_svg(art):
    """A bust facing the viewer, in the figure's colours, with its weapon behind."""
    look = LOOKS[art]
    b, t = look["body"], look["trim"]
    defs = lin_grad("bg", "#4a4060", "#1e1a2a") + '<clipPath id="frame"><rect x="0" y="0" width="100" height="100"/></clipPath>'
    body = rect(0, 0, 100, 100, "url(#bg)", stroke="none")
    wpn = group(weapon_svg(look["weapon"], look), transform="translate(74 30) scale(1.6) rotate(200)")
    body += wpn
    if look.get("elemental"):
        body += group(body_svg(art, look), transform="translate(50 62) scale(2.2)")
        body += group(head_svg(look["head"], look), transform="translate(50 36) scale(2.2)")
    else:
        body += path("M14 100 C14 70 30 62 50 62 C70 62 86 70 86 100 Z", fill=b)
        body += path("M30 100 C34 80 40 72 50 70 C60 72 66 80 70 100", stroke=t, sw=3)
        if look["head"] == "hat":
            # seen from the front the wizard's hat is a tall cone, not the brim seen from above
            body += group(circle(0, 2, 8, P["skin"]) + path("M-7 6 C-4 14 4 14 7 6", fill="#cfd3e0")
                          + poly([(-14, -4), (14, -4), (3, -26), (8, -30)], "#3a4fa0") + rect(-15, -6, 30, 4, "#2c3c88"),
                          transform="translate(50 44) scale(2.1)")
        else:
            body += group(head_svg(look["head"], look), transform="translate(50 42) scale(2.3)")
    return doc(100, 100, group(body, clip_path="url(#frame)"), defs=defs)


def build_portrait(art):
    name = art + "_Profile"
    out = {name + ".art": ("svg", portrait_svg(art)),
           name + ".tc": ("svg", doc(100, 100, rect(0, 88, 100, 12, "#e8e8e8", stroke="none"))),
           name + ".back": ("svg", doc(100, 100, rect(1, 1, 98, 98, "#2a2233", rx=6)))}
    out[name + ".teamColor"] = ("clip", {"frames": 1, "parts": [{"name": "tc", "symbol": name + ".tc", "keys": [{"f": 1}]}]})
    out[name] = ("clip", {"frames": 1, "width": 100, "height": 100, "parts": [
        {"name": "profileBack", "symbol": name + ".back", "keys": [{"f": 1}]},
        {"name": "art", "symbol": name + ".art", "keys": [{"f": 1}]},
        {"name": "teamColor", "clip": name + ".teamColor", "keys": [{"f": 1}]},
        {"name": "guide", "clip": "unitProfilIllustrationGuide", "keys": [{"f": 1}]}]})
    return out
