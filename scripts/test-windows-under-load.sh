#!/usr/bin/env bash
# Runs the Windows suites (scripts/test-windows.sh) several times in a row while every core they
# may use is kept busy, to show that the end-to-end tests wait on conditions and not on the
# machine's speed. Stops at the first failing run; each run's output is kept in
# build/mingw/load/run-N.log.
#   scripts/test-windows-under-load.sh [RUNS]      (default 20)
# ZAVLIN_LOAD_CORES=N confines the runs and the load to the first N cores (default: all of them);
# each of those cores gets two busy loops (Debian's `stress`) besides the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
cores=${ZAVLIN_LOAD_CORES:-$(nproc)}
scripts/install-deps.sh stress
cpus="0-$((cores - 1))"
mkdir -p build/mingw/load

# The busy loops run in a process group of their own, ended as one when this script ends.
setsid taskset -c "$cpus" stress --cpu $((2 * cores)) >/dev/null 2>&1 &
load=$!
trap 'kill -- -"$load" 2>/dev/null || true' EXIT
echo "[load] $((2 * cores)) busy loops on cores $cpus"

for run in $(seq "$runs"); do
  log=build/mingw/load/run-$run.log
  start=$(date +%s)
  if taskset -c "$cpus" scripts/test-windows.sh >"$log" 2>&1; then
    echo "[load] run $run of $runs passed ($(($(date +%s) - start)) s)"
  else
    echo "[load] run $run of $runs FAILED ($(($(date +%s) - start)) s): $log" >&2
    grep -E "wine_console|FAILED|Failure|not seen|Which is|As Text" "$log" | tail -60 >&2
    exit 1
  fi
done
echo "[load] $runs runs passed"
