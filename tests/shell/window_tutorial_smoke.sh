#!/usr/bin/env bash
# The first tutorial mission in a real SDL window under Xvfb: `vexmoor` from the splash on,
# clicked as a player does: Single Player, Tutorial Missions, the first mission's picture, OK
# on the story dialog twice, the warrior the dialog asks for, its Move and the marked square,
# twice. The texts the game prints with its own screenshots (F12) must show each step, the
# move must change the battle's digest, and SIGTERM takes the exit road (status 0). Exits 77
# (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_tutorial_smoke.sh path/to/vexmoor}"
# shellcheck source=window_kit.sh
source "$(dirname "$0")/window_kit.sh"

mkdir -p "$dir/store"
start_window game "$BIN" --store "$dir/store" --seed 18 --window-screenshot "$(shot_file game)"

click_on title.png "Single Player"
click_on menu.png "Tutorial Missions"
wait_for_gone missions.png "Quick Battle"
click_on missions.png tutorial_01  # the first mission's picture
wait_for_text welcome.png "Welcome, recruit."
click_on welcome.png OK
# Without touch the pan and zoom lessons are skipped: the grid's dialog comes next.
wait_for_text grid.png "command your forces"
click_on grid.png OK
wait_for_text step.png "Select me, the Warrior."
click_pointer step.png  # the warrior on the board
wait_for_text selected.png "Move me with the foot icon."
before=$(grep "^digest" "$out" | tail -1)
click_pointer selected.png  # the foot icon
wait_for_text move.png "choose the one marked by the arrow"
# The marked square, clicked once to select it and again to confirm: the warrior moves.
click_pointer move.png
wait_for_text marked.png "choose the one marked by the arrow"
click_pointer marked.png
wait_for_text moved.png "Every unit moves up to 5 squares"
wait_for_control moved.png OK  # lit once the walk has ended

grep -q "^digest [0-9a-f]\{40\}$" "$out" || fail "no battle digest with the mission's screenshots"
[ "$(grep "^digest" "$out" | tail -1)" != "$before" ] || fail "the move changed nothing in the battle"
cmp -s "$dir/title.png" "$dir/missions.png" && fail "Tutorial Missions did not change the screen"
cmp -s "$dir/step.png" "$dir/selected.png" && fail "the warrior's click did not change the screen"

close_window
[ "$status" -eq 0 ] || fail "SIGTERM ended the game with status $status"
keep_shots title.png missions.png welcome.png step.png selected.png moved.png
echo "window tutorial smoke test passed"
exit 0
