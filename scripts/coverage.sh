#!/usr/bin/env bash
# Line coverage of the toolkit's own sources by the native test suite, with gcov.
#
# Builds the sources in build/coverage (GCC --coverage, no optimisation), runs every test of the
# native suite, and prints the lines executed of each source file of the layers platform, screen,
# components, controls and dialogs, and their total. Programs that end by _exit or by a signal
# (the terminal backend gives the terminal back on SIGTERM, SIGHUP and Ctrl+C, then ends by the
# signal; a refused terminal ends by _exit) write their counters first: every program of this
# build is linked with tests/coverage/flush_on_exit.c, which the linker puts in front of _exit
# and raise. Only SIGKILL leaves a program's counters unwritten.
#
#   scripts/coverage.sh [FILTER]     FILTER: a grep pattern for the files listed (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/coverage
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
filter=${1:-.}

scripts/install-deps.sh native
mkdir -p "$build"
gcc -c -O0 -o "$build/flush_on_exit.o" tests/coverage/flush_on_exit.c
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DZAVLIN_BUILD_BENCH=OFF -DZAVLIN_BUILD_TOOLS=ON \
  -DCMAKE_CXX_FLAGS="--coverage -O0" \
  -DCMAKE_EXE_LINKER_FLAGS="--coverage $build/flush_on_exit.o -Wl,--wrap=_exit,--wrap=raise" \
  >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
find "$build" -name '*.gcda' -delete
(cd "$build" && ctest -j "$jobs" --output-on-failure >/dev/null) || echo "[coverage] some tests failed" >&2

# gcov on each object of the toolkit's layers, from the object's folder: "Lines executed" per
# source file of this repository.
echo "| file | lines | executed | % |"
echo "|---|---|---|---|"
find "$build" -name '*.gcda' -path '*/CMakeFiles/*' | sort | while read -r gcda; do
  (cd "$(dirname "$gcda")" && gcov -n "$gcda" 2>/dev/null) |
    awk -v root="$root/" '
      /^File / { f = $2; gsub(/\x27/, "", f) }
      /^Lines executed:/ {
        split($2, a, ":"); pct = a[2]; sub(/%/, "", pct); n = $4
        if (index(f, root) == 1) print substr(f, length(root) + 1), n, pct
      }'
done | grep -E '^(platform|screen|components|controls|dialogs)/' | grep -E -- "$filter" |
  awk '{ lines[$1] = $2; if ($3 > best[$1]) best[$1] = $3 }
       END { for (f in lines) { e = int(lines[f] * best[f] / 100 + 0.5); printf "%s %d %d %.1f\n", f, lines[f], e, best[f] } }' |
  sort | awk '{ printf "| %s | %d | %d | %.1f |\n", $1, $2, $3, $4; t += $2; x += $3 }
              END { if (t) printf "| total | %d | %d | %.1f |\n", t, x, 100 * x / t }'
