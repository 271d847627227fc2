#!/usr/bin/env bash
# Instructions per key and repaint of a text editor, counted by callgrind inside BenchEditorKey,
# for a text of 1 000, 100 000 and 1 000 000 lines, with the time its text took to load and the
# memory the editor took beside the text's own size. A key costs the lines it touches and the
# rows in view, never the whole text: the counts stay within a few per cent of each other.
#
# Usage: bench/editor_callgrind.sh [-b BUILD_DIR] [-k KEYS]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/default"
keys=65
while getopts "b:k:h" opt; do
  case "$opt" in
    b) build=$OPTARG ;;
    k) keys=$OPTARG ;;
    *) sed -n '2,7p' "$0"; exit 2 ;;
  esac
done
driver="$build/bench/zavlin-bench-editor"
[ -x "$driver" ] || { echo "$driver not built (cmake --build $build --target zavlin-bench-editor)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind not installed (scripts/install-deps.sh)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "| lines | Ir/key | text | load (native run) | editor's memory |"
echo "|---|---|---|---|---|"
for lines in 1000 100000 1000000; do
  valgrind --tool=callgrind --toggle-collect=BenchEditorKey --callgrind-out-file="$tmp/out" \
    "$driver" "$lines" "$keys" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; exit 1; }
  total=$(awk '/^(summary|totals):/ {print $2; exit}' "$tmp/out")
  native=$("$driver" "$lines" "$keys")
  text=$(sed -n 's/.*text \([0-9]*\) kB.*/\1/p' <<<"$native")
  load=$(sed -n 's/.*load \([0-9.]*\) ms.*/\1/p' <<<"$native")
  memory=$(sed -n 's/.*editor \([0-9-]*\) kB.*/\1/p' <<<"$native")
  echo "| $lines | $(( ${total:-0} / keys )) | $text kB | $load ms | $memory kB |"
done
