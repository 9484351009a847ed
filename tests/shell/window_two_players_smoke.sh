#!/usr/bin/env bash
# A live game between two real SDL windows on one Xvfb display, against a vexmoor-server of this
# build on a free port with a new database and two members: Harrow logs in, opens the game
# "Moorfield" from the chat lobby's New Game row; Ilse logs in, joins it from its row, ticks
# Ready in her slot; Harrow starts. Both windows must show the battle (each prints the battle's
# digest with its screenshot, and the two are the same), and SIGTERM takes both exit roads.
# Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_two_players_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
SERVER="${2:?usage: window_two_players_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
MEMBERS="Harrow Ilse"
# Two 800 x 480 windows side by side.
XVFB_SCREEN=1640x520x24
# shellcheck source=window_online_kit.sh
source "$(dirname "$0")/window_online_kit.sh"

start_online_window host
xdotool windowmove "$wid" 0 0
start_online_window player
xdotool windowmove "$wid" 820 0

# Title, Multiplayer, the member's name and password, Log In, OK of "Registration
# Successful", Chat Lobby on the hub: the chat lobby.
log_in_as() {
  local window="$1" member="$2"
  use_window "$window"
  to_access_screen "$window-"
  log_in "$member"
  wait_for_text "$window-welcome.png" "Registration Successful"
  click_on "$window-welcome.png" OK
  wait_for_gone "$window-hub.png" "Registration Successful"
  click_on "$window-hub.png" "Chat Lobby"
  wait_for_text "$window-chat.png" "Chat - Main Lobby"
}

log_in_as host Harrow
logged_in Harrow || fail "the server has no login of Harrow"
# The New Game row, the game's name, OK: the game lobby with its Start button.
click_on host-chat.png "New Game"
wait_for_control host-new-game.png "field 2"
click_on host-new-game.png "field 2"
type_text "Moorfield"
click_on host-new-game.png OK
wait_for_control host-lobby.png startGameButton

log_in_as player Ilse
logged_in Ilse || fail "the server has no login of Ilse"
# The game's row under New Game, then OK on the question (as a player).
click_on player-chat.png "Moorfield"
click_on player-join.png OK
wait_for_control player-lobby.png leaveGameButton
# Her slot, the second, opens its editor: Ready, Accept.
click_on player-lobby.png "check box 2"
wait_for_control player-editor.png Accept
click_on player-editor.png "check box 3"
click_on player-editor.png Accept
wait_for_gone player-ready.png Accept

use_window host
wait_for_change host-lobby.png host-ready.png
click_on host-ready.png startGameButton
battle_digest() { grep "^digest " "$dir/$1.out" | tail -1 | cut -d' ' -f2; }
for window in host player; do
  use_window "$window"
  wait_for_control "$window-battle.png" endTurnButton  # enabled only on the side taking its turn
  [ -n "$(battle_digest "$window")" ] || fail "no battle in the $window's window"
done
# The player runs what the host sends a moment later: screenshots of both until they show one
# battle.
wait_for_one_battle() {
  local end=$((SECONDS + kit_wait))
  while ((SECONDS < end)); do
    [ "$(battle_digest host)" = "$(battle_digest player)" ] && return 0
    sleep 0.25
    use_window host && shot host-battle.png
    use_window player && shot player-battle.png
  done
}
wait_for_one_battle
[ "$(battle_digest host)" = "$(battle_digest player)" ] ||
  fail "the two windows show different battles: $(battle_digest host) and $(battle_digest player)"
cmp -s "$dir/host-lobby.png" "$dir/host-battle.png" && fail "Start did not change the host's screen"
cmp -s "$dir/player-ready.png" "$dir/player-battle.png" && fail "the start did not change the player's screen"

for window in player host; do
  use_window "$window"
  close_window
  [ "$status" -eq 0 ] || fail "SIGTERM ended the $window's game with status $status"
done
keep_shots host-lobby.png player-join.png player-editor.png player-ready.png host-battle.png player-battle.png
echo "window two players smoke test passed"
exit 0
