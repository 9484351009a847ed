# Sourced by the real-window smoke tests: skips without Xvfb or xdotool (exit 77, with the
# reason), starts Xvfb on a display of its own (XVFB_SCREEN, 1280x800x24 by default) and gives
# the helpers below. Every window, every process added with `kit_own` and Xvfb go on exit.
#
#   start_window NAME CMD...  runs CMD (a `vexmoor` that opens one window) with its output in
#                             $dir/NAME.out and NAME.err, waits for its window and uses it
#   use_window NAME           later helpers act on that window: $wid, $gpid, $out, $shotfile
#   shot_file NAME            where NAME's F12 screenshot goes (pass it to the game)
#   shot NAME.png [soft]      F12 in the window, the screenshot kept as $dir/NAME.png, the
#                             texts the game printed with it as $dir/NAME.texts and where its
#                             controls stand as $dir/NAME.controls
#   wait_for_control NAME.png LABEL  screenshots until a control named or labelled LABEL is shown
#   click_on NAME.png LABEL   screenshots until the control named or labelled LABEL is enabled
#                             and stands still, then a click on its middle
#   wait_for_text NAME.png TEXT  screenshots until a visible text holds TEXT
#   wait_for_gone NAME.png TEXT  screenshots until no visible text holds TEXT
#   wait_for_change OLD.png NAME.png  screenshots as NAME.png until one differs from OLD.png
#   click_pointer NAME.png    screenshots until a tutorial mission's arrow stands still, then a click there
#   click X Y, type_text TEXT a click at a point of the window, text typed into it
#   close_window              SIGTERM to the window's game, its exit status in $status
#   keep_shots FILE...        copies screenshots to $VX_SMOKE_KEEP when that is set
#   fail WHY                  prints why, every window's output and errors, and exits 1
for tool in Xvfb xdotool; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed (tools/install-deps installs xvfb and xdotool)"
    exit 77
  fi
done

# Every wait below ends at its cue; this is only how long a loaded machine may take to give it.
kit_wait=${VX_SMOKE_WAIT_SECONDS:-120}
dir=$(mktemp -d)
xpid=""
owned=()
declare -A win_pid=() win_id=()
windows=()
wid=""
gpid=""
out=""
shotfile=""

