#!/usr/bin/python3
"""Property test of the terminal backend against an independent terminal emulator (pyte).

Random grids and random successive frames (text, Czech letters, box drawing, control
characters, lone and paired surrogates, wide, emoji and combining characters, in all 256
attributes), some across terminal resizes, go through the real backend (the terminal driver on
a pseudo-terminal); after every frame the emulator's screen must show exactly the expected
character and colours in every cell. The seeds are fixed. A second check compares the set of
units the backend sends as they are with the Unicode and wcwidth tables.

Usage: pyte_property_test.py <terminal_driver>
"""
import ctypes
import ctypes.util
import fcntl
import os
import random
import select
import socket
import struct
import subprocess
import sys
import termios
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    from wcwidth import wcwidth
    from pyte_terminal import NAMES, Screen, Stream
except ImportError:
    sys.exit("python3-pyte is missing: run scripts/install-deps.sh")

DRIVER = sys.argv[1]
TIMEOUT = 30.0
REPLACEMENT = "\ufffd"


def colour(nibble):
    """The colour a Windows attribute nibble (1 blue, 2 green, 4 red, 8 bright) shows as."""
    ansi = ((nibble & 4) >> 2) | (nibble & 2) | ((nibble & 1) << 2)
    return ("bright" if nibble & 8 else "") + NAMES[ansi]


class Session:
    """The terminal driver on a pseudo-terminal of its own, its output fed to the emulator."""

    def __init__(self, columns, rows):
        self.master, slave = os.openpty()
        self.set_size(slave, columns, rows)
        ours, theirs = socket.socketpair()
        self.control = ours
        self.pid = os.fork()
        if self.pid == 0:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            os.dup2(slave, 0)
            os.dup2(slave, 1)
            os.dup2(theirs.fileno(), 3)
            os.closerange(4, 4096)
            os.execve(DRIVER, [DRIVER], dict(os.environ, TERM="xterm-256color"))
        os.close(slave)
        theirs.close()
        self.screen = Screen(columns, rows)
        self.stream = Stream(self.screen)
        self.pending = b""
        self.answers = b""
        self.sent = 0

    @staticmethod
    def set_size(fd, columns, rows):
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def resize(self, columns, rows):
        self.set_size(self.master, columns, rows)
        self.screen.resize(rows, columns)

    def command(self, line):
        self.control.sendall(line.encode() + b"\n")
        self.sent += 1
        mark = b"\x1b]2;zavlin-sync-%d\x07" % self.sent
        while mark not in self.pending or b"\n" not in self.answers:
            ready, _, _ = select.select([self.master, self.control], [], [], TIMEOUT)
            if not ready:
                raise RuntimeError("no answer to %r" % line[:40])
            if self.master in ready:
                self.pending += os.read(self.master, 65536)
            if self.control in ready:
                data = self.control.recv(65536)
                if not data:
                    raise RuntimeError("the driver ended during %r" % line[:40])
                self.answers += data
        at = self.pending.index(mark) + len(mark)
        self.stream.feed(self.pending[:at])
        self.pending = self.pending[at:]
        answer, self.answers = self.answers.split(b"\n", 1)
        return answer.decode()

    def close(self):
        try:
            self.control.sendall(b"exit 0\n")
            os.waitpid(self.pid, 0)
        finally:
            os.close(self.master)
            self.control.close()


# Units a cell may hold, by what the terminal must show for them.
ALWAYS_ITSELF = (
    [chr(c) for c in range(0x20, 0x7F)]
    + list("ěščřžýáíéůúťďňĚŠČŘŽÝÁÍÉŮÚŤĎŇ")
    + [chr(c) for c in range(0x2500, 0x2580)]
)
POOLS = [
    ALWAYS_ITSELF,
    [chr(c) for c in list(range(0x00, 0x20)) + list(range(0x7F, 0xA0))],  # C0, DEL, C1
    [chr(c) for c in (0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xD83D, 0xDE00)],  # surrogates
    list("中文字あア한Ａ\u3000⌚☔✅"),  # wide
    list("\u0301\u0308\u0483\u200b\u200d\u2028\u202e\ufe0f\ufeff\u00ad"),  # zero width
    [chr(c) for c in (0x0378, 0xE000, 0xFFFF, 0x2603, 0x2764, 0x203C)],  # unassigned, private
    [" "] * 20,
]


def must_replace(ch):
    c = ord(ch)
    if c < 0x20 or 0x7F <= c < 0xA0 or 0xD800 <= c <= 0xDFFF:
        return True
    if wcwidth(ch) != 1 or unicodedata.combining(ch):
        return True
    return unicodedata.category(ch) in ("Cc", "Cf", "Cs", "Co", "Cn", "Mn", "Me", "Zl", "Zp")


def random_unit(rng):
    return rng.choice(rng.choice(POOLS))


