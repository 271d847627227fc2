#!/usr/bin/env bash
# Key-, click- and resize-to-screen latency and idle cost of the demonstration on a
# pseudo-terminal, beside the ncurses program of the same screen, in one run (see README.md):
# zavlin-latency runs the programs side by side, each on a pseudo-terminal of its own, presses
# Right on the menu bar and Space on the check box, clicks the check box, resizes the terminal
# back and forth, then leaves it alone and reads its memory, and this prints markdown tables of
# what it measured. With the defaults it takes about two minutes.
#
# Usage: bench/latency.sh [-b BUILD_DIR] [-n PRESSES] [-c CLICKS] [-r RESIZES] [-i IDLE_SECONDS]
#                         [-p PAUSE_MS] [-s COLUMNSxROWS] [-S COLUMNSxROWS]
#                         [-x NAME=PROGRAM]... [-k NAME=PROGRAM]...
#   -S the other size of the resizes (default 20 columns and 6 rows fewer)
#   -x adds a program of the same screen (a build of another revision, say); repeatable.
#   -k the same for a program measured on keys and idle only (no clicks, no resizes: a build from
#      before the terminal backend reported them); repeatable. -k zavlin=… measures the demo so.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/default"
presses=200
clicks=200
resizes=200
idle=20
pause=150
size=120x30
other=""
extra=()
keysonly=()
while getopts "b:n:c:r:i:p:s:S:x:k:h" opt; do
  case "$opt" in
    b) build=$OPTARG ;;
    n) presses=$OPTARG ;;
    c) clicks=$OPTARG ;;
    r) resizes=$OPTARG ;;
    i) idle=$OPTARG ;;
    p) pause=$OPTARG ;;
    s) size=$OPTARG ;;
    S) other=$OPTARG ;;
    x) extra+=("$OPTARG") ;;
    k) keysonly+=("$OPTARG") ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
[ -n "$other" ] || other="$(( ${size%x*} - 20 ))x$(( ${size#*x} - 6 ))"

driver="$build/bench/zavlin-latency"
demo="$build/demo/zavlin-demo"
peer="$build/bench/ncurses-demo"
for program in "$driver" "$demo" "$peer"; do
  [ -x "$program" ] || {
    echo "$program not built (cmake --build $build --target zavlin-latency zavlin-demo ncurses-demo)" >&2
    exit 1
  }
