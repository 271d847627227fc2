#!/usr/bin/python3
"""Memory of nested windows, Zavlin and ncurses side by side in one run: each program runs on a
pseudo-terminal of 120 x 30 with DEPTH windows shown one inside another (zavlin-bench-nested:
DEPTH window loops, each on its thread; ncurses-nested: DEPTH windows, one thread), and once the
top window says "ready DEPTH" (read with pyte, Debian python3-pyte) its VmSize, VmRSS and thread
count are read from /proc/PID/status and its mappings sorted as smaps_summary.py sorts them;
then it is ended with SIGTERM. Prints a markdown table.

  bench/nested_memory.py [-b BUILD_DIR] [DEPTH ...]      (default depths: 1 8)

Beside the toolkit as every program gets it, the same program is run with the allocator capped
at one arena (GLIBC_TUNABLES=glibc.malloc.arena_max=1), a setting that only the program's own
environment or its main function may choose, to show what the arenas of the loop threads are.
"""
import argparse
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time

import pyte

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smaps_summary  # noqa: E402

COLUMNS, ROWS = 120, 30
TIMEOUT_S = 20


def start(command, environment):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
    env.update(environment)

    def controlling_terminal():
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                               env=env, start_new_session=True,
                               preexec_fn=controlling_terminal, close_fds=True)
    os.close(slave)
    return process, master


def wait_for(master, screen, stream, text):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        readable, _, _ = select.select([master], [], [], max(deadline - time.monotonic(), 0))
        if not readable:
            break
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        stream.feed(data)
        if any(text in line for line in screen.display):
            return True
    return False


def measure(command, environment, depth):
    process, master = start(command, environment)
    screen = pyte.Screen(COLUMNS, ROWS)
    stream = pyte.ByteStream(screen)
    try:
        if not wait_for(master, screen, stream, f"ready {depth}"):
            sys.exit(f"{command[0]} {depth}: the top window did not say it was ready")
        status = {}
        with open(f"/proc/{process.pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                status[key] = (value.split() or [""])[0]
        maps = smaps_summary.read(f"/proc/{process.pid}/smaps")
        kinds = smaps_summary.kinds(maps)
        arenas = sum(1 for m, k in zip(maps, kinds)
                     if k == "malloc arenas of other threads" and m["perms"] != "---p")
        arena_kb = sum((m["end"] - m["start"]) // 1024 for m, k in zip(maps, kinds)
                       if k == "malloc arenas of other threads")
        stack_kb = sum((m["end"] - m["start"]) // 1024 for m, k in zip(maps, kinds)
                       if k == "thread stacks")
        return {"size": int(status["VmSize"]), "rss": int(status["VmRSS"]),
                "threads": int(status["Threads"]), "arenas": arenas, "arena_kb": arena_kb,
                "stack_kb": stack_kb}
    finally:
        process.send_signal(signal.SIGTERM)
        deadline = time.monotonic() + TIMEOUT_S
        while process.poll() is None and time.monotonic() < deadline:
            readable, _, _ = select.select([master], [], [], 0.05)
            if readable:
                try:
                    os.read(master, 65536)
                except OSError:
                    pass
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(master)


def mb(kb):
    return f"{kb / 1024:.1f}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-b", dest="build", default=os.path.join(here, "..", "build", "default"))
    parser.add_argument("depths", nargs="*", type=int, default=[1, 8])
    args = parser.parse_args()
    zavlin = os.path.join(args.build, "bench", "zavlin-bench-nested")
    ncurses = os.path.join(args.build, "bench", "ncurses-nested")
    programs = [("Zavlin", zavlin, {}),
                ("Zavlin, program sets glibc.malloc.arena_max=1", zavlin,
                 {"GLIBC_TUNABLES": "glibc.malloc.arena_max=1"}),
                ("ncurses", ncurses, {})]
    print("| program | windows | VmSize MB | VmRSS MB | threads | malloc arenas of other "
          "threads (reserved MB) | thread stacks MB |")
    print("|---|---|---|---|---|---|---|")
    for name, path, environment in programs:
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is not built (see bench/README.md)")
        for depth in args.depths:
            m = measure([path, str(depth)], environment, depth)
            print(f"| {name} | {depth} | {mb(m['size'])} | {mb(m['rss'])} | {m['threads']} | "
                  f"{m['arenas']} ({mb(m['arena_kb'])}) | {mb(m['stack_kb'])} |")


if __name__ == "__main__":
    main()
