"""A script of tests/scripts played on a program in wine's console, each stop's screen held to the
script's snapshot file (the in-memory console's picture), cell for cell, colours included.

The script's lines: program, console, press KEYS (the testing kit's key names), type TEXT,
stop WHAT, caret COLUMN ROW (see tests/scripts/README.md). Each stop waits, bounded, until the
console's screen dumps as the picture, and fails with the first cells that differ; each caret
waits, bounded, until the console's cursor stands on that cell.
"""

import os
import re

# The testing kit's key names as xdotool names them.
X_KEYS = {"enter": "Return", "tab": "Tab", "space": "space", "backspace": "BackSpace",
          "escape": "Escape", "esc": "Escape", "left": "Left", "right": "Right", "up": "Up",
          "down": "Down", "home": "Home", "end": "End", "pageup": "Prior", "pagedown": "Next",
          "insert": "Insert", "delete": "Delete", "del": "Delete"}
X_MODIFIERS = {"shift": "shift", "ctrl": "ctrl", "control": "ctrl", "alt": "alt"}


def x_key(name):
    *modifiers, key = name.split("+")
    if key.lower() in X_KEYS:
        base = X_KEYS[key.lower()]
    elif re.fullmatch(r"[Ff]([1-9]|1[0-2])", key):
        base = key.upper()
    elif len(key) == 1 and key.isalnum():
        base = key.lower()
    else:
        raise ValueError(f"no key is named {name!r}")
    return "+".join([X_MODIFIERS[m.lower()] for m in modifiers] + [base])


def read_script(path):
    steps, console = [], None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line or line.startswith("#"):
                continue
            word, _, rest = line.partition(" ")
            if word == "console":
                console = tuple(int(v) for v in rest.split())
            elif word in ("press", "type", "stop", "caret"):
                steps.append((word, rest))
            elif word != "program":
                raise ValueError(f"{path}: no such line: {line}")
    return console, steps


def read_snapshot(path):
    """(text rows, attribute rows) of a snapshot file (testing/include/zavlin/testing/snapshot.h)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    columns, rows = (int(v) for v in re.match(r"zavlin snapshot 1: (\d+) x (\d+)", lines[0]).groups())
    text = [row[1:-1] for row in lines[2:2 + rows]]
    letters = [row[1:-1] for row in lines[3 + rows:3 + 2 * rows]]
    legend, at = {}, lines.index("legend:") + 1
    while at < len(lines) and re.match(r"^. [0-9A-F]{2} ", lines[at]):
        legend[lines[at][0]] = int(lines[at][2:4], 16)
        at += 1
    attributes = [[legend[c] for c in row] for row in letters]
    return text, attributes


def difference(screen, picture):
    """None when the screen shows the picture, else the first cells that differ."""
    text, attributes = picture
    if len(screen.rows) != len(text):
        return f"{len(screen.rows)} rows, the picture has {len(text)}"
    cells = []
    for y, (row, expected) in enumerate(zip(screen.rows, text)):
        for x in range(len(expected)):
            seen = row[x] if x < len(row) else " "
            colour = screen.attributes[y][x] if x < len(screen.attributes[y]) else -1
            if seen != expected[x] or colour != attributes[y][x]:
                cells.append(f"({x}, {y}) {seen!r} {colour:02x}, expected {expected[x]!r} "
                             f"{attributes[y][x]:02x}")
                if len(cells) == 5:
                    return "; ".join(cells)
    return "; ".join(cells) or None


def run_script(session, script_path, columns, rows):
    console, steps = read_script(script_path)
    if console != (columns, rows):
        raise ValueError(f"{script_path}: the console is {console}, wine's is {(columns, rows)}")
    pictures = os.path.splitext(script_path)[0]
    stop = 0
    for word, rest in steps:
        if word == "press":
            session.key(*[x_key(name) for name in rest.split()])
        elif word == "type":
            session.type(rest)
        elif word == "caret":
            cell = tuple(int(v) for v in rest.split())

            def on_caret(screen, cell=cell):
                return screen.cursor == cell
            on_caret.what = f"the cursor at {cell}"
            try:
                session.expect(on_caret, f"the caret at {cell}")
            except Exception:
                if session.last_screen is not None:
                    print(f"caret {cell}: the cursor is at {session.last_screen.cursor}", flush=True)
                raise
        else:
            stop += 1
            picture = read_snapshot(os.path.join(pictures, f"{stop:02d}.snap"))

            def shown(screen, picture=picture):
                return difference(screen, picture) is None
            try:
                session.expect(shown, f"stop {stop}: {rest}")
            except Exception:
                if session.last_screen is not None:
                    print(f"stop {stop} ({rest}): " + difference(session.last_screen, picture),
                          flush=True)
                raise


def read_recording(path):
    """(console, pictures folder, steps) of a recording (ZAVLIN_RECORD) given its stops: the
    script's lines, and wait (no time is needed: each stop waits for its picture), masked N
    (typed as N letters) and pictures FOLDER (beside the recording). Input this console cannot be
    given here yet (mouse, resize, paste) is refused, naming the line."""
    steps, console = [], None
    pictures = os.path.splitext(path)[0]
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().splitlines(), 1):
            if not line or line.startswith("#"):
                continue
            word, _, rest = line.partition(" ")
            if word == "console":
                console = tuple(int(v) for v in rest.split())
            elif word == "pictures":
                pictures = os.path.join(os.path.dirname(path), rest)
            elif word in ("press", "type", "stop"):
                steps.append((word, rest))
            elif word == "masked":
                steps.append(("type", "x" * int(rest)))
            elif word not in ("program", "wait"):
                raise ValueError(f"{path}:{number}: not played in wine's console: {line}")
    return console, pictures, steps


def run_recording(session, path, columns, rows):
    console, pictures, steps = read_recording(path)
    if console != (columns, rows):
        raise ValueError(f"{path}: the console is {console}, wine's is {(columns, rows)}")
    stop = 0
    for word, rest in steps:
        if word == "press":
            session.key(*[x_key(name) for name in rest.split()])
        elif word == "type":
            session.type(rest)
        else:
            stop += 1
            picture = read_snapshot(os.path.join(pictures, f"{stop:02d}.snap"))

            def shown(screen, picture=picture):
                return difference(screen, picture) is None
            try:
                session.expect(shown, f"stop {stop}: {rest}")
            except Exception:
                if session.last_screen is not None:
                    print(f"stop {stop} ({rest}): " + difference(session.last_screen, picture),
                          flush=True)
                raise
    return stop
