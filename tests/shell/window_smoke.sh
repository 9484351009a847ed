#!/usr/bin/env bash
# A battle in a real SDL window under Xvfb: `vexmoor battle --seat 1`, a click on the
# person's first unit portrait and on End Turn (answered Yes with Enter); the game's own
# screenshots (F12) before and after must differ. Exits 77 (skipped) without Xvfb or xdotool.
set -u
BIN="${1:?usage: window_smoke.sh path/to/vexmoor}"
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
  echo "--- game errors"; tail -20 "$dir/err.txt" 2> /dev/null
  exit 1
}

# Xvfb picks a free display itself and names it once it listens, so smoke tests that run
# side by side never share one.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$dir/display.txt" > "$dir/xvfb.txt" 2>&1 &
xpid=$!
display=""
for _ in $(seq 100); do
  n=$(tr -dc '0-9' < "$dir/display.txt" 2> /dev/null)
  [ -n "$n" ] && { display=":$n"; break; }
  sleep 0.1
done
[ -n "$display" ] || fail "Xvfb named no display"
export DISPLAY="$display"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry > /dev/null 2>&1 || fail "Xvfb did not start"

"$BIN" battle --seat 1 --size 1024x640 --screenshot "$dir/shot.png" > "$dir/out.txt" 2> "$dir/err.txt" &
gpid=$!
wid=""
for _ in $(seq 400); do
  wid=$(xdotool search --onlyvisible --name '^Vexmoor$' 2> /dev/null | head -1)
  [ -n "$wid" ] && grep -q "^logWindow" "$dir/out.txt" && break
  kill -0 "$gpid" 2> /dev/null || fail "the game ended at start"
  sleep 0.1
done
[ -n "$wid" ] || fail "no game window appeared"

# Where the layout put the pieces (the game prints its layout at start).
rect() { awk -v n="$1" '$1 == n { print $2, $3, $4, $5 }' "$dir/out.txt"; }
read -r px py pw ph <<< "$(rect unitProfilePane)"
read -r bx by bw bh <<< "$(rect rightBottomBarBlock)"
[ -n "${px:-}" ] && [ -n "${bx:-}" ] || fail "the layout lines are missing"
grep -q "^layout three-bar" "$dir/out.txt" || [ "$(awk '$1=="layout"{print $2}' "$dir/out.txt")" = "bottom-bar" ] ||
  fail "the window should have a bottom bar at 1024 x 640"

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

sleep 1
shot before.png
# The first portrait, then End Turn in the right block's third slot, then Enter for "Yes".
xdotool mousemove --window "$wid" $((px + pw / 6)) $((py + ph / 4)) click 1
sleep 0.5
xdotool mousemove --window "$wid" $((bx + bw * 5 / 6)) $((by + bh / 2)) click 1
sleep 0.3
xdotool key --window "$wid" Return
sleep 1
shot after.png
kill -0 "$gpid" 2> /dev/null || fail "the game ended during the clicks"
cmp -s "$dir/before.png" "$dir/after.png" && fail "the screen did not change"
# VX_SMOKE_KEEP=folder keeps both screenshots for a look.
[ -n "${VX_SMOKE_KEEP:-}" ] && cp "$dir/before.png" "$dir/after.png" "$VX_SMOKE_KEEP/"
echo "window smoke test passed"
exit 0
