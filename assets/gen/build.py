"""Writes Vexmoor's three resource bundles and the header with their sizes.

usage: build.py <names.json> <output dir> <sizes header>
Everything is generated here, deterministically: the same sources give the same bytes."""
import concurrent.futures
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import board  # noqa: E402
import splash  # noqa: E402
import figures  # noqa: E402
import icons  # noqa: E402
import synth  # noqa: E402
import tutorial  # noqa: E402
from svg import doc, group  # noqa: E402

KIND = {"svg": 1, "clip": 2, "sound": 3, "bitmap": 4, "data": 5, "class": 6}
MAGIC, VERSION = b"VXBN", 1
MENU_SOUNDS = {"s_ui_glb_bttn_accept", "s_ui_glb_bttn_cancel", "pm_snd", "userJoinRoomSound", "userLeaveRoomSound"}


def encode(kind, payload):
    if kind == "clip" or kind in ("data", "class"):
        return json.dumps(payload, sort_keys=True, separators=(",", ":")).encode()
    return payload.encode() if isinstance(payload, str) else payload


def write_bundle(path, entries):
    """entries: list of (name, kind, bytes). Layout in docs/bundles.md."""
    index = b""
    blobs = b""
    offset = 24 + sum(2 + len(n.encode()) + 12 for n, _k, _b in entries)
    for name, kind, data in entries:
        raw = name.encode()
        assert 1 <= len(raw) <= 255, name
        index += struct.pack("<BB", KIND[kind], len(raw)) + raw + struct.pack("<III", offset, len(data), zlib.crc32(data))
        offset += len(data)
        blobs += data
    head = MAGIC + struct.pack("<HHIII", VERSION, 0, len(entries), len(index), zlib.crc32(index))
    head += struct.pack("<I", zlib.crc32(head))
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(head + index + blobs)
    os.replace(tmp, path)
    return len(head) + len(index) + len(blobs)


def engine_content(names):
    out = {}
    svgs, _missing = icons.build(names["icons"])
    for n, s in svgs.items():
        out[n] = ("svg", s)
    out.update(board.board_art())
    out.update(board.marks_and_effects())
    out.update(board.dice())
    out.update(board.hud())
    out.update(tutorial.pointer_art())
    return out


def main_content():
    out = {}
    out.update(splash.flames())
    for art in figures.FIGURES:
        out.update(figures.build_portrait(art))
    for who, art in (("FighterMage", "fighterMage"), ("Paladin", "paladin"), ("Psionist", "psionist"),
                     ("Sorceress", "sorceress"), ("Summoner", "summoner"), ("Warrior", "warrior"), ("Wizard", "wizard")):
        out["dialog%s_art" % who] = ("svg", doc(200, 200, group(figures.portrait_svg(art).split(">", 1)[1].rsplit("</svg>", 1)[0],
                                                               transform="scale(2)")))
    out.update(tutorial.mission_pictures())
    out.update(tutorial.mode_pictures())
    return out


def unit_content():
    out = {}
    for art in figures.FIGURES:
        out.update(figures.build_figure(art))
    out["vx.animations.VX_UnitModel"] = ("class", {"class": "vx.animations.VX_UnitModel",
                                                   "events": ["onAnimationComplete", "onPrepareBlock", "onAttackImpact",
                                                              "onCastComplete", "onChargeSpell", "onMoveCycleComplete",
                                                              "onIdleBreathCheck"]})
    return out


def main():
    names_path, out_dir, header_path = sys.argv[1:4]
    names = json.load(open(names_path))
    os.makedirs(out_dir, exist_ok=True)
    engine, menus, units = engine_content(names), main_content(), unit_content()
    # Portrait-like avatars that the menus show live with the menus.
    for n in ("vx.main.screens.chatLobbyAssets.VX_ManaEmblemProfile", "bot_Profile", "randomHero_Profile",
              "VX_GameRecord_PN", "VX_GameRecord_VS"):
        for key in [k for k in engine if k == n or k.startswith(n + ".")]:
            menus[key] = engine.pop(key)
    # Sounds are independent of each other: synthesize them side by side.
    with concurrent.futures.ProcessPoolExecutor() as pool:
        waves = list(pool.map(synth.synth, names["sounds"]))
    for s, wave in zip(names["sounds"], waves):
        (menus if s in MENU_SOUNDS else engine)[s] = ("sound", wave)

    bundles = [("vxengine", engine), ("vx_main", menus), ("vxunit_b", units)]
    have = set()
    for _b, content in bundles:
        dup = have & set(content)
        assert not dup, "names in two bundles: %s" % sorted(dup)
        have |= set(content)
    wanted = (names["icons"] + names["art"] + names["sounds"] + names["portraits"]
              + [f + "_Model" for f in names["figures"]])
    missing = [n for n in wanted if n not in have]
    if missing:
        sys.exit("generated art lacks: " + ", ".join(missing))
    # every symbol or clip a clip refers to must be in some bundle
    for _b, content in bundles:
        for name, (kind, payload) in content.items():
            if kind != "clip":
                continue
            refs = [p.get("symbol") for p in payload.get("parts", [])] + [p.get("clip") for p in payload.get("parts", [])]
            refs += list(payload.get("frameClips", {}).values())
            for r in refs:
                if r and r not in have:
                    sys.exit("clip %s refers to missing %s" % (name, r))

    sizes = {}
    for bname, content in bundles:
        entries = [(n, k, encode(k, p)) for n, (k, p) in sorted(content.items())]
        sizes[bname] = write_bundle(os.path.join(out_dir, bname + ".vxb"), entries)
    total = sum(sizes.values())
    lines = ["// Written by assets/gen/build.py from the bundles as built; do not edit.", "#pragma once", "",
             "#include <cstdint>", "", "namespace vx {", ""]
    for bname, size in sizes.items():
        lines.append("inline constexpr std::uint64_t kBundleBytes_%s = %d;" % (bname, size))
    lines += ["// The sum of the three bundle files, what the loader's progress bar fills up to.",
              "inline constexpr std::uint64_t kBundleTotalBytes = %d;" % total, "", "}  // namespace vx", ""]
    text = "\n".join(lines)
    os.makedirs(os.path.dirname(header_path), exist_ok=True)
    if not os.path.exists(header_path) or open(header_path).read() != text:
        with open(header_path, "w") as f:
            f.write(text)
    icon_path = os.path.join(out_dir, "vexmoor.svg")
    icon_text = splash.icon()
    if not os.path.exists(icon_path) or open(icon_path).read() != icon_text:
        with open(icon_path, "w") as f:
            f.write(icon_text)
    splash_path = os.path.join(os.path.dirname(header_path), "SplashArt.hpp")
    splash_text = splash.splash_header()
    if not os.path.exists(splash_path) or open(splash_path).read() != splash_text:
        with open(splash_path, "w") as f:
            f.write(splash_text)
    print("bundles: " + ", ".join("%s %d bytes" % kv for kv in sizes.items()) + ", total %d" % total)


if __name__ == "__main__":
    main()
