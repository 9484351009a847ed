#!/usr/bin/env bash
# Registration in a real SDL window under Xvfb: a vexmoor-server of this build on a free port
# with a new database, then `vexmoor` from the splash on, clicked and typed as a player does:
# Multiplayer, Register, the form filled in, Register, OK, then Friends & Account on the hub.
# Each screen must differ from the one before, the server must hold the new member logged in,
# and SIGTERM takes the exit road (status 0). Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_register_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
SERVER="${2:?usage: window_register_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
# shellcheck source=window_online_kit.sh
source "$(dirname "$0")/window_online_kit.sh"
start_online_window game

# Multiplayer on the title; the connect screen opens the connection, the access screen asks.
to_access_screen
click_on access.png "Register"
wait_for_text form.png "Confirm password"
type_at() {
  click_on form.png "$1"
  type_text "$2"
}
type_at "field 1" "Wanderer"
type_at "field 2" "Secret Pass"
type_at "field 3" "Secret Pass"
type_at "field 4" "wanderer@example.org"

click_on form.png "check box 1"  # I agree to the licence
shot filled.png
click_on filled.png "Register"
wait_for_text welcome.png "Registration Successful"
click_on welcome.png OK
wait_for_gone hub.png "Registration Successful"
click_on hub.png "Friends & Account"
wait_for_control account.png "Add Friend"

cmp -s "$dir/title.png" "$dir/access.png" && fail "Multiplayer did not change the screen"
cmp -s "$dir/access.png" "$dir/form.png" && fail "Register did not open the form"
cmp -s "$dir/form.png" "$dir/filled.png" && fail "typing changed nothing on the form"
cmp -s "$dir/hub.png" "$dir/account.png" && fail "Friends & Account did not change the screen"
logged_in Wanderer || fail "the server holds no new member logged in"

close_window
[ "$status" -eq 0 ] || fail "SIGTERM ended the game with status $status"
keep_shots title.png form.png filled.png hub.png account.png
echo "window register smoke test passed"
exit 0