done
trace=yes
command -v strace >/dev/null || { trace=""; echo "strace not installed: no system call counts (scripts/install-deps.sh)" >&2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# name, "all" or "keys" (no clicks, no resizes), then the program and its arguments: measured
# in the background, beside the others.
names=()
pids=()
run() {
  local name=$1 what=$2
  shift 2
  local options=(--name "$name" --columns "${size%x*}" --rows "${size#*x}" --presses "$presses"
                 --pause "$pause" --idle "$idle" --smaps "$tmp/smaps-$name"
                 --samples "$tmp/samples-$name" --resize-to "$other")
  if [ "$what" = all ]; then
    options+=(--clicks "$clicks" --resizes "$resizes")
  else
    options+=(--clicks 0 --resizes 0)
  fi
  [ -n "$trace" ] && options+=(--strace "$tmp/strace-$name")
  "$driver" "${options[@]}" -- "$@" >"$tmp/records-$name" 2>"$tmp/notes-$name" &
  names+=("$name")
  pids+=($!)
}

# All at once, so that whatever else the machine does falls on every program alike.
demo_what=all
for e in "${keysonly[@]}"; do [ "${e%%=*}" = zavlin ] && demo_what=""; done
all_names=(${demo_what:+zavlin} ncurses-150ms ncurses-blocking "${extra[@]%%=*}" "${keysonly[@]%%=*}")
echo "measuring: ${all_names[*]} (about $(( (presses * 2 + clicks + resizes) * (pause / 2 + 6) / 1000 + 2 * idle + 20 )) s) ..." >&2
[ -n "$demo_what" ] && run zavlin all "$demo"
run ncurses-150ms all "$peer" 150
run ncurses-blocking all "$peer" 0
for e in "${extra[@]}"; do
  # shellcheck disable=SC2086  # the program's arguments split as written
  run "${e%%=*}" all ${e#*=}
done
for e in "${keysonly[@]}"; do
  # shellcheck disable=SC2086
  run "${e%%=*}" keys ${e#*=}
done
failed=""
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    sed "s/^/${names[$i]}: /" "$tmp/notes-${names[$i]}" >&2
    failed=yes
  fi
done
[ -z "$failed" ] || { echo "a measurement failed" >&2; exit 1; }
for name in "${names[@]}"; do
  cat "$tmp/records-$name" >>"$tmp/records"
  cat "$tmp/notes-$name" >>"$tmp/notes"
done

# The latency records of the given kinds as a table; ratio: p99 over ncurses-150ms' p99 for the
# same kind. With a third argument, the programs measured on keys only get a row of –.
latency_table() {
  local heading=$1 kinds=$2 events=${3:-}
  echo "| program | $heading | p50 | p90 | p99 | max | mean | p99 ratio |"
  echo "|---|---|---|---|---|---|---|---|"
  awk -v kinds=" $kinds " '
     NR == FNR { if ($1 == "latency" && $2 == "ncurses-150ms") p99[$3] = $7; next }
     $1 == "latency" && index(kinds, " " $3 " ") {
       ratio = p99[$3] > 0 ? sprintf("%.2f", $7 / p99[$3]) : "–"
       printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $2, $3, $5, $6, $7, $8, $9, ratio
     }' "$tmp/records" "$tmp/records"
  if [ -n "$events" ]; then
    for e in "${keysonly[@]}"; do
      echo "| ${e%%=*} | $kinds (not measured: -k) | – | – | – | – | – | – |"
    done
  fi
}

echo "Key-to-screen latency, ${size/x/×}, $presses presses each (ms; ratio: p99 over ncurses-150ms' p99):"
echo
latency_table key "Right Space"
if [ "$clicks" -gt 0 ]; then
  echo
  echo "Click-to-screen latency, ${size/x/×}: a click (SGR press and release in one write) on the check"
  echo "box, $clicks clicks each, until its mark has toggled (ms; ncurses with mouseinterval(0)):"
  echo
  latency_table event Click events
fi
if [ "$resizes" -gt 0 ]; then
  echo
  echo "Resize-to-screen latency: the terminal resized ${size/x/×} → ${other/x/×} and back, $resizes resizes"
  echo "each, until the main window's whole frame is drawn at the new size (ms):"
  echo
  latency_table event Resize events
fi
echo
echo "Idle for ${idle} s after the presses (wake-ups: times a thread of the program was scheduled;"
echo "system calls counted by strace -f -c in a second window of the same length):"
echo
echo "| program | threads | CPU ms | wake-ups/s | system calls/s | output bytes |"
echo "|---|---|---|---|---|---|"
awk '$1 == "idle" { cpu[$2] = $4; wake[$2] = $5; out[$2] = $6; threads[$2] = $7; order[++n] = $2 }
     $1 == "syscalls" { calls[$2] = $4; out[$2] += $5 }
     END { for (i = 1; i <= n; ++i) { p = order[i]
             printf "| %s | %s | %.1f | %.2f | %s | %s |\n", p, threads[p], cpu[p], wake[p],
                    (p in calls) ? calls[p] : "–", out[p] } }' "$tmp/records"
if [ -n "$trace" ]; then
  echo
  echo "System calls in the ${idle} s window, by call:"
  echo
  echo "| program | call | calls | per second |"
  echo "|---|---|---|---|"
  awk -v s="$idle" '$1 == "syscall" { printf "| %s | %s | %s | %.2f |\n", $2, $3, $4, $4 / s }' "$tmp/records"
fi
echo
echo "Memory at the end (VmRSS and VmSize of /proc/PID/status):"
echo
echo "| program | threads | resident kB | virtual kB |"
echo "|---|---|---|---|"
awk '$1 == "memory" { printf "| %s | %s | %s | %s |\n", $2, $5, $3, $4 }' "$tmp/records"
echo
echo "What the demonstration's virtual size and resident memory are made of (/proc/PID/smaps):"
echo
python3 "$here/smaps_summary.py" "$tmp/smaps-zavlin" zavlin
if [ -s "$tmp/notes" ]; then
  echo
  sed 's/^/note: /' "$tmp/notes"
fi
