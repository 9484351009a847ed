# Sourced by the real-window smoke tests: skips without Xvfb or xdotool (exit 77, with the
# reason), starts Xvfb on a display of its own (XVFB_SCREEN, 1280x800x24 by default) and gives
# the helpers below. Every window, every process added with `kit_own` and Xvfb go on exit.
#
#   start_window NAME CMD...  runs CMD (a `vexmoor` that opens one window) with its output in
#                             $dir/NAME.out and NAME.err, waits for its window and uses it
#   use_window NAME           later helpers act on that window: $wid, $gpid, $out, $shotfile
#   shot_file NAME            where NAME's F12 screenshot goes (pass it to the game)
#   shot NAME.png [soft]      F12 in the window, the screenshot kept as $dir/NAME.png and the
#                             texts the game printed with it as $dir/NAME.texts
#   wait_for_text NAME.png TEXT  screenshots until a visible text holds TEXT
#   click X Y, type_text TEXT a click at a point of the window, text typed into it
#   pixel PNG X Y             the colour "R G B" at a point of a screenshot
#   wait_for_button FILE X Y  screenshots until the point shows an orange button face
#   close_window              SIGTERM to the window's game, its exit status in $status
#   keep_shots FILE...        copies screenshots to $VX_SMOKE_KEEP when that is set
#   fail WHY                  prints why, every window's output and errors, and exits 1
for tool in Xvfb xdotool; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed (tools/install-deps installs xvfb and xdotool)"
    exit 77
  fi
done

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
for _ in $(seq 100); do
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
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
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
  for _ in $(seq 400); do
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

# F12, then the screenshot under the name and the texts the game printed with it in
# $dir/NAME.texts (one a line); with a second argument a missing one is no failure (the window
# may not take keys yet while the bundles load).
shot() {
  local before lines
  before=$(grep -c "^Wrote" "$out")
  lines=$(wc -l < "$out")
  xdotool key --window "$wid" F12
  for _ in $(seq 50); do
    if [ "$(grep -c "^Wrote" "$out")" -gt "$before" ]; then
      cp "$shotfile" "$dir/$1"
      tail -n +"$((lines + 1))" "$out" | sed -n 's/^text //p' > "$dir/${1%.png}.texts"
      return 0
    fi
    sleep 0.1
  done
  [ -n "${2:-}" ] && return 1
  fail "no screenshot for $1"
}
# Takes screenshots until one of the visible texts holds TEXT.
wait_for_text() {
  for _ in $(seq 60); do
    if shot "$1" soft && grep -qF -- "$2" "$dir/${1%.png}.texts"; then return 0; fi
    sleep 0.5
  done
  fail "no \"$2\" on the screen in $1"
}
# A click at a point of the 800 x 480 reference screen (the window has that size).
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
type_text() { xdotool type --window "$wid" --delay 30 "$1"; }
# The colour "R G B" at a point of a screenshot (the game writes 8-bit RGB or RGBA PNGs).
pixel() {
  python3 - "$1" "$2" "$3" << 'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
x, y = int(sys.argv[2]), int(sys.argv[3])
pos, idat, w, h, ctype = 8, b"", 0, 0, 6
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, _, ctype = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
bpp = 4 if ctype == 6 else 3
raw, stride, prev, row = zlib.decompress(idat), w * bpp, bytearray(w * bpp), None
for r in range(y + 1):
    f, line = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    prev = line
print(*prev[x * bpp:x * bpp + 3])
PY
}
# Takes screenshots until the point shows an orange button face (red high, well above blue).
wait_for_button() {
  for _ in $(seq 60); do
    if ! shot "$1" soft; then continue; fi
    read -r r g b <<< "$(pixel "$dir/$1" "$2" "$3")"
    [ "$r" -gt 180 ] && [ $((r - b)) -gt 80 ] && return 0
    sleep 0.5
  done
  fail "no button at $2, $3 in $1"
}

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
