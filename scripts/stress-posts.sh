#!/usr/bin/env bash
# The full stress of posted work under ThreadSanitizer: 8 threads posting 100 000 items each
# while windows are shown, nested and closed 1 000 times (CI runs the same test smaller).
#   scripts/stress-posts.sh [POSTS_PER_THREAD] [CYCLES] [REPEATS]
set -euo pipefail
cd "$(dirname "$0")/.."
posts=${1:-100000}
cycles=${2:-1000}
repeats=${3:-1}
cmake --preset tsan >/dev/null
cmake --build build/tsan -j"$(nproc)" --target zavlin-core-tests >/dev/null
for ((i = 1; i <= repeats; i++)); do
  ZAVLIN_STRESS_POSTS=$posts ZAVLIN_STRESS_CYCLES=$cycles \
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    build/tsan/tests/core/zavlin-core-tests --gtest_filter='PostStressTest.*' --gtest_brief=1
done
echo "stress-posts: $repeats run(s) of 8 x $posts posts and $cycles windows nested and closed: clean"
