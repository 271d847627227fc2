#!/usr/bin/env bash
# Breaks one behaviour at a time on purpose and checks that the native test suite notices.
#
# Each patch in tests/mutations/ breaks one behaviour of the toolkit. The script copies the
# tracked sources (as they are in the working tree) to a scratch folder, builds them and runs the
# whole native suite once unchanged, which must pass; then, for each patch in turn, it applies
# the patch, rebuilds, runs the suite, expects at least one test to fail, and takes the patch
# back out. It prints which tests caught each mutation and fails when a mutation survives, does
# not apply or does not build.
#
#   scripts/mutation-check.sh [PATCH...]     default: every tests/mutations/*.patch
#
# ZAVLIN_MUTATION_DIR keeps the scratch folder (and its build, for a quicker next run) there
# instead of a fresh temporary one; ZAVLIN_JOBS sets the build's parallel jobs (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ZAVLIN_JOBS:-2}

patches=("$@")
if [ ${#patches[@]} -eq 0 ]; then
  patches=("$root"/tests/mutations/*.patch)
fi
for p in "${patches[@]}"; do
  [ -f "$p" ] || { echo "no such patch: $p" >&2; exit 2; }
done

if [ -n "${ZAVLIN_MUTATION_DIR:-}" ]; then
  work=$ZAVLIN_MUTATION_DIR
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/zavlin-mutations.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
src=$work/src
build=$work/build
log=$work/log
mkdir -p "$src" "$log"

# The tracked files as they are now. Only a file whose content differs from the scratch copy is
# copied, with a fresh time stamp: a kept build then rebuilds exactly what changed, even where
# the working tree's file is older than the build's objects. Files a patch left behind are
# overwritten.
stage=$work/stage
rm -rf "$stage"
mkdir -p "$stage"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$stage"
(cd "$stage" && find . -type f -print0) | while IFS= read -r -d '' f; do
  if ! cmp -s "$stage/$f" "$src/$f"; then
    mkdir -p "$(dirname "$src/$f")"
    cp "$stage/$f" "$src/$f"
  fi
done
rm -rf "$stage"

step() { echo "[mutation-check] $*"; }

configure_and_build() {
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVLIN_BUILD_BENCH=OFF \
    >"$log/configure.txt" 2>&1 &&
    cmake --build "$build" -j "$jobs" >"$log/build.txt" 2>&1
}

# Runs the suite; prints the names of the failed tests, one a line.
run_suite() {
  local out=$1
  if ctest --test-dir "$build" -j "$jobs" --timeout 300 >"$out" 2>&1; then
    return 0
  fi
  sed -n '/The following tests FAILED:/,$p' "$out" | grep -E '^\s+[0-9]+ - ' |
    sed -E 's/^\s+[0-9]+ - //; s/ \((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)\)$//'
  return 1
}

step "building the unchanged sources in $work"
configure_and_build || { cat "$log/build.txt" >&2; echo "the unchanged sources do not build" >&2; exit 1; }
if ! run_suite "$log/baseline.txt" >/dev/null; then
  tail -n 30 "$log/baseline.txt" >&2
  echo "the unchanged sources fail their tests: no mutation can be judged" >&2
  exit 1
fi
step "the unchanged sources pass"

survived=0
results=()
for p in "${patches[@]}"; do
  name=$(basename "$p" .patch)
  if ! patch -d "$src" -p1 --dry-run --silent <"$p" >/dev/null; then
    results+=("$name: DOES NOT APPLY")
    survived=$((survived + 1))
    continue
  fi
  patch -d "$src" -p1 --silent <"$p"
  step "$name: applied"
  if ! cmake --build "$build" -j "$jobs" >"$log/$name.build.txt" 2>&1; then
    results+=("$name: DOES NOT BUILD (see $log/$name.build.txt)")
    survived=$((survived + 1))
  elif failed=$(run_suite "$log/$name.txt"); then
    results+=("$name: SURVIVED, every test passed")
    survived=$((survived + 1))
  else
    count=$(grep -c . <<<"$failed" || true)
    results+=("$name: caught by $count test(s):")
    while IFS= read -r t; do results+=("    $t"); done <<<"$failed"
  fi
  patch -d "$src" -p1 -R --silent <"$p"
done

# The sources are unchanged again: the next run starts from a passing build.
cmake --build "$build" -j "$jobs" >"$log/build.txt" 2>&1 || true

echo
for line in "${results[@]}"; do echo "$line"; done
if [ "$survived" -gt 0 ]; then
  echo "$survived of ${#patches[@]} mutation(s) not caught" >&2
  exit 1
fi
echo "all ${#patches[@]} mutations caught"
