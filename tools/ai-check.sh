#!/bin/sh
# Plays seeded headless battles (as tools/battles.sh does) with the computer players'
# thought logs, and counts what the logs and game logs show of two known faults: a
# computer player defeating its own thaumarch, and threat levels that all read 0.
# Usage: tools/ai-check.sh [COUNT] [BUILD_DIR] [FIRST_SEED]   (defaults: 300 battles, build, 1)
set -u
count=${1:-300}
build=${2:-build}
first=${3:-1}
bin="$build/bin/vexmoor"
if [ ! -x "$bin" ]; then
  echo "ai-check.sh: $bin not found; run 'make build' first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
own=0
threats=0
positive=0
i=$first
last=$((first + count - 1))
while [ "$i" -le "$last" ]; do
  players=$(( (i - 1) % 3 + 2 ))
  map=$(( (i - 1) % 2 + 1 ))
  "$bin" battle --headless --seed "$i" --players "$players" --map "$map" --thoughts "$work/thoughts.txt" \
    > "$work/log.txt" 2> /dev/null
  # A thaumarch defeated right after an attack, cast or ability use of its own player's.
  kills=$(awk '
    / (attacks|casts|uses) / { line = $0; sub(/^[0-9]+: /, "", line); split(line, w, "'"'"'s "); attacker = w[1] }
    / turn has / { attacker = "" }
    /(Fighter Mage|Sorceress|Summoner|Wizard) is defeated!/ {
      line = $0; sub(/^[0-9]+: /, "", line); split(line, d, "'"'"'s "); if (d[1] == attacker) { n++ } }
    END { print n + 0 }' "$work/log.txt")
  if [ "$kills" -gt 0 ]; then
    echo "seed $i ($players players): $kills own thaumarch(s) defeated by their own player"
    own=$((own + kills))
  fi
  t=$(grep -c '^Threat Level: ' "$work/thoughts.txt")
  p=$(grep '^Threat Level: ' "$work/thoughts.txt" | grep -vc '^Threat Level: 0$')
  threats=$((threats + t))
  positive=$((positive + p))
  i=$((i + 1))
done
echo "$count battles: $own own thaumarchs defeated by their own player; $positive of $threats threat levels above 0"
[ "$own" -eq 0 ]
