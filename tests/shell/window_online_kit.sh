# Sourced by the online window smoke tests, after BIN, SERVER and (for members made first, each
# with the password "Secret Pass") MEMBERS are set: the window kit (window_kit.sh), then a
# vexmoor-server of this build on a free loopback port with a new database.
# `start_online_window NAME` starts `vexmoor` in a window on it, with a store of its own.
# shellcheck source=window_kit.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_kit.sh"

kit_report() { echo "--- server"; tail -20 "$dir/server.txt" 2> /dev/null; }

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
: > "$dir/server.txt"
for member in ${MEMBERS:-}; do
  echo 'Secret Pass' | "$SERVER" --database "$dir/server.sqlite" --create-account "$member" >> "$dir/server.txt" 2>&1 \
    || fail "the member $member could not be made"
done
"$SERVER" --address 127.0.0.1 --port "$port" --database "$dir/server.sqlite" >> "$dir/server.txt" 2>&1 &
kit_own $!
end=$((SECONDS + kit_wait))
while ((SECONDS < end)); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2> /dev/null && break
  sleep 0.1
done

start_online_window() {
  mkdir -p "$dir/$1-store"
  start_window "$1" env VEXMOOR_SERVER="127.0.0.1:$port" "$BIN" --store "$dir/$1-store" \
    --window-screenshot "$(shot_file "$1")"
}

# True when the server's database holds a login of that member.
logged_in() {
  local seen
  seen=$(python3 -c "import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); r = c.execute('SELECT last_login FROM accounts WHERE name = ?', (sys.argv[2],)).fetchone(); print(r[0] if r and r[0] else 0)" "$dir/server.sqlite" "$1")
  [ "${seen:-0}" -gt 0 ]
}

# From the title, Multiplayer to the access screen with its Log In shown; PREFIX (may be empty)
# starts the screenshots' names.
to_access_screen() {
  local prefix="${1:-}"
  click_on "${prefix}title.png" "Multiplayer"
  wait_for_control "${prefix}access.png" "Log In"
}

# On the access screen: the member's name and the members' password, then Log In.
log_in() {
  click_on access.png "field 1"
  type_text "$1"
  click_on access.png "field 2"
  type_text "Secret Pass"
  click_on access.png "Log In"
}
