#!/usr/bin/env bash
# Instructions per key and repaint of a table, counted by callgrind inside BenchTableKey, for a
# table of 1 000 and of 1 000 000 rows made on demand, with the peak resident memory of each run.
# The two counts must stay within 10 % of each other and the memory flat: a key costs the rows in
# view, never the rows. Two rounds: every key Down, and a mix of the moving keys.
#
# Usage: bench/table_callgrind.sh [-b BUILD_DIR] [-k KEYS]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/default"
keys=70
while getopts "b:k:h" opt; do
  case "$opt" in
    b) build=$OPTARG ;;
    k) keys=$OPTARG ;;
    *) sed -n '2,7p' "$0"; exit 2 ;;
  esac
done
driver="$build/bench/zavlin-bench-table"
[ -x "$driver" ] || { echo "$driver not built (cmake --build $build --target zavlin-bench-table)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind not installed (scripts/install-deps.sh)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "| keys | rows | Ir/key | peak RSS (native run) |"
echo "|---|---|---|---|"
status=0
for mode in down mixed; do
  declare -a counts=()
  for rows in 1000 1000000; do
    args=("$rows" "$keys")
    [ "$mode" = down ] && args+=(down)
    valgrind --tool=callgrind --toggle-collect=BenchTableKey --callgrind-out-file="$tmp/out" \
      "$driver" "${args[@]}" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; exit 1; }
    total=$(awk '/^(summary|totals):/ {print $2; exit}' "$tmp/out")
    per_key=$(( ${total:-0} / keys ))
    peak=$("$driver" "${args[@]}" | sed -n 's/.*peak \([0-9]*\) kB.*/\1/p')
    counts+=("$per_key")
    echo "| $mode | $rows | $per_key | $peak kB |"
  done
  awk -v m="$mode" -v a="${counts[0]}" -v b="${counts[1]}" 'BEGIN {
    d = (b > a ? b - a : a - b) / a * 100
    printf "%s: difference %.1f %%\n", m, d
    exit d <= 10 ? 0 : 1
  }' || status=1
done
exit $status
