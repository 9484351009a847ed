#!/usr/bin/env bash
# Plays the program's roads headless from the title screen at five screen sizes and writes
# their screenshots, one contact sheet a road and what `lint?` found on each screen under
# out/gallery/, for a person to look at:
#   menus     the title, the single-player menu, the settings and the custom battle's lobby
#   battle    a quick battle: select, move, attack with its dice, a spell through the cost
#             panel, the log, the chat, the menu, the result prompt and the replay
#   missions  the first steps of each tutorial mission
#   online    the access screen, the registration form and the chat lobby as a guest,
#             against a vexmoor-server of the build on a free port with a new database
#   member    a new member's welcome, the hub, the account screen, the game list, the
#             leaderboards, the map editor, the new-game hub and the party builder
# Usage: tools/gallery.sh [BUILD_DIR]   (default build-test; needs vexmoor and vexmoor-server)
#        GALLERY_ROADS="battle online" tools/gallery.sh   plays only those roads
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-test}" && pwd)
bin=$build/bin/vexmoor
server=$build/bin/vexmoor-server
out=$root/out/gallery
sizes=("800x480 96" "1280x720 96" "1920x1080 96" "1024x768 132" "480x800 96")
# Frames a scripted step may take before the road gives up on it; a step that waits for the
# server's answer runs its frames as fast as the machine goes, so it may take many more.
readonly patience=600
readonly server_patience=400000

for tool in "$bin" "$server"; do
  [ -x "$tool" ] || { echo "gallery: $tool is not built" >&2; exit 2; }
done

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null && wait "$server_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"

# settle: waits until the screen shown has ended its entrance, so that nothing is caught
# sliding (a shot, or a tap on a button still on its way).
settle() { printf 'settle %d\n' "$patience"; }

# shot NAME: once the screen stands still, the screen as a PNG of the run's folder (named by
# the size too, for the sheet's captions), then what lint finds on it.
shot() {
  settle
  printf 'screenshot %s/%s-%s.png\nlint?\n' "$shots" "$size" "$1"
}

to_single_player() {
  printf 'until "Single Player" %d\n' "$patience"
  settle
}

road_menus() {
  to_single_player
  shot 01-title
  printf 'tap "playButton"\n'
  settle
  shot 02-single-player
  printf 'key Home\nwait 20\ntap "Settings"\nwait 20\n'
  shot 03-settings
  printf 'tap "mainMenuButton"\ntap "Close Menu"\nwait 20\ntap "Custom Battle"\nuntil "Start" %d\n' "$patience"
  shot 04-game-lobby
}

road_battle() {
  to_single_player
  printf 'tap "playButton"\n'
  settle
  printf 'tap "quickBattleButton"\nwait 2500\n'
  shot 01-battle
  printf 'key F2\nwait 20\n'
  shot 02-select
  printf 'tap "Move"\nwait 10\n'
  shot 03-move
  printf 'target? 1\nwait 3\ntarget? 1\nwait 150\nkey F1\nwait 10\ntap? "Attack"\nwait 10\n'
  shot 04-attack
  printf 'target? 1\nwait 3\ntarget? 1\nwait 40\n'
  shot 05-dice
  printf 'wait 200\nkey Esc\nwait 5\nkey 1\nwait 20\nkey C\nwait 20\n'
  shot 06-cost-panel
  printf 'target? 1\nwait 3\ntarget? 1\nwait 20\ntap? "confirmButton"\nwait 60\n'
  shot 07-cast
  printf 'wait 200\nkey L\nwait 30\n'
  shot 08-log
  printf 'key L\nwait 10\nkey Enter\nwait 10\ntype Good luck!\nkey Enter\nwait 20\n'
  shot 09-chat
  printf 'tap "menuButton"\nwait 30\n'
  shot 10-menu
  printf 'tap "Surrender"\nwait 20\n'
  shot 11-surrender
  printf 'tap? "OK"\ntap? "okButton"\nwait 300\n'
  shot 12-result
  printf 'tap "Watch Replay"\nwait 300\n'
  shot 13-replay
}

road_missions() {
  local n i
  for n in 1 2 3 4 5 6; do
    to_single_player
    printf 'tap "playButton"\n'
    settle
    # The picture button acts once its press has played: the missions screen is the cue.
    printf 'tap "tutorialButton"\nuntil "Tutorial 1: Gameplay Basics" %d\n' "$patience"
    settle
    for ((i = 1; i < n; i++)); do printf 'tap "nextButton"\nwait 35\n'; done
    [ "$n" = 1 ] && shot 00-missions
    printf 'tap "tutorial_0%d"\nwait 400\n' "$n"
    shot "$n-1-story"
    for i in 2 3 4; do
      printf 'tap? "OK"\ntap? "Continue"\nwait 40\npoint?\nwait 30\n'
      shot "$n-$i-step"
    done
  done
}

