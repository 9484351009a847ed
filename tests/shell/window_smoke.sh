#!/usr/bin/env bash
# A battle in a real SDL window under Xvfb: `vexmoor battle --seat 1`, a click on the
# person's first unit portrait and on End Turn (answered Yes with Enter); the game's own
# screenshots (F12) before and after must differ. Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_smoke.sh path/to/vexmoor}"
# shellcheck source=window_kit.sh
source "$(dirname "$0")/window_kit.sh"

start_window game "$BIN" battle --seat 1 --size 1024x640 --screenshot "$(shot_file game)"
for _ in $(seq 400); do
  grep -q "^logWindow" "$out" && break
  kill -0 "$gpid" 2> /dev/null || fail "the game ended at start"
  sleep 0.1
done

# Where the layout put the pieces (the game prints its layout at start).
rect() { awk -v n="$1" '$1 == n { print $2, $3, $4, $5 }' "$out"; }
read -r px py pw ph <<< "$(rect unitProfilePane)"
read -r bx by bw bh <<< "$(rect rightBottomBarBlock)"
[ -n "${px:-}" ] && [ -n "${bx:-}" ] || fail "the layout lines are missing"
grep -q "^layout three-bar" "$out" || [ "$(awk '$1=="layout"{print $2}' "$out")" = "bottom-bar" ] ||
  fail "the window should have a bottom bar at 1024 x 640"

sleep 1
shot before.png
# The first portrait, then End Turn in the right block's third slot, then Enter for "Yes".
click $((px + pw / 6)) $((py + ph / 4))
sleep 0.5
click $((bx + bw * 5 / 6)) $((by + bh / 2))
sleep 0.3
xdotool key --window "$wid" Return
sleep 1
shot after.png
kill -0 "$gpid" 2> /dev/null || fail "the game ended during the clicks"
cmp -s "$dir/before.png" "$dir/after.png" && fail "the screen did not change"
keep_shots before.png after.png
echo "window smoke test passed"
exit 0
