#!/usr/bin/env bash
# The examples' test suites (hello, todo, progress, settings, written with the testing kit) run
# again and again under ThreadSanitizer, in a shuffled order each time: a scripted session must
# give the same result every time, with no data race. Not part of CI (it takes minutes).
#   scripts/repeat-examples-tsan.sh [REPEATS]   (default 1000)
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-1000}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset tsan >/dev/null
cmake --build build/tsan -j"$jobs" --target hello_test todo_test progress_test settings_test >/dev/null

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
start=$(date +%s)
for suite in hello todo progress settings; do
  program=build/tsan/examples/$suite/${suite}_test
  tests=$("$program" --gtest_list_tests | grep -c '^  ')
  if ! "$program" --gtest_repeat="$repeats" --gtest_shuffle --gtest_brief=1 >"build/tsan/$suite-repeat.log" 2>&1; then
    echo "$suite: FAILED (see build/tsan/$suite-repeat.log)" >&2
    grep -m 20 -E 'FAILED|WARNING: ThreadSanitizer|Failure' "build/tsan/$suite-repeat.log" >&2 || true
    exit 1
  fi
  echo "$suite: $tests tests x $repeats runs under ThreadSanitizer: all passed, no race reported"
done
echo "repeat-examples-tsan: $repeats runs of every example's suite in $(( $(date +%s) - start )) s"
