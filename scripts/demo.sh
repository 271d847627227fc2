#!/usr/bin/env bash
# Builds the demonstration program alone (no tests, so no GoogleTest needed) and runs it in the
# current terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVLIN_BUILD_TESTS=OFF \
  -DZAVLIN_BUILD_BENCH=OFF -DZAVLIN_BUILD_EXAMPLES=OFF >/dev/null
cmake --build build/demo --target zavlin-demo >/dev/null
exec build/demo/demo/zavlin-demo
