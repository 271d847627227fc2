#!/usr/bin/env bash
# Posted work and timers on a pseudo-terminal, in one run (see README.md): zavlin-posts runs
# zavlin-bench-posts, whose worker posts a label's text at random intervals (post-to-screen
# latency), then its timers (lateness of a periodic and of a one-shot timer), and leaves the
# demonstration alone without a timer and with a 1 s timer (wake-ups, CPU, system calls), all
# side by side; this prints markdown tables of what it measured. About 50 s with the defaults.
#
# Usage: bench/posts.sh [-b BUILD_DIR] [-n POSTS] [-m MIN_MS] [-M MAX_MS] [-c CALLS]
#                       [-t INTERVAL_MS] [-T IDLE_TIMER_MS] [-i IDLE_SECONDS]
#   -n posts (default 300), each after a random pause of -m to -M ms (default 20 to 150)
#   -c timer calls of each kind (default 100), -t their interval (default 100 ms)
#   -T the idle program's timer (default 1000 ms), -i the idle window (default 20 s)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/default"
posts=300
min=20
max=150
calls=100
interval=100
idletimer=1000
idle=20
while getopts "b:n:m:M:c:t:T:i:h" opt; do
  case "$opt" in
    b) build=$OPTARG ;;
    n) posts=$OPTARG ;;
    m) min=$OPTARG ;;
    M) max=$OPTARG ;;
    c) calls=$OPTARG ;;
    t) interval=$OPTARG ;;
    T) idletimer=$OPTARG ;;
    i) idle=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done

driver="$build/bench/zavlin-posts"
program="$build/bench/zavlin-bench-posts"
demo="$build/demo/zavlin-demo"
for p in "$driver" "$program" "$demo"; do
  [ -x "$p" ] || {
    echo "$p not built (cmake --build $build --target zavlin-posts zavlin-bench-posts zavlin-demo)" >&2
    exit 1
  }
done
trace=yes
command -v strace >/dev/null || { trace=""; echo "strace not installed: no system call counts (scripts/install-deps.sh)" >&2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

names=()
pids=()
run() {
  local name=$1
  shift
  "$driver" "$@" >"$tmp/records-$name" 2>"$tmp/notes-$name" &
  names+=("$name")
  pids+=($!)
}
idle_options() { echo --name "$1" --idle "$idle" ${trace:+--strace "$tmp/strace-$1"}; }

timer_name="timer-$(( idletimer ))ms"
longest=$(( posts * (min + max) / 2000 + 1 ))
(( 2 * calls * interval / 1000 > longest )) && longest=$(( 2 * calls * interval / 1000 ))
(( 2 * idle + 1 > longest )) && longest=$(( 2 * idle + 1 ))
echo "measuring: $posts posts, $calls timer calls of each kind, idle ${idle} s (about $longest s) ..." >&2
run posts posts --name zavlin --posts "$posts" --min "$min" --max "$max" -- "$program"
run timers timers --name zavlin --calls "$calls" --interval "$interval" -- "$program"
# shellcheck disable=SC2046  # the options split as written
run idle-demo idle $(idle_options no-timer) -- "$demo"
# shellcheck disable=SC2046
run idle-timer idle $(idle_options "$timer_name") -- "$program" idle "$idletimer"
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

echo "Post-to-screen latency, 120×30: $posts posts of a label's text from a worker thread, one every"
echo "$min to $max ms at random, from just before Post until the read that brings the new text (ms):"
echo
echo "| program | posts | missed | p50 | p90 | p99 | max | mean |"
echo "|---|---|---|---|---|---|---|---|"
awk '$1 == "missed" { missed[$2] = $3 }
     $1 == "latency" { line[++n] = $0 }
     END { for (i = 1; i <= n; ++i) { split(line[i], f, " ")
             printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", f[2], f[4], missed[f[2]], f[5], f[6],
                    f[7], f[8], f[9] } }' "$tmp/records"
echo
echo "Timer lateness on the terminal backend, $calls calls each of a $interval ms timer: periodic against"
echo "n × $interval ms after SetTimer, one-shot (set again from each call) against $interval ms after its"
echo "SetTimer; the program's steady clock (ms, negative: early):"
echo
echo "| timer | calls | mean | worst | earliest | p50 | p99 |"
echo "|---|---|---|---|---|---|---|"
awk '$1 == "timer" { kind = $3 == "oneshot" ? "one-shot" : $3
       printf "| %s | %s | %s | %s | %s | %s | %s |\n", kind, $4, $5, $6, $7, $8, $9 }' "$tmp/records"
echo
echo "Idle for ${idle} s, the demonstration without a timer and with one of $idletimer ms (wake-ups: times"
echo "a thread of the program was scheduled; system calls counted by strace -f -c in a second window"
echo "of the same length):"
echo
echo "| program | threads | CPU ms | wake-ups/s | system calls/s | output bytes |"
echo "|---|---|---|---|---|---|"
awk '$1 == "idle" { cpu[$2] = $4; wake[$2] = $5; out[$2] = $6; threads[$2] = $7; order[++n] = $2 }
     $1 == "syscalls" { calls[$2] = $4 }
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
if [ -s "$tmp/notes" ]; then
  echo
  sed 's/^/note: /' "$tmp/notes"
fi
