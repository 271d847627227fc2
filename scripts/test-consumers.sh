#!/usr/bin/env bash
# Zavlin as a user's project takes it in: installs it into a temporary prefix, then builds both
# examples with their tests and a check of every public header against the installed package
# (find_package), from the source tree (add_subdirectory) and from this git repository
# (FetchContent, at the commit checked out), and runs their tests, the testing kit's from
# GoogleTest and from doctest; last, builds the hello example and its doctest test with nothing
# but the compiler and pkg-config. Needs GoogleTest and doctest (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ZAVLIN_JOBS:-2}

work=$(mktemp -d "${TMPDIR:-/tmp}/zavlin-consumers.XXXXXX")
trap 'rm -rf "$work"' EXIT
step() { echo "[test-consumers] $*"; }

# Zavlin alone: none of its tests, demo, examples or benchmarks, so no GoogleTest for it.
step "build and install into $work/prefix"
cmake -S . -B "$work/zavlin" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVLIN_BUILD_TESTS=OFF \
  -DZAVLIN_BUILD_DEMO=OFF -DZAVLIN_BUILD_EXAMPLES=OFF -DZAVLIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$work/zavlin" -j"$jobs" >/dev/null
cmake --install "$work/zavlin" --prefix "$work/prefix" >/dev/null
for f in include/zavlin/components/window.h include/zavlin/testing/session.h \
  lib/cmake/Zavlin/ZavlinConfig.cmake lib/pkgconfig/zavlin.pc lib/pkgconfig/zavlin-virtual-console.pc \
  lib/pkgconfig/zavlin-testing.pc; do
  [ -f "$work/prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done

consume() {  # name, then the configure arguments
  local name=$1
  shift
  step "$name: configure, build, test"
  cmake -S tests/consumer -B "$work/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$work/$name" -j"$jobs" >/dev/null
  ctest --test-dir "$work/$name" --output-on-failure --no-tests=error
}

# Each example on its own against the package, as its CMakeLists says a user builds it.
for example in hello todo progress settings files notes; do
  step "examples/$example on its own against the package"
  cmake -S examples/$example -B "$work/$example" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
  cmake --build "$work/$example" -j"$jobs" >/dev/null
  ctest --test-dir "$work/$example" --output-on-failure --no-tests=error
done

consume package -DZAVLIN_CONSUME=package -DCMAKE_PREFIX_PATH="$work/prefix"
consume subdirectory -DZAVLIN_CONSUME=subdirectory -DZAVLIN_SOURCE="$root"
# Taken in as a subdirectory, Zavlin builds none of its own tests or programs.
if cmake --build "$work/subdirectory" --target help | grep -q -E 'zavlin-(core-tests|demo)'; then
  echo "add_subdirectory builds Zavlin's own tests or demo" >&2
  exit 1
fi

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "[test-consumers] note: FetchContent takes the commit $commit, not the uncommitted changes"
fi
consume fetchcontent -DZAVLIN_CONSUME=fetchcontent -DZAVLIN_SOURCE="$root" \
  -DZAVLIN_GIT_TAG="$commit"

step "pkg-config: hello with the compiler alone"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
pkg-config --exists zavlin
# shellcheck disable=SC2046  # the flags are words
${CXX:-c++} -o "$work/hello-pkg-config" examples/hello/main.cpp examples/hello/hello.cpp \
  $(pkg-config --cflags --libs zavlin)
[ -x "$work/hello-pkg-config" ]
step "pkg-config: the hello example's doctest test on the testing kit"
pkg-config --exists zavlin-testing
# shellcheck disable=SC2046
${CXX:-c++} -o "$work/hello-doctest-pkg-config" tests/consumer/hello_doctest.cpp \
  examples/hello/hello.cpp -Iexamples/hello -DSNAPSHOT_DIR="\"$root/examples/hello/snapshots\"" \
  $(pkg-config --cflags --libs zavlin-testing)
(cd "$work" && ./hello-doctest-pkg-config)
step "all consumers built and passed"
