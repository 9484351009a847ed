#!/usr/bin/env bash
# Counts the includes between the layers' folders, lowest layer first, and fails when a
# file includes a header of a layer above its own. Run from anywhere in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."

# Bottom to top; the server stands beside the program, on the rules.
layers=(core platform foundation vx view missions shell)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
rank[server]=${rank[vx]}

declare -A count
bad=0
while IFS=: read -r file _ line; do
    from=${file#src/}
    from=${from%%/*}
    [[ $file == server/* ]] && from=server
    to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$line")
    [[ -n ${rank[$to]:-} && $to != "$from" ]] || continue
    count["$from -> $to"]=$(( ${count["$from -> $to"]:-0} + 1 ))
    if (( ${rank[$to]} > ${rank[$from]} )); then
        echo "upward include: $file: $line" >&2
        bad=1
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src server --include='*.cpp' --include='*.hpp' --include='*.h')

for from in "${layers[@]}" server; do
    for to in "${layers[@]}"; do
        n=${count["$from -> $to"]:-0}
        (( n > 0 )) && printf '%-10s -> %-10s %5d\n' "$from" "$to" "$n"
    done
done
if (( bad )); then
    echo "layers.sh: an include runs back up the layers" >&2
    exit 1
fi
echo "layers.sh: every include runs down the layers"
