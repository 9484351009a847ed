#!/usr/bin/env bash
# The road online in a real SDL window under Xvfb: a vexmoor-server of this build on a free
# port with a new database and a member, then `vexmoor` from the splash on, clicked as a player
# does: Multiplayer, the member's name and password, Log In, OK, Chat Lobby. Each screen must
# differ from the one before, the server must have the member logged in, and SIGTERM takes
# the exit road (status 0). Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_online_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
SERVER="${2:?usage: window_online_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
MEMBERS=Wanderer
# shellcheck source=window_online_kit.sh
source "$(dirname "$0")/window_online_kit.sh"
start_online_window game

# Multiplayer on the title; the connect screen opens the connection, the access screen asks.
to_access_screen
log_in Wanderer
wait_for_text welcome.png "Registration Successful"
click_on welcome.png OK
wait_for_gone hub.png "Registration Successful"
click_on hub.png "Chat Lobby"
wait_for_text lobby.png "Chat - Main Lobby"

cmp -s "$dir/title.png" "$dir/access.png" && fail "Multiplayer did not change the screen"
cmp -s "$dir/access.png" "$dir/welcome.png" && fail "Log In did not change the screen"
cmp -s "$dir/hub.png" "$dir/lobby.png" && fail "Chat Lobby did not change the screen"
logged_in Wanderer || fail "the server has no login of the member"

close_window
[ "$status" -eq 0 ] || fail "SIGTERM ended the game with status $status"
keep_shots title.png access.png welcome.png hub.png lobby.png
echo "window online smoke test passed"
exit 0
