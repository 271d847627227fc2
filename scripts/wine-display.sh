# Sourced by the scripts that run Windows programs in wine's console: a private wine prefix in
# $build/wineprefix and an Xvfb display of their own, both stopped when the script ends.
# Expects `build` (the mingw build directory) to be set. Works headless and as root.
export WINEPREFIX=$build/wineprefix  # the same prefix the mingw test preset names
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
mkdir -p "$build"

step() { echo "[$(basename "$0" .sh)] $* ($(date +%T))"; }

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
# One persistent wine server for all the programs instead of one per program.
mkdir -p "$WINEPREFIX"
timeout 30 wineserver -p
timeout 300 wineboot -i >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log" >&2; exit 1; }
