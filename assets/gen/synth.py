"""Vexmoor's own little synthesizer: every sound effect is made here from noise, sines and
plucked strings, grouped by family so that related sounds share a character."""
import math
import struct
from array import array

from svg import Rng, seed_of

RATE = 22050
TAU = 2 * math.pi


class Voice:
    def __init__(self, seconds, seed):
        self.n = int(seconds * RATE)
        self.buf = [0.0] * self.n
        self.rng = Rng(seed)

    def noise_burst(self, start, length, gain, cutoff_from, cutoff_to, decay=6.0):
        """Low-passed noise whose cutoff sweeps; the base of swings, crunches and crackles."""
        s0, n = int(start * RATE), int(length * RATE)
        y = 0.0
        rnd = self.rng.next
        for i in range(n):
            if s0 + i >= self.n:
                break
            t = i / max(1, n)
            fc = cutoff_from + (cutoff_to - cutoff_from) * t
            a = 1.0 - math.exp(-TAU * fc / RATE)
            y += a * ((rnd() * 2 - 1) - y)
            env = math.exp(-decay * t) * min(1.0, i / (0.004 * RATE + 1))
            self.buf[s0 + i] += gain * env * y

    def swell(self, start, length, gain, cutoff):
        """Noise that rises and falls (whooshes, wind)."""
        s0, n = int(start * RATE), int(length * RATE)
        y = 0.0
        a = 1.0 - math.exp(-TAU * cutoff / RATE)
        rnd = self.rng.next
        for i in range(n):
            if s0 + i >= self.n:
                break
            t = i / max(1, n)
            y += a * ((rnd() * 2 - 1) - y)
            self.buf[s0 + i] += gain * math.sin(math.pi * t) ** 2 * y

    def tone(self, start, length, gain, f0, f1=None, decay=5.0, shape="sine", vibrato=0.0, attack=0.003):
        s0, n = int(start * RATE), int(length * RATE)
        f1 = f0 if f1 is None else f1
        ph = 0.0
        for i in range(n):
            if s0 + i >= self.n:
                break
            t = i / max(1, n)
            f = f0 * (f1 / f0) ** t if f0 > 0 and f1 > 0 else f0
            if vibrato:
                f *= 1.0 + vibrato * math.sin(TAU * 6.0 * i / RATE)
            ph += f / RATE
            x = ph % 1.0
            if shape == "sine":
                v = math.sin(TAU * x)
            elif shape == "saw":
                v = 2 * x - 1
            elif shape == "square":
                v = 1.0 if x < 0.5 else -1.0
            else:
                v = 4 * abs(x - 0.5) - 1
            env = math.exp(-decay * t) * min(1.0, i / (attack * RATE + 1))
            self.buf[s0 + i] += gain * env * v

    def ring(self, start, length, gain, base, ratios, decay=4.0):
        """Inharmonic partials: metal and bells."""
        for k, r in enumerate(ratios):
            self.tone(start, length, gain / (1 + k * 0.6), base * r, decay=decay * (1 + 0.35 * k))

    def pluck(self, start, length, gain, freq, damping=0.996):
        """A plucked string (Karplus-Strong): the lute."""
        period = max(2, int(RATE / freq))
        line = [self.rng.next() * 2 - 1 for _ in range(period)]
        s0, n = int(start * RATE), int(length * RATE)
        idx = 0
        for i in range(n):
            if s0 + i >= self.n:
                break
            nxt = (idx + 1) % period
            v = line[idx]
            line[idx] = damping * 0.5 * (line[idx] + line[nxt])
            idx = nxt
            self.buf[s0 + i] += gain * v

    def grains(self, start, length, count, gain, cutoff, grain=0.012):
        for _ in range(count):
            self.noise_burst(start + self.rng.uniform(0, length), grain * self.rng.uniform(0.5, 1.5),
                             gain * self.rng.uniform(0.3, 1.0), cutoff, cutoff * 0.6, decay=8.0)

    def wav(self, peak=0.85):
        m = max(1e-6, max(abs(v) for v in self.buf))
        k = peak / m
        data = array("h", (int(max(-1.0, min(1.0, v * k)) * 32767) for v in self.buf))
        raw = data.tobytes()
        return (b"RIFF" + struct.pack("<I", 36 + len(raw)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
                + b"data" + struct.pack("<I", len(raw)) + raw)


# --- families ---------------------------------------------------------------------------------
def swing(v, heavy):
    v.swell(0.0, 0.32 if heavy else 0.22, 1.0, 900 if heavy else 2200)


def impact(v, material, size):
    big = {"Sml": 0.7, "Med": 1.0, "Lrg": 1.35}.get(size, 1.0)
    v.tone(0.0, 0.18 * big, 0.9, 140 / big, 60 / big, decay=7)            # the blow itself
    if material in ("Flesh", "ClothSoft"):
        v.noise_burst(0.0, 0.12, 0.7, 1400, 300, decay=9)
    elif material in ("Steel", "MetalThrl"):
        v.noise_burst(0.0, 0.05, 0.6, 6000, 3000, decay=10)
        v.ring(0.0, 0.6 * big, 0.5, 520 / big, [1.0, 2.76, 5.4, 8.93], decay=5)
    elif material in ("Stone",):
        v.grains(0.0, 0.12, 18, 0.6, 3500)
        v.tone(0.0, 0.25, 0.5, 90, 50, decay=6)
    elif material == "HardShell":
        v.noise_burst(0.0, 0.03, 0.8, 7000, 4000, decay=12)
        v.grains(0.02, 0.12, 8, 0.4, 5000)
    else:
        v.ring(0.0, 0.2, 0.5, 330, [1.0, 2.3], decay=12)
    v.noise_burst(0.0, 0.02, 0.5, 8000, 6000, decay=14)


def spell(v, element, part):
    base = {"charge": 0.0, "cast": 0.02, "hit": 0.0}.get(part, 0.0)
    if element == "fire":
        v.tone(base, 0.6, 0.5, 70, 45, decay=3, shape="saw")
        v.grains(base, 0.55, 40, 0.5, 3000)
        v.noise_burst(base, 0.5, 0.6, 1800, 400, decay=4)
    elif element == "ice":
        for k, f in enumerate((1760, 2093, 2637, 3136)):
            v.tone(base + 0.03 * k, 0.5, 0.3, f, f * 1.02, decay=6)
        v.noise_burst(base, 0.08, 0.7, 7000, 5000, decay=9)
    elif element == "bolt":
        v.tone(base, 0.5, 0.5, 1800, 120, decay=4, shape="saw")
        v.grains(base, 0.45, 30, 0.7, 6000, grain=0.006)
    elif element == "heal":
        for k, f in enumerate((523, 659, 784, 1047)):
            v.tone(base + 0.07 * k, 0.55, 0.4, f, decay=4)
        v.swell(base, 0.6, 0.2, 4000)
    elif element == "dark":
        v.tone(base, 0.7, 0.5, 82, 55, decay=2.5, shape="saw", vibrato=0.02)
        v.tone(base, 0.7, 0.5, 83.5, 56, decay=2.5, shape="saw", vibrato=0.02)
        v.swell(base, 0.6, 0.4, 600)
    elif element == "arcane":
        v.ring(base, 0.7, 0.6, 440, [1.0, 1.5, 2.01, 3.02], decay=3.5)
        v.swell(base, 0.5, 0.3, 3000)
    elif element == "nature":
        v.tone(base, 0.5, 0.5, 220, 330, decay=3, shape="tri")
        v.grains(base, 0.4, 16, 0.35, 1600, grain=0.02)
    elif element == "wind":
        v.swell(base, 0.7, 1.0, 1200)
    elif element == "earth":
        v.tone(base, 0.6, 0.8, 60, 38, decay=3)
        v.grains(base, 0.5, 30, 0.5, 1800)
    elif element == "blood":
        v.noise_burst(base, 0.25, 0.8, 1600, 300, decay=6)
        v.tone(base, 0.2, 0.4, 180, 90, decay=8)
    else:  # power
        v.tone(base, 0.6, 0.5, 110, 440, decay=2.5, shape="square")
        v.swell(base, 0.6, 0.4, 2500)


def monster(v, kind):
    low = 70 if kind in ("kohlbeast", "champ") else 110
    v.tone(0.0, 0.7, 0.7, low, low * 0.7, decay=2.5, shape="saw", vibrato=0.05)
    v.swell(0.0, 0.6, 0.5, 700)
    if kind in ("atk1", "atk2", "hit"):
        v.noise_burst(0.1, 0.15, 0.6, 2000, 500, decay=6)


def ui(v, kind):
    if kind == "accept":
        v.tone(0.0, 0.12, 0.6, 880, decay=10); v.tone(0.06, 0.15, 0.6, 1320, decay=10)
    elif kind == "cancel":
        v.tone(0.0, 0.12, 0.6, 660, decay=10); v.tone(0.06, 0.15, 0.6, 440, decay=10)
    elif kind == "disabled":
        v.tone(0.0, 0.2, 0.6, 180, 150, decay=6, shape="square")
    elif kind == "victory":
        for k, f in enumerate((523, 659, 784, 1047, 1319)):
            v.tone(0.1 * k, 0.9 - 0.1 * k, 0.5, f, decay=2.5, shape="tri")
    elif kind == "defeat":
        for k, f in enumerate((440, 415, 392, 330)):
            v.tone(0.16 * k, 0.9, 0.5, f, decay=2.5, shape="tri")
    elif kind == "turn":
        v.ring(0.0, 0.7, 0.7, 392, [1.0, 2.0, 3.0], decay=3); v.tone(0.12, 0.6, 0.4, 587, decay=3)
    elif kind == "turnEnemy":
        v.ring(0.0, 0.7, 0.7, 262, [1.0, 2.0, 2.99], decay=3); v.tone(0.12, 0.6, 0.4, 311, decay=3)
    elif kind == "message":
        v.tone(0.0, 0.25, 0.5, 1047, decay=7); v.tone(0.08, 0.3, 0.5, 1568, decay=7)
    elif kind == "join":
        v.tone(0.0, 0.2, 0.5, 660, 880, decay=6)
    elif kind == "leave":
        v.tone(0.0, 0.2, 0.5, 880, 660, decay=6)
    elif kind == "quest":
        for k, f in enumerate((587, 740, 880)):
            v.tone(0.08 * k, 0.5, 0.45, f, decay=4)
    elif kind == "questBad":
        v.tone(0.0, 0.5, 0.5, 220, 180, decay=3, shape="square")
    else:
        v.ring(0.0, 0.5, 0.6, 660, [1.0, 2.0, 3.0], decay=4)


def dice_roll(v):
    t = 0.0
    while t < 0.55:
        v.noise_burst(t, 0.015, v.rng.uniform(0.4, 1.0), 6000, 4000, decay=12)
        v.ring(t, 0.05, 0.15, v.rng.uniform(1800, 2600), [1.0, 2.4], decay=20)
        t += v.rng.uniform(0.02, 0.07) * (1 + t * 2)


def torch_loop(v, seconds):
    v.noise_burst(0.0, seconds, 0.25, 500, 500, decay=0.0001)
    v.grains(0.0, seconds - 0.02, int(seconds * 40), 0.8, 4000, grain=0.005)


def gallop(v, seconds):
    t = 0.0
    while t < seconds - 0.1:
        for off in (0.0, 0.09, 0.17):
            v.tone(t + off, 0.08, 0.8, 120, 70, decay=14)
            v.noise_burst(t + off, 0.03, 0.4, 2500, 800, decay=12)
        t += 0.4


def lute(v, chord):
    for k, f in enumerate(chord):
        v.pluck(0.02 * k, 1.0, 0.5, f)


# Which family a sound name belongs to, and with what colour.
ELEMENTS = [("embers", "fire"), ("fire", "fire"), ("corrosive", "fire"), ("icicle", "ice"), ("encase", "ice"),
            ("bolt", "bolt"), ("heal", "heal"), ("surge", "heal"), ("lifeembrace", "heal"), ("cascade", "heal"),
            ("leech", "dark"), ("cripple", "dark"), ("debuff", "dark"), ("steal", "dark"), ("vilemorph", "dark"),
            ("shred", "blood"), ("ripple", "arcane"), ("transmute", "arcane"), ("enchant", "arcane"), ("mark", "arcane"),
            ("sphere", "arcane"), ("graspingvine", "nature"), ("earthen", "earth"), ("stone", "earth"),
            ("windembrace", "wind"), ("wavesofforce", "power"), ("warcry", "power"), ("power", "power"),
            ("repulse", "power"), ("silence", "arcane"), ("takeaim", "power"), ("ravanging", "power")]


def recipe(name):
    """(seconds, function) for a sound name."""
    n = name.lower()
    if name == "en_obj_torchfire_lp":
        return 2.0, lambda v: torch_loop(v, 2.0)
    if name == "grgntrx_move":
        return 1.2, lambda v: gallop(v, 1.2)
    if name == "diceRollSound":
        return 0.7, dice_roll
    if name.startswith("lute_strum"):
        chord = (196, 247, 294, 392) if name == "lute_strum" else (220, 277, 330, 440)
        return 1.1, lambda v: lute(v, chord)
    if n.startswith("swing"):
        return 0.35, lambda v: swing(v, "lg" in n or "st" in n)
    for prefix in ("axe_", "blade_", "blunt_", "fist_", "knife_", "stone_lrg"):
        if n.startswith(prefix):
            parts = name.split("_")
            tail = parts[-1]
            size = tail[:3]
            material = tail[3:] if size in ("Sml", "Med", "Lrg") else tail
            return 0.6 if "Steel" in tail or "Thrl" in tail else 0.35, lambda v: impact(v, material, size)
    if n.startswith("monster_"):
        kind = "kohlbeast" if "kohlbeast" in n else ("champ" if "champ" in n else ("hit" if "hit" in n else "atk2"))
        return 0.75, lambda v: monster(v, kind)
    if n.startswith("spell_") or n in ("dmage_sphere",):
        part = "hit" if n.endswith("hit") else ("charge" if "charge" in n else "cast")
        element = next((el for key, el in ELEMENTS if key in n), "power")
        return 0.8, lambda v: spell(v, element, part)
    ui_map = {"s_ui_glb_bttn_accept": "accept", "s_ui_glb_bttn_cancel": "cancel", "s_ui_glb_disabled": "disabled",
              "s_ui_glb_quest_complete": "victory", "glb_loreitem_found": "defeat", "s_ui_ig_party_order_v2": "turn",
              "ig_party_order": "turnEnemy", "pm_snd": "message", "userJoinRoomSound": "join", "userLeaveRoomSound": "leave",
              "s_ui_glb_message_quest_player": "quest", "s_ui_glb_message_quest_neutral": "quest",
              "s_ui_glb_message_quest_chant_found": "quest", "s_ui_glb_message_quest_bad": "questBad"}
    if name in ui_map:
        return 1.2 if ui_map[name] in ("victory", "defeat") else 0.6, lambda v: ui(v, ui_map[name])
    if n.startswith("s_ui_ig"):
        return 0.8, lambda v: spell(v, "power", "cast")
    if "waterrelease" in n:
        return 0.6, lambda v: (v.swell(0, 0.5, 0.8, 900), v.grains(0.05, 0.4, 20, 0.5, 2500, grain=0.02))
    if "battlecry" in n or "screams" in n or "prophet" in n:
        return 0.9, lambda v: monster(v, "champ")
    if "whoosh" in n or "wind" in n:
        return 0.6, lambda v: spell(v, "wind", "cast")
    if "arrows" in n:
        return 0.5, lambda v: (swing(v, False), v.noise_burst(0.25, 0.05, 0.5, 4000, 2000))
    if "stun" in n:
        return 0.6, lambda v: v.ring(0.0, 0.6, 0.7, 880, [1.0, 1.33, 1.78], decay=3)
    if "torch" in n:
        return 0.8, lambda v: spell(v, "fire", "charge")
    if "logspell" in n or "trenchpuzz" in n or "door" in n.lower():
        return 0.7, lambda v: spell(v, "arcane", "charge")
    return 0.5, lambda v: ui(v, "other")


def synth(name):
    seconds, fn = recipe(name)
    v = Voice(seconds, seed_of(name))
    fn(v)
    return v.wav()
