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
wait_for_button welcome.png 360 355  # OK of "Registration Successful"
sleep 1
click 399 340
wait_for_button hub.png 145 130  # Chat Lobby on the hub
sleep 1
click 250 110
wait_for_button lobby.png 40 42  # the chat lobby's Back
sleep 2
shot lobby.png

cmp -s "$dir/title.png" "$dir/access.png" && fail "Multiplayer did not change the screen"
cmp -s "$dir/access.png" "$dir/welcome.png" && fail "Log In did not change the screen"
cmp -s "$dir/hub.png" "$dir/lobby.png" && fail "Chat Lobby did not change the screen"
logged_in Wanderer || fail "the server has no login of the member"

close_window
[ "$status" -eq 0 ] || fail "SIGTERM ended the game with status $status"
keep_shots title.png access.png welcome.png hub.png lobby.png
echo "window online smoke test passed"
exit 0
