#!/usr/bin/env bash
# Installs what the builds, tests and benchmarks need beyond the machine's toolchain, when it is
# missing (the benchmarks: libbenchmark-dev, valgrind, libncurses-dev, strace; doctest-dev for
# the testing kit's consumer built with another framework than GoogleTest; the terminfo entries
# of st, alacritty, konsole, mlterm, vte, kitty and foot for the terminals' key tables).
# Debian packages only; run as root (CI and the development machines are), or with sudo at hand.
# Usage: scripts/install-deps.sh [native|windows|fuzz|stress|screenreader|all]   (default: native)
# fuzz: clang with its run-time libraries (libFuzzer, the sanitizers) and GoogleTest, which the
# test support the fuzzers share with the tests uses.
# stress: the load generator of scripts/stress-e2e.sh and scripts/test-windows-under-load.sh,
# which CI does not run.
# screenreader: Fenrir, the console screen reader scripts/fenrir-tour.sh speaks the demo's focus
# tour through (its speech written to a file), which CI does not run.
set -euo pipefail

what=${1:-native}
native=(unicode-data python3 tmux screen xterm xvfb x11-apps xdotool xclip x11-xserver-utils fonts-dejavu-core python3-pyte doxygen libncurses-dev doctest-dev
        ncurses-term ncurses-bin kitty-terminfo foot-terminfo
        libbenchmark-dev valgrind strace clang-tidy locales)
windows=(unicode-data g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine64 wine xvfb xdotool
         x11-xserver-utils python3)
fuzz=(clang libclang-rt-dev libgtest-dev)
stress=(stress)
screenreader=(fenrir)

case "$what" in
  native) wanted=("${native[@]}") ;;
  windows) wanted=("${windows[@]}") ;;
  fuzz) wanted=("${fuzz[@]}") ;;
  stress) wanted=("${stress[@]}") ;;
  screenreader) wanted=("${screenreader[@]}") ;;
  all) wanted=("${native[@]}" "${windows[@]}" "${fuzz[@]}" "${stress[@]}") ;;
  *) echo "usage: $0 [native|windows|fuzz|stress|screenreader|all]" >&2; exit 2 ;;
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
