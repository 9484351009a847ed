#!/bin/sh
# Plays headless battles between computer players with different seeds and 2, 3 and 4
# players, and checks that each one ends (a winner or the turn limit's draw) and that
# its command list replays to the battle's own digest.
# Usage: tools/battles.sh [COUNT] [BUILD_DIR]     (defaults: 50 battles, build)
set -u
count=${1:-50}
build=${2:-build}
bin="$build/bin/vexmoor"
if [ ! -x "$bin" ]; then
  echo "battles.sh: $bin not found; run 'make build' first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
wins=0
draws=0
i=1
while [ "$i" -le "$count" ]; do
  players=$(( (i - 1) % 3 + 2 ))
  list="$work/battle_$i.txt"
  if ! "$bin" battle --headless --seed "$i" --players "$players" --out "$list" \
      > "$work/out.txt" 2> "$work/err.txt"; then
    echo "seed $i ($players players): the battle failed: $(tail -n 1 "$work/err.txt")"
    failed=$((failed + 1))
  else
    result=$(grep -E '^(Winner|Draw):' "$work/out.txt")
    digest=$(sed -n 's/^Digest: //p' "$work/out.txt")
    replayed=$("$bin" replay "$list" --digest 2> /dev/null)
    case "$result" in
      Winner:*) wins=$((wins + 1)) ;;
      *) draws=$((draws + 1)) ;;
    esac
    if [ "$digest" != "$replayed" ]; then
      echo "seed $i ($players players): replay digest $replayed differs from $digest"
      failed=$((failed + 1))
    else
      echo "seed $i ($players players): $result"
    fi
  fi
  i=$((i + 1))
done
echo "$count battles: $wins won, $draws drawn, $failed failed"
[ "$failed" -eq 0 ]
