#!/usr/bin/env bash
# A battle in a real SDL window under Xvfb: `vexmoor battle --seat 1`, a click on the
# person's first unit portrait and on End Turn (answered Yes with Enter); the game's own
# screenshots (F12) before and after must differ. Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_smoke.sh path/to/vexmoor}"
# shellcheck source=window_kit.sh
source "$(dirname "$0")/window_kit.sh"

start_window game "$BIN" battle --seat 1 --size 1024x640 --screenshot "$(shot_file game)"
end=$((SECONDS + kit_wait))
while ((SECONDS < end)); do
  grep -q "^logWindow" "$out" && break
  kill -0 "$gpid" 2> /dev/null || fail "the game ended at start"
  sleep 0.1
done
grep -q "^layout three-bar" "$out" || [ "$(awk '$1=="layout"{print $2}' "$out")" = "bottom-bar" ] ||
  fail "the window should have a bottom bar at 1024 x 640"

# The first portrait selects the unit: its card shows its Move.
click_on start.png portrait1
wait_for_change start.png selected.png
click_on selected.png endTurnButton
wait_for_text question.png "Yes"
xdotool key --window "$wid" Return
wait_for_gone after.png "Yes"
kill -0 "$gpid" 2> /dev/null || fail "the game ended during the clicks"
cmp -s "$dir/start.png" "$dir/after.png" && fail "the screen did not change"
keep_shots start.png selected.png after.png
echo "window smoke test passed"
exit 0
