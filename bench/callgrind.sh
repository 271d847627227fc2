#!/usr/bin/env bash
# Instructions per frame, counted by callgrind, of the benchmark scenes: only what happens inside
# BenchFrame is counted, after one warm-up frame, and divided by the number of frames. A
# comparison program of the same scenes for another library is measured in the same run, side by
# side (see README.md for what it must do): the ncurses one built beside the benchmarks
# (ncurses-bench-frames) unless -p names another, or none.
#
# Usage: bench/callgrind.sh [-b BUILD_DIR] [-p PEER_PROGRAM|none] [-n PEER_NAME] [-c "S demo"]
#                           [-w "paint steady full"] [-s "80x25 120x30 250x80 500x200"] [-f FRAMES]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/default"
peer=""
peer_name=""
scenes="S demo"
works="paint steady full"
sizes="80x25 120x30 250x80 500x200"
frames=20
while getopts "b:p:n:c:w:s:f:h" opt; do
  case "$opt" in
    b) build=$OPTARG ;;
    p) peer=$OPTARG ;;
    n) peer_name=$OPTARG ;;
    c) scenes=$OPTARG ;;
    w) works=$OPTARG ;;
    s) sizes=$OPTARG ;;
    f) frames=$OPTARG ;;
    *) sed -n '2,9p' "$0"; exit 2 ;;
  esac
done
if [ -z "$peer" ] && [ -x "$build/bench/ncurses-bench-frames" ]; then
  peer="$build/bench/ncurses-bench-frames"
  peer_name=${peer_name:-ncurses}
fi
[ "$peer" = none ] && peer=""
peer_name=${peer_name:-peer}

driver="$build/bench/zavlin-bench-frames"
[ -x "$driver" ] || { echo "$driver not built (cmake --build $build --target zavlin-bench-frames)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind not installed (scripts/install-deps.sh)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Instructions per frame of one run: the program and its arguments.
count() {
  valgrind --tool=callgrind --toggle-collect=BenchFrame --callgrind-out-file="$tmp/out" \
    "$@" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; return 1; }
  local total
  total=$(awk '/^(summary|totals):/ {print $2; exit}' "$tmp/out")
  echo $(( ${total:-0} / frames ))
}

per_cell() { awk -v i="$1" -v c="$2" 'BEGIN { printf "%.2f", i / c }'; }
thousands() { awk -v i="$1" 'BEGIN { printf "%.0fk", i / 1000 }'; }

header="| scene | work | size | Zavlin Ir/frame | Zavlin Ir/cell |"
rule="|---|---|---|---|---|"
if [ -n "$peer" ]; then
  header="$header $peer_name Ir/frame | $peer_name Ir/cell |"
  rule="$rule---|---|"
fi
echo "$header"
echo "$rule"
for scene in $scenes; do
  for work in $works; do
    for size in $sizes; do
      columns=${size%x*}
      rows=${size#*x}
      cells=$(( columns * rows ))
      z=$(count "$driver" "$scene" "$work" "$columns" "$rows" "$frames")
      line="| $scene | $work | ${columns}×${rows} | $(thousands "$z") | $(per_cell "$z" "$cells") |"
      if [ -n "$peer" ]; then
        # The peer draws into a terminal of the given size; it writes to the null device. A
        # scene it does not draw (it fails) is shown as –.
        if p=$(TERM=${TERM_FOR_PEER:-xterm-256color} count "$peer" "$scene" "$work" "$columns" "$rows" "$frames" 2>/dev/null); then
          line="$line $(thousands "$p") | $(per_cell "$p" "$cells") |"
        else
          line="$line – | – |"
        fi
      fi
      echo "$line"
    done
  done
done
