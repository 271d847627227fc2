#!/usr/bin/env bash
# Cross-builds Zavlin for Windows with mingw-w64 (preset mingw, build/mingw) and runs every
# Windows test suite under wine: the unit and flow tests on the virtual console, the console
# backend tests and the demonstration program end to end in wine's console on a virtual X display.
# Works headless and as root; starts its own Xvfb and a private wine prefix (build/mingw/wineprefix)
# and stops both when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# cmake --build and ctest run one job for each core unless the caller sets these.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

scripts/install-deps.sh windows
# Also needed here: GoogleTest's sources (the cross build compiles them) and python3 (the driver
# of the console sessions).
extra=()
[ -f /usr/src/googletest/CMakeLists.txt ] || extra+=(googletest)
command -v python3 >/dev/null || extra+=(python3)
if [ ${#extra[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${extra[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${extra[@]}"
fi

build=$root/build/mingw
export ZAVLIN_WINE_CONSOLE_REQUIRED=1      # a console session that cannot run fails
# The display, the prefix, and step().
source scripts/wine-display.sh

step "configure and build (preset mingw)"
timeout 300 cmake --preset mingw
timeout 1500 cmake --build --preset mingw
# The console sessions are registered only when the host can run their driver (python3).
listed=$(ctest --preset mingw -N)
for session in win32.ConsoleBackend win32.EventContract win32.DemoEndToEnd win32.ProgressEndToEnd \
  win32.NotesEndToEnd win32.NotesOpensAFileWithTheDialog win32.DemoInTheConsole win32.CtrlCToTheHandler win32.PasteIntoTheDemo \
  win32.WayOut.close win32.WayOut.exit-process win32.WayOut.lend; do
  grep -q " $session\$" <<<"$listed" || { echo "$session is not registered" >&2; exit 1; }
done
step "tests under wine"
# A test whose wine process dies while wine itself starts it (no output at all) runs once more;
# one that fails twice fails.
timeout 1200 ctest --preset mingw --repeat until-pass:2
step "done"
