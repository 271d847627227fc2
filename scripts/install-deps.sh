#!/usr/bin/env bash
# Installs what the builds and tests need beyond the machine's toolchain, when it is missing.
# Debian packages only; run as root (CI and the development machines are), or with sudo at hand.
# Usage: scripts/install-deps.sh [native|windows|fuzz|all]   (default: native)
set -euo pipefail

what=${1:-native}
native=(tmux python3-pyte doxygen libncurses-dev libbenchmark-dev valgrind)
windows=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine64 wine xvfb xdotool python3)
# The fuzzers: clang with its run-time libraries (libFuzzer, the sanitizers) and GoogleTest, which
# the test support they share with the tests uses.
fuzz=(clang libclang-rt-dev libgtest-dev)

case "$what" in
  native) wanted=("${native[@]}") ;;
  windows) wanted=("${windows[@]}") ;;
  fuzz) wanted=("${fuzz[@]}") ;;
  all) wanted=("${native[@]}" "${windows[@]}" "${fuzz[@]}") ;;
  *) echo "usage: $0 [native|windows|fuzz|all]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