class Grid:
    def __init__(self, columns, rows, attr):
        self.columns, self.rows = columns, rows
        self.cells = [[(" ", attr) for _ in range(columns)] for _ in range(rows)]

    def mutate(self, rng):
        for _ in range(rng.randint(0, 6)):
            x, y = rng.randrange(self.columns), rng.randrange(self.rows)
            w, h = rng.randint(1, self.columns - x), rng.randint(1, min(3, self.rows - y))
            attr, kind = rng.randrange(256), rng.randrange(3)
            for j in range(y, y + h):
                for i in range(x, x + w):
                    unit, old = self.cells[j][i]
                    if kind == 0:
                        self.cells[j][i] = (" ", attr)
                    elif kind == 1:
                        self.cells[j][i] = (random_unit(rng), attr)
                    else:
                        self.cells[j][i] = (unit, attr)

    def command(self):
        hex_cells = "".join("%04x%04x" % (ord(u), a) for row in self.cells for u, a in row)
        return "frame %d %d %s" % (self.columns, self.rows, hex_cells)


def check(session, grid, where):
    screen = session.screen
    if screen.errors:
        raise AssertionError("%s: %s" % (where, screen.errors[:3]))
    for y in range(min(grid.rows, screen.lines)):
        row = screen.buffer[y]
        for x in range(min(grid.columns, screen.columns)):
            unit, attr = grid.cells[y][x]
            cell = row[x]
            shown = cell.data
            if unit in ALWAYS_ITSELF or not must_replace(unit):
                allowed = (unit,) if unit in ALWAYS_ITSELF else (unit, REPLACEMENT)
            else:
                allowed = (REPLACEMENT,)
            if shown not in allowed:
                raise AssertionError("%s: cell (%d, %d) holding U+%04X shows %r, expected %r"
                                     % (where, x, y, ord(unit), shown, allowed))
            want = (colour(attr & 15), colour(attr >> 4))
            if (cell.fg, cell.bg) != want:
                raise AssertionError("%s: cell (%d, %d) has colours %r, expected %r (attribute %02X)"
                                     % (where, x, y, (cell.fg, cell.bg), want, attr))
    # Whatever lies outside the grid holds nothing.
    for y in range(screen.lines):
        for x in range(screen.columns):
            if (x >= grid.columns or y >= grid.rows) and screen.buffer[y][x].data not in (" ", ""):
                raise AssertionError("%s: cell (%d, %d) outside the grid shows %r"
                                     % (where, x, y, screen.buffer[y][x].data))


def random_frames(seed):
    rng = random.Random(seed)
    columns, rows = rng.randint(1, 100), rng.randint(1, 40)
    session = Session(columns, rows)
    try:
        assert session.command("start") == "size %d %d" % (columns, rows)
        grid = Grid(columns, rows, rng.randrange(256))
        for frame in range(20):
            if seed % 3 == 0 and rng.randrange(4) == 0:
                session.resize(rng.randint(1, 110), rng.randint(1, 45))
            grid.mutate(rng)
            session.command(grid.command())
            check(session, grid, "seed %d, frame %d" % (seed, frame))
            if rng.randrange(5) == 0:
                x, y = rng.randrange(columns), rng.randrange(rows)
                session.command("cursor %d %d 1" % (x, y))
                screen = session.screen
                inside = x < screen.columns and y < screen.lines
                if inside and (screen.cursor.hidden or (screen.cursor.x, screen.cursor.y) != (x, y)):
                    raise AssertionError("seed %d: cursor not shown at (%d, %d)" % (seed, x, y))
            elif rng.randrange(4) == 0:
                session.command("cursor 0 0 0")
                if not session.screen.cursor.hidden:
                    raise AssertionError("seed %d: cursor not hidden" % seed)
    finally:
        session.close()


def check_narrow_set():
    """Every unit sent as itself is printable and one column wide by every table at hand."""
    result = subprocess.run([DRIVER, "narrow"], capture_output=True, text=True, check=True)
    libc = ctypes.CDLL(ctypes.util.find_library("c"))
    libc.setlocale(0, b"C.UTF-8")  # LC_CTYPE
    libc.wcwidth.argtypes = [ctypes.c_wchar]
    passed = set()
    for span in result.stderr.split():
        first, last = (int(v) for v in span.split("-"))
        passed.update(range(first, last + 1))
    for c in sorted(passed):
        ch = chr(c)
        category = unicodedata.category(ch)
        if category[0] in "CMZ" and category != "Zs":
            raise AssertionError("U+%04X (%s) is sent raw" % (c, category))
        if unicodedata.east_asian_width(ch) in "WF" or wcwidth(ch) != 1 or libc.wcwidth(ch) != 1:
            raise AssertionError("U+%04X is sent raw but is not one column wide" % c)
    for ch in ALWAYS_ITSELF:
        if ord(ch) not in passed:
            raise AssertionError("U+%04X is replaced but should be shown" % ord(ch))


def main():
    check_narrow_set()
    for seed in range(1, 41):
        random_frames(seed)
    print("pyte property test: 40 seeds passed")


if __name__ == "__main__":
    main()
