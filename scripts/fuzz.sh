#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer with AddressSanitizer + UndefinedBehaviorSanitizer: the
# fuzz preset) and runs each for a bounded time, starting from its seed corpus in
# fuzz/corpus/<name>/. New inputs the run finds go to build/fuzz/run/<name>/corpus, not into the
# repository.
#
# A finding (a crash, a sanitizer report, a broken invariant, a hang, memory beyond the limit)
# fails the script: the input is minimised and saved as fuzz/corpus/<name>/crash-<sha1>, for the
# maintainers to commit with the fix (it then runs first on every later run), and the log is in
# build/fuzz/run/<name>/log. At the end, the executions of each fuzzer.
#
# Usage: scripts/fuzz.sh [seconds per fuzzer] [fuzzer ...]
#   seconds: default 60 (or ZAVLIN_FUZZ_SECONDS); fuzzers: default all of them:
#   input_decoder frame_encoder terminal_console demo
# Reproduce a finding: build/fuzz/fuzz/<name>_fuzzer fuzz/corpus/<name>/crash-<sha1>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${ZAVLIN_FUZZ_SECONDS:-60}}
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(input_decoder frame_encoder terminal_console demo)
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [seconds per fuzzer] [fuzzer ...]" >&2; exit 2 ;;
esac

scripts/install-deps.sh fuzz
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz

# A hang is a call that has not returned within this many seconds.
timeout_seconds=30
failed=()
summary=()
for name in "${names[@]}"; do
  bin=build/fuzz/fuzz/${name}_fuzzer
  seeds=fuzz/corpus/$name
  run=build/fuzz/run/$name
  if [ ! -x "$bin" ] || [ ! -d "$seeds" ]; then
    echo "unknown fuzzer: $name" >&2
    exit 2
  fi
  rm -rf "$run/artifacts"
  mkdir -p "$run/corpus" "$run/artifacts"
  echo "== $name: $seconds s from $(find "$seeds" -type f | wc -l) seeds"
  status=0
  "$bin" -max_total_time="$seconds" -timeout="$timeout_seconds" -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$run/artifacts/" "$run/corpus" "$seeds" \
    > "$run/log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -1)
  summary+=("$(printf '%-18s %10s executions in %s s' "$name" "${execs:-?}" "$seconds")")
  if [ "$status" -eq 0 ]; then
    continue
  fi
  failed+=("$name")
  finding=$(find "$run/artifacts" -type f | head -1)
  grep -aE "ERROR|fuzzer:|virtual console:|SUMMARY|runtime error" "$run/log" | head -20 >&2 || true
  if [ -z "$finding" ]; then
    echo "$name failed (status $status) without an input; see $run/log" >&2
    continue
  fi
  minimised=$run/minimised
  "$bin" -minimize_crash=1 -max_total_time=60 -timeout="$timeout_seconds" \
    -exact_artifact_path="$minimised" "$finding" > "$run/minimise.log" 2>&1 || true
  [ -s "$minimised" ] || cp "$finding" "$minimised"
  kept=$seeds/crash-$(sha1sum "$minimised" | cut -c1-40)
  cp "$minimised" "$kept"
  echo "$name: a finding, minimised into $kept (log: $run/log)" >&2
done

echo "== executions per fuzzer"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzers with findings: ${failed[*]}" >&2
  exit 1
fi
