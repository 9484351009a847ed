#!/usr/bin/env bash
# The road to the asynchronous games in a real SDL window under Xvfb: a vexmoor-server of
# this build on a free port with a new database and a member, then `vexmoor` from the splash
# on, clicked as a player does: Multiplayer, the member's name and password, Log In, OK, New
# Game (the new-game hub with the party), Back, My Games (the empty list, "1-0 of 0"), Back,
# Leaderboards (the overall board's header), the board list's Members (the member directory
# with the member's row) and that row (the member's profile). The texts the game prints with
# its own screenshots (F12) must show each screen, and SIGTERM takes the exit road (status 0).
# Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_games_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
SERVER="${2:?usage: window_games_smoke.sh path/to/vexmoor path/to/vexmoor-server}"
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
click_on hub.png "New Game"
wait_for_text newgame.png "Choose Heroes"
wait_for_gone newgame.png "Log Out"  # the hub's, where the Back comes
grep -qxF "Your Party" "$dir/newgame.texts" || fail "the new-game hub shows no party"
click_on newgame.png Back
wait_for_gone hub2.png "Choose Heroes"
click_on hub2.png "My Games"
wait_for_text games.png "1-0 of 0"
wait_for_gone games.png "Log Out"
grep -qxF "Wanderer's Games" "$dir/games.texts" || fail "the game list has no header of the member's games"
click_on games.png Back
wait_for_gone hub3.png "1-0 of 0"
click_on hub3.png Leaderboards
wait_for_text boards.png "Overall Rating Leaderboard"
wait_for_gone boards.png "Log Out"
grep -qxF "Player Name" "$dir/boards.texts" || fail "the leaderboard has no header"
# The board's list, then its Members entry: the member directory with the member's row.
click_on boards.png "Player Ratings"
wait_for_text choices.png "Members"
click_on choices.png "Members"
wait_for_text members.png "Member Directory"
wait_for_text members.png "Wanderer"
grep -qxF "Last Online" "$dir/members.texts" || fail "the member directory has no header"
# A row leads to that member's profile.
click_on members.png "Wanderer"
wait_for_text profile.png "Player Profile"
grep -qxF "Favourite hero" "$dir/profile.texts" || fail "the profile shows no statistics"

cmp -s "$dir/hub.png" "$dir/newgame.png" && fail "New Game did not change the screen"
cmp -s "$dir/hub2.png" "$dir/games.png" && fail "My Games did not change the screen"
cmp -s "$dir/hub3.png" "$dir/boards.png" && fail "Leaderboards did not change the screen"
cmp -s "$dir/boards.png" "$dir/members.png" && fail "Members did not change the board"
logged_in Wanderer || fail "the server has no login of the member"

close_window
[ "$status" -eq 0 ] || fail "SIGTERM ended the game with status $status"
keep_shots hub.png newgame.png games.png boards.png members.png profile.png
echo "window games smoke test passed"
exit 0