road_online() {
  to_single_player
  printf 'tap "multiplayerButton"\nuntil "Play as Guest" %d\n' "$server_patience"
  settle
  shot 01-access
  printf 'tap "Register"\nwait 60\n'
  shot 02-register
  # A guest comes to the hub, past its welcome, and goes on to the chat lobby.
  printf 'tap "Cancel"\nwait 60\ntap "Play as Guest"\nuntil "Chat Lobby" %d\ntap? "OK"\n' "$server_patience"
  settle
  printf 'tap "Chat Lobby"\nuntil "Users" %d\n' "$server_patience"
  settle
  shot 03-lobby
  # The line shows once the server has sent it back to the room.
  printf 'type Hello from the gallery\nkey Enter\nuntil "]: Hello from the gallery" %d\n' "$server_patience"
  shot 04-lobby-chat
}

# back_to_hub: Back from a screen of the hub, once the hub is in place again.
back_to_hub() { printf 'tap "Back"\nuntil "Friends & Account" %d\n' "$server_patience"; settle; }

road_member() {
  to_single_player
  printf 'tap "multiplayerButton"\nuntil "Play as Guest" %d\n' "$server_patience"
  settle
  # A new member for each size: the server keeps the names.
  printf 'tap "Register"\nwait 5\ntype Gallery%s\nkey Tab\ntype pass word\nkey Tab\ntype pass word\nkey Tab\n' "${size/x/}"
  printf 'type gallery%s@example.org\ntap "check box 1"\ntap "Register"\n' "${size/x/}"
  printf 'until "Registration Successful" %d\n' "$server_patience"
  shot 01-welcome
  printf 'tap "OK"\nuntil "Friends & Account" %d\n' "$server_patience"
  shot 02-hub
  printf 'tap "Friends & Account"\nuntil "No friends yet" %d\n' "$server_patience"
  shot 03-account
  back_to_hub
  printf 'tap "My Games"\nuntil "You have no games yet" %d\n' "$server_patience"
  shot 04-game-list
  back_to_hub
  printf 'tap "Leaderboards"\nuntil "Nobody is on this board yet" %d\n' "$server_patience"
  shot 05-leaderboards
  back_to_hub
  printf 'tap "Map Editor"\nuntil "Map List" %d\n' "$server_patience"
  shot 06-map-editor
  back_to_hub
  printf 'tap "New Game"\nuntil "Choose Heroes" %d\n' "$server_patience"
  shot 07-new-game
  printf 'tap "Choose Heroes"\nuntil "Accept" %d\n' "$server_patience"
  shot 08-party-builder
}

start_server() {
  local port
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$server" --address 127.0.0.1 --port "$port" --database "$work/server.sqlite" > "$work/server.txt" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2> /dev/null && break
    sleep 0.1
  done
  export VEXMOOR_SERVER="127.0.0.1:$port"
}

# play ROAD SIZE DPI [SCRIPT]: one headless run on a new store; its output and lint findings
# go beside the screenshots.
play() {
  local road=$1 size=$2 dpi=$3 script=$4
  local store=$work/store-$road-$size-$RANDOM
  mkdir -p "$store"
  if ! "$bin" --headless --size "$size" --dpi "$dpi" --store "$store" --seed 7 --script "$script" \
    > "$work/run.txt" 2>&1; then
    echo "gallery: $road at $size stopped: $(grep -m1 'vxs:' "$work/run.txt" || tail -1 "$work/run.txt")" >&2
  fi
  grep '^lint: ' "$work/run.txt" | sed "s|^|$size |" >> "$out/lint-$road.txt" || true
}

start_server
for road in ${GALLERY_ROADS:-menus battle missions online member}; do
  rm -rf "${out:?}/$road"
  : > "$out/lint-$road.txt"
  for entry in "${sizes[@]}"; do
    read -r size dpi <<< "$entry"
    shots=$out/$road/$size
    mkdir -p "$shots"
    if [ "$road" = missions ]; then
      # One run a mission, each from the title screen.
      road_missions | awk -v dir="$work" -v size="$size" '
        /^until "Single Player"/ { n++; file = dir "/missions-" size "-" n ".vxs" }
        { print > file }'
      for script in "$work"/missions-"$size"-*.vxs; do play "$road" "$size" "$dpi" "$script"; done
    else
      "road_$road" > "$work/$road-$size.vxs"
      play "$road" "$size" "$dpi" "$work/$road-$size.vxs"
    fi
  done
  mapfile -t pictures < <(find "$out/$road" -name '*.png' | sort -V)
  if [ "${#pictures[@]}" -gt 0 ]; then
    "$bin" --contact-sheet "$out/$road.png" "${pictures[@]}" > /dev/null 2>&1
    echo "gallery: $road: ${#pictures[@]} screenshots, sheet $out/$road.png, $(wc -l < "$out/lint-$road.txt") lint findings"
  fi
done
