#!/usr/bin/env bash
# The road online in a real SDL window under Xvfb: a vexmoor-server of this build on a free
# port with a new database and a member, then `vexmoor` from the splash on, clicked as a player
# does: Multiplayer, the member's name and password, Log In, OK, Chat Lobby. Each screen must
# differ from the one before, the server must have the member logged in, and SIGTERM takes
# the exit road (status 0). Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_online_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
SERVER="${2:?usage: window_online_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
MEMBER=Wanderer
# shellcheck source=window_online_kit.sh
source "$(dirname "$0")/window_online_kit.sh"

# Multiplayer on the title; the connect screen opens the connection, the access screen asks.
wait_for_button title.png 490 300
sleep 1
click 590 282
wait_for_button access.png 355 332  # Log In
sleep 1
click 470 160
xdotool type --window "$wid" --delay 30 "Wanderer"
click 470 210
xdotool type --window "$wid" --delay 30 "Secret Pass"
click 402 318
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
seen=$(python3 -c "import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); print(c.execute(\"SELECT last_login FROM accounts WHERE name = 'Wanderer'\").fetchone()[0])" "$dir/server.sqlite")
[ "${seen:-0}" -gt 0 ] || fail "the server has no login of the member"

kill -TERM "$gpid"
wait "$gpid"
status=$?
gpid=""
[ "$status" -eq 0 ] || fail "SIGTERM ended the game with status $status"
# VX_SMOKE_KEEP=folder keeps the screenshots for a look.
[ -n "${VX_SMOKE_KEEP:-}" ] && cp "$dir"/title.png "$dir"/access.png "$dir"/welcome.png "$dir"/hub.png "$dir"/lobby.png "$VX_SMOKE_KEEP/"
echo "window online smoke test passed"
exit 0
