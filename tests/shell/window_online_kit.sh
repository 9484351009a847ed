# Sourced by the online window smoke tests, after BIN, SERVER and (for a member made first,
# password "Secret Pass") MEMBER are set: skips without Xvfb or xdotool, starts Xvfb, a
# vexmoor-server of this build on a free port with a new database, and `vexmoor` in a window
# on it; gives fail, shot, click, pixel and wait_for_button. Everything goes on exit.
for tool in Xvfb xdotool; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed (tools/install-deps installs xvfb and xdotool)"
    exit 77
  fi
done

dir=$(mktemp -d)
xpid=""
gpid=""
spid=""
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2> /dev/null
  [ -n "$spid" ] && kill "$spid" 2> /dev/null
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  [ -n "${VX_SMOKE_KEEP:-}" ] && cp "$dir"/*.png "$VX_SMOKE_KEEP/" 2> /dev/null
  echo "--- game output"; cat "$dir/out.txt" 2> /dev/null
  echo "--- game errors"; grep -v "^ArtLibrary\|^unit art" "$dir/err.txt" 2> /dev/null | tail -20
  echo "--- server"; tail -20 "$dir/server.txt" 2> /dev/null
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
# The X and GL drivers SDL loads and unloads keep allocations the leak checker of a sanitized
# build cannot name; the headless tests check the program's own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry > /dev/null 2>&1 || fail "Xvfb did not start"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
: > "$dir/server.txt"
if [ -n "${MEMBER:-}" ]; then
  echo 'Secret Pass' | "$SERVER" --database "$dir/server.sqlite" --create-account "$MEMBER" >> "$dir/server.txt" 2>&1 \
    || fail "the member could not be made"
fi
"$SERVER" --port "$port" --database "$dir/server.sqlite" >> "$dir/server.txt" 2>&1 &
spid=$!
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2> /dev/null && break
  sleep 0.1
done

mkdir -p "$dir/store"
VEXMOOR_SERVER="127.0.0.1:$port" "$BIN" --store "$dir/store" --window-screenshot "$dir/shot.png" \
  > "$dir/out.txt" 2> "$dir/err.txt" &
gpid=$!
wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name '^Vexmoor$' 2> /dev/null | head -1)
  [ -n "$wid" ] && break
  kill -0 "$gpid" 2> /dev/null || fail "the game ended at start"
  sleep 0.1
done
[ -n "$wid" ] || fail "no game window appeared"

# F12, then the screenshot under the name; with a second argument a missing one is no failure
# (the window may not take keys yet while the bundles load).
shot() {
  local before
  before=$(grep -c "^Wrote" "$dir/out.txt")
  xdotool key --window "$wid" F12
  for _ in $(seq 50); do
    [ "$(grep -c "^Wrote" "$dir/out.txt")" -gt "$before" ] && { cp "$dir/shot.png" "$dir/$1"; return 0; }
    sleep 0.1
  done
  [ -n "${2:-}" ] && return 1
  fail "no screenshot for $1"
}
# A click at a point of the 800 x 480 reference screen (the window has that size).
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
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

