#!/usr/bin/env python3
"""What a process's virtual size and resident memory are made of, from a copy of its
/proc/PID/smaps (zavlin-latency --smaps writes one): a markdown table of size, resident and
private written (Private_Dirty: the process's own memory) kB by kind of mapping.

  bench/smaps_summary.py SMAPS_FILE [NAME]

Kinds: the program and its libraries (file mappings), the main heap, the main thread's stack,
thread stacks (an inaccessible guard page below a read-write mapping: how threads get their
stacks), malloc arenas of other threads (a read-write start of a reservation whose rest is
inaccessible, 64 MB in all on 64-bit systems), the kernel's pages ([vvar], [vdso]) and other
anonymous memory.
"""
import re
import sys

HEADER = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) (\S{4}) \S+ \S+ (\d+)\s*(.*)$")


def read(path):
    maps = []
    with open(path) as f:
        for line in f:
            m = HEADER.match(line)
            if m:
                maps.append({"start": int(m[1], 16), "end": int(m[2], 16), "perms": m[3],
                             "inode": int(m[4]), "name": m[5].strip(), "Rss": 0,
                             "Private_Dirty": 0})
            elif maps and ":" in line:
                key, _, value = line.partition(":")
                if key in ("Rss", "Size", "Private_Dirty"):
                    maps[-1][key] = int(value.split()[0])
    return maps


def kinds(maps):
    kind = [None] * len(maps)
    for i, m in enumerate(maps):
        anonymous = m["inode"] == 0 and not m["name"]
        if m["name"] in ("[heap]",):
            kind[i] = "main heap"
        elif m["name"] == "[stack]":
            kind[i] = "main thread's stack"
        elif m["name"] in ("[vvar]", "[vdso]", "[vsyscall]", "[vvar_vclock]"):
            kind[i] = "kernel pages (vvar, vdso)"
        elif not anonymous:
            kind[i] = "program and libraries"
    for i, m in enumerate(maps):
        if kind[i] or m["inode"] != 0 or m["name"]:
            continue
        nxt = maps[i + 1] if i + 1 < len(maps) else None
        prev = maps[i - 1] if i > 0 else None
        adjacent_after = nxt and nxt["start"] == m["end"] and nxt["inode"] == 0 and not nxt["name"]
        adjacent_before = prev and prev["end"] == m["start"] and prev["inode"] == 0 and not prev["name"]
        if m["perms"].startswith("rw") and adjacent_after and nxt["perms"] == "---p" \
                and (nxt["end"] - m["start"]) == 64 << 20:
            kind[i] = kind[i + 1] = "malloc arenas of other threads"
        elif m["perms"] == "---p" and adjacent_after and nxt["perms"].startswith("rw") \
                and m["end"] - m["start"] <= 64 << 10 and kind[i + 1] is None:
            kind[i] = kind[i + 1] = "thread stacks"
        elif kind[i] is None and not (m["perms"] == "---p" and adjacent_before):
            kind[i] = "other anonymous memory"
    return [k or "other anonymous memory" for k in kind]


def kb(n):
    return f"{n:,}".replace(",", " ")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    maps = read(sys.argv[1])
    name = sys.argv[2] if len(sys.argv) == 3 else sys.argv[1]
    totals = {}
    for m, k in zip(maps, kinds(maps)):
        size, rss, dirty = totals.get(k, (0, 0, 0))
        totals[k] = (size + (m["end"] - m["start"]) // 1024, rss + m["Rss"],
                     dirty + m["Private_Dirty"])
    stacks = [m for m, k in zip(maps, kinds(maps)) if k == "thread stacks" and m["perms"] != "---p"]
    print(f"| {name}: mappings | size kB | resident kB | of which private, written kB |")
    print("|---|---|---|---|")
    for k, (size, rss, dirty) in sorted(totals.items(), key=lambda t: -t[1][0]):
        note = ""
        if k == "thread stacks":
            note = " (" + ", ".join(f"{(m['end'] - m['start']) // 1024} kB" for m in stacks) + ")"
        print(f"| {k}{note} | {kb(size)} | {kb(rss)} | {kb(dirty)} |")
    size, rss, dirty = (sum(t[i] for t in totals.values()) for i in range(3))
    print(f"| total | {kb(size)} | {kb(rss)} | {kb(dirty)} |")


if __name__ == "__main__":
    main()
