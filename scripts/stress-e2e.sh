#!/usr/bin/env bash
# Runs the end-to-end tests of the real demonstration program (tmux and the byte test) RUNS times
# in a row while `stress` keeps every core busy, and stops at the first failure. The tests wait
# on conditions only, so a loaded machine may make them slower but never make them fail.
#
#   scripts/stress-e2e.sh [RUNS]      default 20; needs the default build (cmake --preset default)
#
# ZAVLIN_STRESS_BUILD names another build folder; ZAVLIN_STRESS_WORKERS the number of busy
# workers (default: one for each core).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=${ZAVLIN_STRESS_BUILD:-build/default}
workers=${ZAVLIN_STRESS_WORKERS:-$(nproc)}
test=$build/tests/e2e/demo_e2e_test
[ -x "$test" ] || { echo "no $test: build the default preset first" >&2; exit 2; }

scripts/install-deps.sh stress
# The load ends by itself after an hour at the latest, and when this script ends.
stress --cpu "$workers" --timeout 3600 >/dev/null 2>&1 &
load=$!
trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT

log=$(mktemp "${TMPDIR:-/tmp}/zavlin-stress.XXXXXX")
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  if ! "$test" >"$log" 2>&1; then
    grep -E '^\[  FAILED  \]|Failure' "$log" >&2 || tail -n 40 "$log" >&2
    echo "run $run of $runs failed under $workers busy workers (log: $log)" >&2
    exit 1
  fi
  passed=$(grep -oE '^\[  PASSED  \] [0-9]+ tests' "$log" | grep -oE '[0-9]+')
  ms=$((($(date +%s%N) - start) / 1000000))
  echo "run $run: $passed tests passed in $((ms / 1000)).$((ms % 1000 / 100)) s"
done
rm -f "$log"
echo "$runs runs, no failure, under $workers busy workers"
