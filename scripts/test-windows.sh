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
export WINEPREFIX=$build/wineprefix  # the same prefix the mingw test preset names
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
export ZAVLIN_WINE_CONSOLE_REQUIRED=1      # a console session that cannot run fails
mkdir -p "$build"

step() { echo "[test-windows] $* ($(date +%T))"; }

xvfb_pid=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A wine server left over from an earlier run may still hold a display that is gone.
timeout 30 wineserver -k >/dev/null 2>&1 || true

# Xvfb picks a free display number itself and writes it to the descriptor given. -noreset: the
# keyboard map the console sessions set up (wine_console.py) stays when the last client leaves.
step "starting Xvfb"
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" \
  >"$build/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$build/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"
step "Xvfb on $DISPLAY"

step "wine prefix $WINEPREFIX"
# One persistent wine server for all the test programs instead of one per program.
mkdir -p "$WINEPREFIX"
timeout 30 wineserver -p
timeout 300 wineboot -i >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log" >&2; exit 1; }

step "configure and build (preset mingw)"
timeout 300 cmake --preset mingw
timeout 1500 cmake --build --preset mingw
# The console sessions are registered only when the host can run their driver (python3).
listed=$(ctest --preset mingw -N)
for session in win32.ConsoleBackend win32.EventContract win32.DemoEndToEnd win32.ProgressEndToEnd; do
  grep -q " $session\$" <<<"$listed" || { echo "$session is not registered" >&2; exit 1; }
done
step "tests under wine"
timeout 1200 ctest --preset mingw
step "done"
