#!/usr/bin/env bash
# Instructions per key and repaint of a tree, counted by callgrind inside BenchTreeKey, for a node
# of 1 000 and of 1 000 000 children given by count and index, with the peak resident memory of
# each run. The two counts must stay within 10 % of each other and the memory flat: a key costs
# the rows in view and the expanded nodes, never the children.
#
# Usage: bench/tree_callgrind.sh [-b BUILD_DIR] [-k KEYS]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/default"
keys=72
while getopts "b:k:h" opt; do
  case "$opt" in
    b) build=$OPTARG ;;
    k) keys=$OPTARG ;;
    *) sed -n '2,7p' "$0"; exit 2 ;;
  esac
done
driver="$build/bench/zavlin-bench-tree"
[ -x "$driver" ] || { echo "$driver not built (cmake --build $build --target zavlin-bench-tree)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind not installed (scripts/install-deps.sh)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "| children | Ir/key | peak RSS (native run) |"
echo "|---|---|---|"
counts=()
for children in 1000 1000000; do
  valgrind --tool=callgrind --toggle-collect=BenchTreeKey --callgrind-out-file="$tmp/out" \
    "$driver" "$children" "$keys" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; exit 1; }
  total=$(awk '/^(summary|totals):/ {print $2; exit}' "$tmp/out")
  per_key=$(( ${total:-0} / keys ))
  peak=$("$driver" "$children" "$keys" | sed -n 's/.*peak \([0-9]*\) kB.*/\1/p')
  counts+=("$per_key")
  echo "| $children | $per_key | $peak kB |"
done
awk -v a="${counts[0]}" -v b="${counts[1]}" 'BEGIN {
  d = (b > a ? b - a : a - b) / a * 100
  printf "difference %.1f %%\n", d
  exit d <= 10 ? 0 : 1
}'
