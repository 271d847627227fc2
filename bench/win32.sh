#!/usr/bin/env bash
# The demonstration on the Windows console, in wine's console on a virtual X display: the writes,
# cells and cursor calls of each move in the menu bar and in an open menu, and a paste of
# CHARACTERS (default 100000) into the main edit box, timed until every character is in it.
# Builds the mingw preset's benchmark first.   bench/win32.sh [CHARACTERS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/mingw
scripts/install-deps.sh windows
source scripts/wine-display.sh

step "build (preset mingw)"
[ -f "$build/CMakeCache.txt" ] || timeout 300 cmake --preset mingw
timeout 1500 cmake --build "$build" --target zavlin-win32-bench zavlin-console-launcher \
  zavlin-console-reader
step "in wine's console"
python3 tests/win32/wine_console.py measure "$build/tests/win32/zavlin-console-launcher.exe" \
  "$build/bench/win32/zavlin-win32-bench.exe" "${1:-100000}"