kit_own() { owned+=("$1"); }
cleanup() {
  local name
  for name in "${windows[@]}"; do
    [ -n "${win_pid[$name]}" ] && kill "${win_pid[$name]}" 2> /dev/null
  done
  for pid in "${owned[@]}"; do kill "$pid" 2> /dev/null; done
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
# Extra lines for a failure report (the online kit adds the server's log).
kit_report() { :; }
fail() {
  local name
  echo "FAILED: $*"
  [ -n "${VX_SMOKE_KEEP:-}" ] && cp "$dir"/*.png "$VX_SMOKE_KEEP/" 2> /dev/null
  for name in "${windows[@]}"; do
    echo "--- $name: game output"; cat "$dir/$name.out" 2> /dev/null
    echo "--- $name: game errors"; grep -v "^ArtLibrary\|^unit art" "$dir/$name.err" 2> /dev/null | tail -20
  done
  kit_report
  exit 1
}

# Xvfb picks a free display itself and names it once it listens, so smoke tests that run
# side by side never share one.
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x800x24}" -nolisten tcp 3> "$dir/display.txt" > "$dir/xvfb.txt" 2>&1 &
xpid=$!
display=""
end=$((SECONDS + kit_wait))
while ((SECONDS < end)); do
  n=$(tr -dc '0-9' < "$dir/display.txt" 2> /dev/null)
  [ -n "$n" ] && { display=":$n"; break; }
  sleep 0.1
done
[ -n "$display" ] || fail "Xvfb named no display"
export DISPLAY="$display"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# The X and GL drivers SDL loads and unloads keep allocations the leak checker of a sanitized
# build cannot name; the headless tests check the program's own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
end=$((SECONDS + kit_wait))
while ((SECONDS < end)); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry > /dev/null 2>&1 || fail "Xvfb did not start"

shot_file() { echo "$dir/$1-shot.png"; }

use_window() {
  wid="${win_id[$1]}"
  gpid="${win_pid[$1]}"
  out="$dir/$1.out"
  shotfile=$(shot_file "$1")
}

# The new window is the visible "Vexmoor" window that no earlier one has.
start_window() {
  local name="$1" found="" id known
  shift
  "$@" > "$dir/$name.out" 2> "$dir/$name.err" &
  win_pid[$name]=$!
  windows+=("$name")
  local end=$((SECONDS + kit_wait))
  while ((SECONDS < end)); do
    for id in $(xdotool search --onlyvisible --name '^Vexmoor$' 2> /dev/null); do
      known=""
      for other in "${windows[@]}"; do [ "${win_id[$other]:-}" = "$id" ] && known=1; done
      [ -z "$known" ] && { found="$id"; break; }
    done
    [ -n "$found" ] && break
    kill -0 "${win_pid[$name]}" 2> /dev/null || fail "the game of $name ended at start"
    sleep 0.1
  done
  [ -n "$found" ] || fail "no game window appeared for $name"
  win_id[$name]="$found"
  use_window "$name"
}

# F12, then the screenshot under the name, what the game printed with it in $dir/NAME.report,
# its texts in $dir/NAME.texts (one a line) and its controls in $dir/NAME.controls; with a
# second argument a missing one is no failure (the window may not take keys yet while the
# bundles load).
shot() {
  local before lines
  before=$(grep -c "^Wrote" "$out")
  lines=$(wc -l < "$out")
  xdotool key --window "$wid" F12
  # A soft shot gives up sooner: its caller presses F12 again, which a window still loading
  # may have missed.
  local limit=$kit_wait
  [ -n "${2:-}" ] && limit=10
  local end=$((SECONDS + limit))
  while ((SECONDS < end)); do
    if [ "$(grep -c "^Wrote" "$out")" -gt "$before" ]; then
      cp "$shotfile" "$dir/$1"
      tail -n +"$((lines + 1))" "$out" > "$dir/${1%.png}.report"
      sed -n "s/^text //p" "$dir/${1%.png}.report" > "$dir/${1%.png}.texts"
      sed -n "s/^control //p" "$dir/${1%.png}.report" > "$dir/${1%.png}.controls"
      return 0
    fi
    sleep 0.1
  done
  [ -n "${2:-}" ] && return 1
  fail "no screenshot for $1"
}
# Takes screenshots until one of the visible texts holds TEXT.
wait_for_text() {
  local end=$((SECONDS + kit_wait))
  while ((SECONDS < end)); do
    if shot "$1" soft && grep -qF -- "$2" "$dir/${1%.png}.texts"; then return 0; fi
    sleep 0.5
  done
  fail "no \"$2\" on the screen in $1"
}
# Takes screenshots until no visible text holds TEXT (the screen that showed it has gone).
wait_for_gone() {
  local end=$((SECONDS + kit_wait))
  while ((SECONDS < end)); do
    if shot "$1" soft && ! grep -qF -- "$2" "$dir/${1%.png}.texts"; then return 0; fi
    sleep 0.5
  done
  fail "\"$2\" still on the screen in $1"
}
# Takes screenshots as NAME.png until one differs from BEFORE.png.
wait_for_change() {
  local end=$((SECONDS + kit_wait))
  while ((SECONDS < end)); do
    if shot "$2" soft && ! cmp -s "$dir/$1" "$dir/$2"; then return 0; fi
    sleep 0.5
  done
  fail "the screen stayed as in $1"
}
# The rectangle "X Y W H" of the first enabled control (with a third argument: of any control)
# whose field name or label is LABEL in NAME.png's screenshot (empty when there is none); a row
# of a list answers to any of its cells.
control_rect() {
  awk -v want="$2" -v any="${3:-}" '{
      split($0, f, " "); rest = $0; for (i = 1; i <= 5; i++) sub(/^[^ ]* /, "", rest)
      bar = index(rest, "|"); name = substr(rest, 1, bar - 1); label = substr(rest, bar + 1)
      n = split(label, cells, " [|] "); hit = name == want || label == want
      for (i = 1; i <= n; i++) if (cells[i] == want) hit = 1
      if ((f[5] == 1 || any != "") && hit) { print f[1], f[2], f[3], f[4]; exit }
    }' "$dir/${1%.png}.controls" 2> /dev/null
}
# Takes screenshots until the control LABEL (field name or label) is shown, enabled or not.
wait_for_control() {
  local end=$((SECONDS + kit_wait))
  while ((SECONDS < end)); do
    if shot "$1" soft && [ -n "$(control_rect "$1" "$2" any)" ]; then return 0; fi
    sleep 0.5
  done
  fail "no control \"$2\" on the screen in $1"
}
# Takes screenshots until the control LABEL (field name or label) is shown, enabled, has its
# middle inside the window and has stood still between two screenshots (a screen sliding in
# has arrived), then clicks its middle.
click_on() {
  local rect last="" width height
  eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH
  height=$HEIGHT
  local end=$((SECONDS + kit_wait))
  while ((SECONDS < end)); do
    if shot "$1" soft; then
      rect=$(control_rect "$1" "$2")
      if [ -n "$rect" ]; then
        read -r x y w h <<< "$rect"
        if [ $((x + w / 2)) -lt 0 ] || [ $((y + h / 2)) -lt 0 ] ||
          [ $((x + w / 2)) -ge "$width" ] || [ $((y + h / 2)) -ge "$height" ]; then rect=""; fi
      fi
      if [ -n "$rect" ] && [ "$rect" = "$last" ]; then
        click $((x + w / 2)) $((y + h / 2))
        return 0
      fi
      last="$rect"
    fi
    sleep 0.25
  done
  fail "no control \"$2\" to click in $1"
}
# Takes screenshots until a running tutorial mission points its arrow at the same point in two
# of them, then clicks there.
click_pointer() {
  local at last=""
  local end=$((SECONDS + kit_wait))
  while ((SECONDS < end)); do
    if shot "$1" soft; then
      at=$(sed -n "s/^pointer //p" "$dir/${1%.png}.report")
      if [ -n "$at" ] && [ "$at" = "$last" ]; then
        read -r x y <<< "$at"
        click "$x" "$y"
        return 0
      fi
      last="$at"
    fi
    sleep 0.25
  done
  fail "the mission points at nothing to click in $1"
}
# A click at a point of the 800 x 480 reference screen (the window has that size).
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
type_text() { xdotool type --window "$wid" --delay 30 "$1"; }

# SIGTERM takes the game's exit road; its status is left in $status.
close_window() {
  local name
  kill -TERM "$gpid"
  wait "$gpid"
  status=$?
  for name in "${windows[@]}"; do [ "${win_pid[$name]}" = "$gpid" ] && win_pid[$name]=""; done
  gpid=""
}

# VX_SMOKE_KEEP=folder keeps the screenshots for a look.
keep_shots() {
  [ -n "${VX_SMOKE_KEEP:-}" ] || return 0
  local file
  for file in "$@"; do cp "$dir/$file" "$VX_SMOKE_KEEP/"; done
}
