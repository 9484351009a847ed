#!/usr/bin/env bash
# The whole program in a real SDL window under Xvfb: `vexmoor` from the splash on, a click on
# Single Player and on Quick Battle with xdotool; the game's own screenshots (F12) of the title
# and of the battle must differ, the battle's digest is printed, the battle is in the store,
# and SIGTERM takes the exit road (status 0). Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_title_smoke.sh path/to/vexmoor}"
for tool in Xvfb xdotool; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed (tools/install-deps installs xvfb and xdotool)"
    exit 77
  fi
done

dir=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2> /dev/null
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "--- game output"; cat "$dir/out.txt" 2> /dev/null
  echo "--- game errors"; grep -v "^ArtLibrary\|^unit art" "$dir/err.txt" 2> /dev/null | tail -20
  exit 1
}

display=""
for n in $(seq 141 190); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free X display number"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp > "$dir/xvfb.txt" 2>&1 &
xpid=$!
export DISPLAY="$display"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# The X and GL drivers SDL loads and unloads keep allocations the leak checker of a sanitized
# build cannot name; the headless tests check the program's own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry > /dev/null 2>&1 || fail "Xvfb did not start"

mkdir -p "$dir/store"
"$BIN" --store "$dir/store" --seed 18 --window-screenshot "$dir/shot.png" > "$dir/out.txt" 2> "$dir/err.txt" &
gpid=$!
wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name '^Vexmoor$' 2> /dev/null | head -1)
  [ -n "$wid" ] && break
  kill -0 "$gpid" 2> /dev/null || fail "the game ended at start"
  sleep 0.1
done
[ -n "$wid" ] || fail "no game window appeared"

shot() {
  local before
  before=$(grep -c "^Wrote" "$dir/out.txt")
  xdotool key --window "$wid" F12
  for _ in $(seq 50); do
    [ "$(grep -c "^Wrote" "$dir/out.txt")" -gt "$before" ] && { cp "$dir/shot.png" "$dir/$1"; return 0; }
    sleep 0.1
  done
  fail "no screenshot for $1"
}
# A click at a point of the 800 x 480 reference screen (the window has that size).
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }

# The splash, the bundles and the title's entrance.
sleep 5
shot title.png
click 590 202  # Single Player
sleep 3
shot menu.png
click 400 236  # Quick Battle
for _ in $(seq 100); do
  grep -q '"gameInProgress": *"<c>' "$dir/store/vexmoor.json" 2> /dev/null && break
  sleep 0.1
done
grep -q '"gameInProgress": *"<c>' "$dir/store/vexmoor.json" || fail "no battle was saved after Quick Battle"
sleep 3
shot battle.png
grep -q "^digest [0-9a-f]\{40\}$" "$dir/out.txt" || fail "no battle digest with the battle's screenshot"
cmp -s "$dir/title.png" "$dir/menu.png" && fail "Single Player did not change the screen"
cmp -s "$dir/menu.png" "$dir/battle.png" && fail "Quick Battle did not change the screen"

kill -TERM "$gpid"
wait "$gpid"
status=$?
gpid=""
[ "$status" -eq 0 ] || fail "SIGTERM ended the game with status $status"
grep -q '"timePlayed": *[1-9]' "$dir/store/vexmoor.json" || fail "the exit road stored no play time"
# VX_SMOKE_KEEP=folder keeps the screenshots for a look.
[ -n "${VX_SMOKE_KEEP:-}" ] && cp "$dir/title.png" "$dir/menu.png" "$dir/battle.png" "$VX_SMOKE_KEEP/"
echo "window title smoke test passed"
exit 0
