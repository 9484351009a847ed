#!/usr/bin/env bash
# The whole program in a real SDL window under Xvfb: `vexmoor` from the splash on, a click on
# Single Player and on Quick Battle with xdotool; the game's own screenshots (F12) of the title
# and of the battle must differ, the battle's digest is printed, the battle is in the store,
# and SIGTERM takes the exit road (status 0). Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_title_smoke.sh path/to/vexmoor}"
# shellcheck source=window_kit.sh
source "$(dirname "$0")/window_kit.sh"

mkdir -p "$dir/store"
start_window game "$BIN" --store "$dir/store" --seed 18 --window-screenshot "$(shot_file game)"

click_on title.png "Single Player"
click_on menu.png "Quick Battle"
end=$((SECONDS + kit_wait))
while ((SECONDS < end)); do
  grep -q '"gameInProgress": *"<c>' "$dir/store/vexmoor.json" 2> /dev/null && break
  sleep 0.1
done
grep -q '"gameInProgress": *"<c>' "$dir/store/vexmoor.json" || fail "no battle was saved after Quick Battle"
wait_for_control battle.png endTurnButton
grep -q "^digest [0-9a-f]\{40\}$" "$out" || fail "no battle digest with the battle's screenshot"
cmp -s "$dir/title.png" "$dir/menu.png" && fail "Single Player did not change the screen"
cmp -s "$dir/menu.png" "$dir/battle.png" && fail "Quick Battle did not change the screen"

close_window
[ "$status" -eq 0 ] || fail "SIGTERM ended the game with status $status"
grep -q '"timePlayed": *[1-9]' "$dir/store/vexmoor.json" || fail "the exit road stored no play time"
keep_shots title.png menu.png battle.png
echo "window title smoke test passed"
exit 0
