#!/usr/bin/env bash
# Speaks the demo's focus tour (tests/scripts/demo-focus.script) through Fenrir, the console
# screen reader, in its PTY mode inside a private tmux server, with its speech written to a file
# instead of a synthesiser, and prints what each key made it say. Not run by CI: Fenrir is
# installed with scripts/install-deps.sh screenreader. Every wait is bounded and ends as soon as
# what it waits for is there.
# Usage: scripts/fenrir-tour.sh [DEMO]   (default: build/default/demo/zavlin-demo)
# ZAVLIN_FENRIR_OPTIONS adds Fenrir options ("focus#highlight=True"); ZAVLIN_KEEP=1 keeps the
# speech file and the settings.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=$(realpath "${1:-build/default/demo/zavlin-demo}")
command -v fenrir >/dev/null || { echo "fenrir is not installed: scripts/install-deps.sh screenreader" >&2; exit 77; }
work=$(mktemp -d)
socket=zavlin-fenrir-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; [ -n "${ZAVLIN_KEEP:-}" ] || rm -rf "$work"' EXIT
[ -z "${ZAVLIN_KEEP:-}" ] || echo "kept in $work"
speech=$work/speech.log
touch "$speech"
# Fenrir's own PTY settings with the speech going to the file, no sounds, and the demo as the
# program it reads (configparser takes no % in a value, so the command has none).
sed -e "s|^genericSpeechCommand=.*|genericSpeechCommand=sh -c 'echo \"\$1\" >> $speech' speak \"fenrirText\"|" \
    -e "s|^shell=.*|shell=$demo|" /etc/fenrirscreenreader/settings/settings-pty.conf > "$work/settings.conf"
tmux -L "$socket" new-session -d -x 120 -y 31 \
  "LC_ALL=C.UTF-8 fenrir -e -s $work/settings.conf -o 'sound#enabled=False${ZAVLIN_FENRIR_OPTIONS:+;$ZAVLIN_FENRIR_OPTIONS}' 2>$work/fenrir.err"

lines() { wc -l < "$speech"; }
# Waits until the speech file has more than $1 lines and then stops growing for a moment;
# at most $2 tenths of a second.
settle() {
  local before=$1 limit=$2 n=0 last=-1 still=0
  while [ "$n" -lt "$limit" ]; do
    local now; now=$(lines)
    if [ "$now" -gt "$before" ] && [ "$now" -eq "$last" ]; then
      still=$((still + 1)); [ "$still" -ge 5 ] && return 0
    else
      still=0
    fi
    last=$now; n=$((n + 1)); sleep 0.1
  done
}
# The demo's first screen: Fenrir reads it whole once it is up (at most 30 s).
for _ in $(seq 300); do grep -q Soubor "$speech" && break; sleep 0.1; done
grep -q Soubor "$speech" || { echo "Fenrir read no demo screen" >&2; cat "$work/fenrir.err" >&2; exit 1; }
settle 0 30
echo "start: $(cat "$speech" | tr '\n' ' ' | cut -c1-160)"
glyphs=0 named=0 moves=0
for key in Tab Tab Tab Right Right Enter Down Down Escape BTab BTab BTab; do
  before=$(lines)
  tmux -L "$socket" send-keys "$key"
  settle "$before" 30
  said=$(tail -n +"$((before + 1))" "$speech" | tr '\n' ' ')
  moves=$((moves + 1))
  case "$said" in *[║═╔╗╚╝│─┌┐└┘]*) glyphs=$((glyphs + 1)) ;; esac
  echo "$key: ${said:-(nothing)}"
done
echo "$moves moves, $glyphs of them spoke frame glyphs"
