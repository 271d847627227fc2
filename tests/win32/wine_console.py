#!/usr/bin/env python3
"""Runs a Windows program in wine's console (wineconsole) on an X display and drives it.

    wine_console.py backend LAUNCHER TESTS [ARGS...]
                                             the backend tests, pressing the keys they ask for
                                             ("key NAME...", "burst NAME|text:HEX...",
                                             "type TEXT", "mouse X Y COLUMNS ROWS BUTTON..."
                                             in CONTROL\keys.request)
    wine_console.py demo LAUNCHER DEMO       the demonstration program, end to end
    wine_console.py script LAUNCHER PROGRAM SCRIPT
                                             a script of tests/scripts played on PROGRAM, each
                                             stop's screen held to the script's picture
    wine_console.py replay LAUNCHER PROGRAM RECORDING
                                             a recording (ZAVLIN_RECORD, with its stops) replayed
                                             on PROGRAM, each stop's screen held to the picture of
                                             the recording's pictures folder
    wine_console.py notes LAUNCHER NOTES     examples/notes: lines typed, one cut with Shift+Down and
                                             pasted at the end, undone, saved
    wine_console.py notes-open LAUNCHER NOTES
                                             examples/notes: File > Open, a folder and a file in it
                                             opened with Enter in the file dialog
    wine_console.py interrupt LAUNCHER DEMO KEY
                                             the demonstration program ended by KEY (ctrl+c,
                                             ctrl+Break): it ends as a console program ends on
                                             it, and leaves the console's own screen shown
    wine_console.py console LAUNCHER DEMO    the demonstration program: the console's modes, Shift+Tab,
                                             the console window resized, the console given back
    wine_console.py handler LAUNCHER PROGRAM the Ctrl+C program (interrupt_program.cpp): Ctrl+C
                                             to its handler, the console given back
    wine_console.py wayout LAUNCHER PROGRAM WAY
                                             exit_program.cpp with the console's standard handles
                                             inherited as from a shell, left by WAY (close, exit,
                                             throw, exit-process, lend, ctrl+c): the console given
                                             back after it, and while lent
    wine_console.py measure LAUNCHER PROGRAM [ARGS...]
                                             a program that drives itself, run to its end

The program runs under zavlin-console-launcher, which shares the console with it, dumps the
screen on request (through zavlin-console-reader) and records the exit code; the files meet in
a control folder that both sides see. Keys are real X key events sent with xdotool to the
console's window.

Needs DISPLAY (an X server such as Xvfb), xdotool and wine; WINEPREFIX is used as it is set.
Without a display the run is skipped (exit 77), unless ZAVLIN_WINE_CONSOLE_REQUIRED=1.
Every wait is bounded; a failure prints the last screen seen.
"""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
COLUMNS, ROWS = 120, 30
# Between the presses of a burst: quicker than one tick of a window's loop (150 ms).
BURST_DELAY_MS = 20
# Characters the tests type that a US keyboard lacks, bound to the keypad's key codes for the
# session (bind_extra_keys), so that xdotool finds each on the keyboard instead of binding a
# scratch key code for every character: under load wine may read such a binding only after it
# has been changed again, and the character is lost.
EXTRA_KEYSYMS = [("ecaron", "Ecaron"), ("scaron", "Scaron"), ("ccaron", "Ccaron"),
                 ("rcaron", "Rcaron"), ("zcaron", "Zcaron"), ("yacute", "Yacute"),
                 ("aacute", "Aacute"), ("iacute", "Iacute"), ("eacute", "Eacute"),
                 ("uring", "Uring"), ("uacute", "Uacute"), ("agrave", "Agrave")]


class Failure(Exception):
    pass


def log(message):
    print(f"[wine_console] {message}", flush=True)


def run(args, timeout=60, check=True, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=timeout, text=True, **kwargs)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({result.returncode}): {result.stdout.strip()}")
    return result.stdout


def wait_until(condition, timeout, what, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Screen:
    """One dump of the console's active screen buffer."""

    def __init__(self, text):
        lines = text.split("\n")
        window = [int(v) for v in lines[0].split()[1:]]
        cursor = lines[1].split()[1:]
        self.window = tuple(window)
        self.cursor = (int(cursor[0]), int(cursor[1]))
        self.cursor_visible = cursor[2] == "1"
        self.foreground = lines[2] == "foreground 1"
        modes = lines[3].split() if lines[3].startswith("modes ") else None
        self.input_mode = int(modes[1], 16) if modes else None
        self.output_mode = int(modes[2], 16) if modes else None
        height = window[3] - window[1] + 1
        start = lines.index("text") + 1
        self.rows = lines[start:start + height]
        start = lines.index("attributes") + 1
        self.attributes = [[int(row[i:i + 2], 16) for i in range(0, len(row), 2)]
                           for row in lines[start:start + height]]

    def text(self):
        return "\n".join(self.rows)

    def contains(self, needle):
        return any(needle in row for row in self.rows)

    def find(self, needle):
        """(column, row) of the first occurrence of needle, or None."""
        for y, row in enumerate(self.rows):
            x = row.find(needle)
            if x >= 0:
                return x, y
        return None

    def attribute(self, x, y):
        return self.attributes[y][x]

    def __str__(self):
        return (f"window {self.window} cursor {self.cursor} visible {self.cursor_visible}\n" +
                "\n".join(f"{y:2} |{row}|" for y, row in enumerate(self.rows)))


class Session:
    """A wineconsole window running LAUNCHER CONTROL PROGRAM ARGS..."""

    def __init__(self, launcher, program, args=(), inherit=False):
        self.control = tempfile.mkdtemp(prefix="zavlin-console-")
        self.win_control = self.windows_path(self.control)
        self.program = program
        self.window = None
        self.last_screen = None
        env = dict(os.environ, ZAVLIN_CONSOLE_CONTROL=self.win_control,
                   WINEDEBUG=os.environ.get("WINEDEBUG", "-all"))
        self.env = env
        command = ["wine", "wineconsole", self.windows_path(launcher), self.win_control,
                   *(["--inherit"] if inherit else []), self.windows_path(program), *args]
        log("starting " + " ".join(command))
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    @staticmethod
    def windows_path(path):
        path = os.path.abspath(path)
        prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
        drive = os.path.join(prefix, "dosdevices", "z:")
        if os.path.islink(drive) and os.path.realpath(drive) == "/":
            return "Z:" + path.replace("/", "\\")
        return run(["winepath", "-w", path], timeout=60).strip().splitlines()[-1]

    def path(self, name):
        return os.path.join(self.control, name)

    def running(self):
        return self.process.poll() is None

    def find_window(self, timeout=60):
        title = "zavlin-console " + self.win_control

        def search():
            if not self.running():
                raise Failure("the console ended before its window appeared" + self.output())
            found = run(["xdotool", "search", "--name", title.replace("\\", "\\\\")],
                        timeout=20, check=False).split()
            return found[-1] if found else None

        self.window = wait_until(search, timeout, "the console window", interval=0.2)
        log(f"console window {self.window}")

    def focus(self):
        run(["xdotool", "windowfocus", "--sync", self.window], timeout=20)

    def activate(self):
        """Makes the console's window the desktop's foreground window again after another
        window had it: the X focus alone does not, a click on the window does. The program takes
        the click too, so it lands on blank cells, well inside the window and below the rows the
        programs put controls on (about cell 37, 12 to 16, whatever the font)."""
        self.focus()
        run(["xdotool", "mousemove", "--window", self.window, "300", "200", "click", "1"],
            timeout=20)
        self.expect(lambda s: s.foreground, "the console as the foreground window")

    def key(self, *names, delay_ms=100):
        self.focus()
        run(["xdotool", "key", "--delay", str(delay_ms), *names], timeout=60)

    def type(self, text, delay_ms=100):
        self.focus()
        run(["xdotool", "type", "--delay", str(delay_ms), text], timeout=60)

    def burst(self, *tokens, delay_ms=BURST_DELAY_MS):
        """Quick presses: X key names, and "text:HEX" for characters (UTF-8 in hex), in order."""
        self.focus()
        names, text = [], ""
        for token in tokens + ("",):
            if token.startswith("text:"):
                if names:
                    run(["xdotool", "key", "--delay", str(delay_ms), *names], timeout=60)
                    names = []
                text += bytes.fromhex(token[5:]).decode("utf-8")
                continue
            if text:
                run(["xdotool", "type", "--delay", str(delay_ms), text], timeout=60)
                text = ""
            if token:
                names.append(token)
        if names:
            run(["xdotool", "key", "--delay", str(delay_ms), *names], timeout=60)

    def cell_point(self, x, y, columns, rows):
        """The pixel at the middle of cell (x, y) of the console's window, which shows
        columns x rows cells."""
        shell = run(["xdotool", "getwindowgeometry", "--shell", self.window], timeout=20)
        geometry = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        return int((x + 0.5) * width / columns), int((y + 0.5) * height / rows)

    def mouse(self, x, y, columns, rows, *buttons):
        """Moves the pointer to cell (x, y) and clicks the X buttons (1 left, 2 middle, 3 right,
        4 wheel up, 5 wheel down) in order."""
        px, py = self.cell_point(x, y, columns, rows)
        self.focus()
        run(["xdotool", "mousemove", "--window", self.window, str(px), str(py)], timeout=20)
        for button in buttons:
            run(["xdotool", "click", button], timeout=20)

    def window_size(self, columns, rows, now_columns, now_rows):
        """Resizes the console's window to columns x rows cells; it shows now_columns x now_rows."""
        def geometry():
            shell = run(["xdotool", "getwindowgeometry", "--shell", self.window], timeout=20)
            values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
            return int(values["WIDTH"]), int(values["HEIGHT"])

        # The cell's size in pixels comes from the window's size now: a resize the console made
        # just before (by its own calls) may still be reaching the X window, so the geometry is
        # read until it holds still.
        seen = []

        def settled():
            seen.append(geometry())
            return len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3]
        wait_until(settled, 5, "the console window's size to settle", interval=0.1)
        width, height = seen[-1]
        run(["xdotool", "windowsize", "--sync", self.window,
             str(round(columns * width / now_columns)), str(round(rows * height / now_rows))],
            timeout=20)

    def dump(self, timeout=20):
        request = self.path("dump.request")
        screen = self.path("screen.txt")
        if os.path.exists(screen):
            os.remove(screen)
        with open(request, "w") as f:
            f.write("dump\n")
        wait_until(lambda: not os.path.exists(request) or not self.running(), timeout,
                   "a screen dump")
        if not os.path.exists(screen):
            raise Failure("no screen dump" + ("" if self.running() else ": the program ended"))
        with open(screen, encoding="utf-8") as f:
            self.last_screen = Screen(f.read())
        return self.last_screen

    def expect_steady(self, condition, what, frames=3, timeout=15):
        """Dumps the screen until condition(screen) holds on `frames` dumps in a row."""
        held = 0

        def check():
            nonlocal held
            if not self.running():
                raise Failure(f"the program ended while waiting for {what}")
            screen = self.dump()
            held = held + 1 if condition(screen) else 0
            return screen if held >= frames else None
        screen = wait_until(check, timeout, f"{what}, on {frames} screens in a row", interval=0.1)
        log(f"seen steady: {what}")
        return screen

    def expect(self, condition, what, timeout=15):
        """Dumps the screen until condition(screen) holds."""
        def check():
            if not self.running():
                raise Failure(f"the program ended while waiting for {what}")
            screen = self.dump()
            return screen if condition(screen) else None
        screen = wait_until(check, timeout, what, interval=0.1)
        log(f"seen: {what}")
        return screen

    def open_other_window(self):
        """Starts another program on the same wine desktop (see OtherWindow)."""
        return OtherWindow(self.env)

    def wait_exit(self, timeout):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s")
        code_file = self.path("exit-code")
        code = open(code_file).read().strip() if os.path.exists(code_file) else None
        return self.process.returncode, code

    def output(self):
        path = self.path("output.txt")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as f:
            return "\n--- program output ---\n" + f.read().replace("\r\n", "\n")

    def close(self):
        if self.running():
            # Only this session's programs: the launcher, then what it started.
            for image in (os.path.basename(self.program), "zavlin-console-launcher.exe"):
                run(["wine", "taskkill", "/F", "/IM", image], timeout=30, check=False,
                    env=self.env)
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=15)
        shutil.rmtree(self.control, ignore_errors=True)


class OtherWindow:
    """Another program's window on the same wine desktop: wine's notepad."""

    def __init__(self, env):
        self.process = subprocess.Popen(["wine", "notepad"], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def search():
            if self.process.poll() is not None:
                raise Failure("notepad ended before its window appeared")
            found = run(["xdotool", "search", "--onlyvisible", "--name", "Notepad"], timeout=20,
                        check=False).split()
            return found[-1] if found else None

        self.window = wait_until(search, 60, "notepad's window", interval=0.2)
        log(f"notepad window {self.window}")

    def focused(self):
        return run(["xdotool", "getwindowfocus"], timeout=20).strip() == self.window

    def key(self, *names):
        """Presses keys with notepad's window focused, before and after."""
        run(["xdotool", "windowfocus", "--sync", self.window], timeout=20)
        wait_until(self.focused, 10, "notepad's window to have the keyboard focus")
        run(["xdotool", "key", "--delay", str(BURST_DELAY_MS), *names], timeout=60)
        if not self.focused():
            raise Failure("notepad lost the keyboard focus while keys were pressed into it")
        log(f"pressed into notepad: {' '.join(names)}")

    def close(self):
        # Notepad asks whether to keep what was typed: it is ended by its process id instead.
        pid = run(["xdotool", "getwindowpid", self.window], timeout=20, check=False).strip()
        if pid.isdigit():
            try:
                os.kill(int(pid), signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=15)


def configure_console():
    """wineconsole takes its size from the registry; every session gets COLUMNS x ROWS."""
    size = f"0x{ROWS:04x}{COLUMNS:04x}"
    for value in ("WindowSize", "ScreenBufferSize"):
        run(["wine", "reg", "add", "HKCU\\Console", "/v", value, "/t", "REG_DWORD", "/d", size,
             "/f"], timeout=120)


def bind_extra_keys():
    """Binds EXTRA_KEYSYMS to the key codes of the numeric keypad, which the tests never press.
    (Wine passes over presses of key codes it found no scan code for: the spare key codes high up
    the display's map have none.)"""
    table = run(["xmodmap", "-pke"], timeout=20)
    if all(lower in table.split() for lower, _ in EXTRA_KEYSYMS):
        return  # bound by an earlier session on this display
    keypad = [int(line.split()[1]) for line in table.splitlines()
              if line.split()[3:4] and line.split()[3].startswith("KP_")]
    if len(keypad) < len(EXTRA_KEYSYMS):
        raise Failure(f"only {len(keypad)} keypad key codes for {len(EXTRA_KEYSYMS)} characters")
    expressions = []
    for code, (lower, upper) in zip(sorted(keypad), EXTRA_KEYSYMS):
        expressions += ["-e", f"keycode {code} = {lower} {upper}"]
    run(["xmodmap", *expressions], timeout=20)
    # An X server that resets when its last client leaves forgets the binding at once.
    bound = set(run(["xmodmap", "-pke"], timeout=20).split())
    lost = [lower for lower, _ in EXTRA_KEYSYMS if lower not in bound]
    if lost:
        raise Failure(f"the display's keyboard map lost {', '.join(lost)}; start Xvfb -noreset")


def serve_keys(session, deadline):
    """Presses the keys the backend tests ask for, until the tests end."""
    request = session.path("keys.request")
    while session.running():
        if time.monotonic() > deadline:
            raise Failure("the backend tests did not finish in time")
        if os.path.exists(request):
            with open(request, encoding="utf-8") as f:
                verb, _, what = f.read().strip().partition(" ")
            log(f"{verb} {what}")
            if verb == "key":
                session.key(*what.split())
            elif verb == "burst":
                session.burst(*what.split())
            elif verb == "type":
                session.type(what)
            elif verb == "windowsize":
                session.window_size(*(int(v) for v in what.split()))
            elif verb == "mouse":
                x, y, columns, rows, *buttons = what.split()
                session.mouse(int(x), int(y), int(columns), int(rows), *buttons)
            else:
                raise Failure(f"unknown request {verb!r}")
            os.remove(request)
        time.sleep(0.02)


@contextlib.contextmanager
def running(launcher, program, args=(), hold=False, inherit=False):
    """A session of PROGRAM with its console window found. With `hold` the launcher keeps the
    console after the program, for the screen it left, until the session's "hold" file is
    removed; with `inherit` the program has the console's standard handles. On a Failure the
    last screen dumped and the program's output are printed."""
    session = Session(launcher, program, args, inherit)
    if hold:
        open(session.path("hold"), "w").close()
    try:
        session.find_window()
        yield session
    except Failure:
        if session.last_screen:
            print("last screen:\n" + str(session.last_screen), flush=True)
        print(session.output(), flush=True)
        raise
    finally:
        session.close()


def exit_code(session, what):
    """The program's exit code, once the launcher has written it."""
    wait_until(lambda: os.path.exists(session.path("exit-code")), 20, what)
    return open(session.path("exit-code")).read().strip()


def backend(launcher, tests, *args):
    with running(launcher, tests, ["--gtest_color=no", *args]) as session:
        serve_keys(session, time.monotonic() + 400)
        status, code = session.wait_exit(30)
        print(session.output(), flush=True)
        log(f"tests ended: launcher {status}, exit code {code}")
        return 0 if status == 0 and code == "0" else 1


def demo(launcher, program):
    from demo_scenario import run_scenario
    with running(launcher, program) as session:
        run_scenario(session)
        status, code = session.wait_exit(30)
        log(f"demo ended: launcher {status}, exit code {code}")
        if code != "0" or status != 0:
            raise Failure(f"exit code {code}, expected 0")
        return 0


def script(launcher, program, script_path):
    from script_session import run_script
    with running(launcher, program) as session:
        run_script(session, script_path, COLUMNS, ROWS)
        session.key("ctrl+c")  # each of the programs ends at once on it
        status, code = session.wait_exit(30)
        log(f"{os.path.basename(script_path)}: every stop shown; launcher {status}, exit code {code}")
        return 0


def replay(launcher, program, recording):
    from script_session import run_recording
    with running(launcher, program) as session:
        stops = run_recording(session, recording, COLUMNS, ROWS)
        session.key("ctrl+c")
        status, code = session.wait_exit(30)
        log(f"{os.path.basename(recording)}: {stops} stops shown; launcher {status}, "
            f"exit code {code}")
        return 0


def progress(launcher, program):
    """examples/progress: a worker thread's posts reach the screen, Cancel stops it, Close ends."""
    import re
    from demo_scenario import shows
    with running(launcher, program) as session:
        session.expect(shows("Counting the primes"), "the progress window")

        def moved(s):
            return any(re.search(r"\b[1-9][0-9]? %", row) for row in s.rows)
        moved.what = "a share above 0 % posted by the worker"
        session.expect(moved, "the worker's progress on the screen")
        session.activate()
        session.key("Return")  # Cancel
        session.expect(shows("Cancelled after"), "the worker stopped by Cancel")
        session.expect(shows("Close"), "the button now closes")
        session.key("Return")  # Close
        status, code = session.wait_exit(30)
        log(f"progress ended: launcher {status}, exit code {code}")
        if code != "0" or status != 0:
            raise Failure(f"exit code {code}, expected 0")
        if "cancelled" not in session.output():
            raise Failure("the program did not say it was cancelled")
        return 0


def notes(launcher, program):
    """examples/notes: three lines typed, the middle one selected with Shift+Down, cut, pasted at
    the end, both steps undone, the text saved with Ctrl+S and the program quit from its menu."""
    from demo_scenario import shows
    folder = tempfile.mkdtemp(prefix="zavlin-notes-")
    file = os.path.join(folder, "notes.txt")

    def rows_are(*want):
        def check(s):
            got = [row.strip("\u2502 ") for row in s.rows[1:1 + len(want)]]
            return got == list(want)
        check.what = "the editor's rows " + " / ".join(want)
        return check

    with running(launcher, program, (Session.windows_path(file),)) as session:
        session.expect(shows("Ln 1, Col 1"), "the editor")
        session.activate()
        session.type("one")
        session.key("Return")
        session.type("two")
        session.key("Return")
        session.type("three")
        session.expect(shows("Ln 3, Col 6"), "three lines typed")
        session.key("Up", "Home", "shift+Down", "ctrl+x")
        session.expect(rows_are("one", "three", ""), "the middle line cut")
        session.key("ctrl+End", "Return", "ctrl+v")
        session.expect(rows_are("one", "three", "two"), "pasted at the end")
        session.key("ctrl+z", "ctrl+z")
        session.expect(rows_are("one", "three", ""), "the paste and the line break undone")
        session.key("ctrl+s")
        session.expect(lambda s: s.contains("notes.txt") and not s.contains("notes.txt *"),
                       "saved")
        session.key("F10", "Return", "Up", "Return")  # File > Quit
        status, code = session.wait_exit(30)
        log(f"notes ended: launcher {status}, exit code {code}")
        if code != "0" or status != 0:
            raise Failure(f"exit code {code}, expected 0")
    saved = open(file, "rb").read()
    shutil.rmtree(folder, ignore_errors=True)
    if saved != b"one\nthree":
        raise Failure(f"the file holds {saved!r}, expected one and three")
    return 0


def notes_open(launcher, program):
    """examples/notes: File > Open shows the file dialog on the file's folder; Enter opens a
    folder with a Czech name, then a file in it, which the editor shows."""
    from demo_scenario import shows
    folder = tempfile.mkdtemp(prefix="zavlin-notes-open-")
    os.mkdir(os.path.join(folder, "Zápisky"))
    with open(os.path.join(folder, "Zápisky", "úkol.txt"), "wb") as out:
        out.write("koupit chléb\n".encode())
    with open(os.path.join(folder, "žluťoučký kůň.txt"), "wb") as out:
        out.write("kůň\n".encode())
    new = os.path.join(folder, "new.txt")
    with running(launcher, program, (Session.windows_path(new),)) as session:
        session.expect(shows("Ln 1, Col 1"), "the editor")
        session.activate()
        session.key("F10", "Return", "Down", "Return")  # File > Open
        session.expect(shows("žluťoučký kůň.txt"), "the dialog listing the folder")
        session.expect(shows("Zápisky\\"), "the folder, marked as one")
        session.key("Down", "Return")
        session.expect(shows("úkol.txt"), "the folder opened")
        session.key("Down", "Return")
        session.expect(shows("koupit chléb"), "the file in the editor")
        session.expect(lambda s: s.contains("úkol.txt") and not s.contains("Cancel"),
                       "the dialog closed, the file's name in the status line")
        # File > Quit: the menu opens at Open, the entry used last.
        session.key("F10", "Return", "Down", "Down", "Return")
        status, code = session.wait_exit(30)
        log(f"notes ended: launcher {status}, exit code {code}")
        if code != "0" or status != 0:
            raise Failure(f"exit code {code}, expected 0")
    shutil.rmtree(folder, ignore_errors=True)
    return 0


def measure(launcher, program, *args):
    """A program that drives itself (bench/win32): run to its end, its output printed."""
    session = Session(launcher, program, args)
    try:
        session.find_window()
        status, code = session.wait_exit(900)
        print(session.output(), flush=True)
        log(f"ended: launcher {status}, exit code {code}")
        if status != 0 or code != "0":
            raise Failure(f"exit code {code}, expected 0")
        return 0
    finally:
        session.close()


# The console's input modes (wincon.h).
ENABLE_PROCESSED_INPUT, ENABLE_LINE_INPUT, ENABLE_ECHO_INPUT = 0x1, 0x2, 0x4
ENABLE_WINDOW_INPUT, ENABLE_MOUSE_INPUT, ENABLE_QUICK_EDIT_MODE = 0x8, 0x10, 0x40
ENABLE_EXTENDED_FLAGS, ENABLE_VIRTUAL_TERMINAL_INPUT = 0x80, 0x200


def toolkit_modes(processed):
    """The input modes the toolkit sets while it has the console."""
    def check(s):
        wanted = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS
        unwanted = (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE |
                    ENABLE_VIRTUAL_TERMINAL_INPUT)
        if processed:
            wanted |= ENABLE_PROCESSED_INPUT
        else:
            unwanted |= ENABLE_PROCESSED_INPUT
        return (s.input_mode is not None and s.input_mode & wanted == wanted and
                s.input_mode & unwanted == 0)
    check.what = f"the toolkit's input modes ({'with' if processed else 'without'} processed input)"
    return check


def given_back(session, name):
    """After the program ended (the launcher holding the console): the console's own screen
    with its cursor shown, and its modes as they were before the program started."""
    screen = session.dump()
    if screen.contains("Soubor") or screen.contains("Ctrl+C:"):
        raise Failure(f"{name}: the console still shows the ended program's screen buffer")
    if not screen.cursor_visible:
        raise Failure(f"{name}: the console's cursor is left hidden")
    before = open(session.path("modes-before")).read().strip()
    after = open(session.path("modes-after")).read().strip()
    if before != after:
        raise Failure(f"{name}: the console's modes were {before} before and {after} after")
    log(f"{name}: the console given back, modes {after} as before")


def console(launcher, program):
    """The demonstration in wine's console with its standard output a file: the toolkit's modes
    while it runs, Shift+Tab, the console window shrunk and grown back with the frame following,
    the menu's Konec, and the console given back with its modes."""
    from demo_scenario import all_of, colour_at, text_at, shows, FOCUS, FILE_FOCUSED
    from demo_scenario import main_window_frame
    with running(launcher, program, hold=True) as session:
        session.expect(all_of(shows("Zadejte text:"), FILE_FOCUSED), "the demo's main window")
        session.expect(toolkit_modes(processed=True), "the toolkit's modes while it runs")
        session.activate()
        session.key("shift+Tab")
        session.expect(all_of(colour_at(3, 7, 20, FOCUS), colour_at(0, 0, 8, 0x8F)),
                       "Shift+Tab from the bar: the edit box, backwards past the label")
        session.key("shift+Tab")
        session.expect(colour_at(3, 3, 12, FOCUS), "Shift+Tab again: the check box")
        session.key("Tab", "Tab")
        session.expect(FILE_FOCUSED, "Tab, Tab: the bar again")

        def frame(columns, rows):
            check = all_of(text_at(0, rows - 1, "╚" + "═" * (columns - 2) + "╝"),
                           text_at(columns - 1, 1, "║"), text_at(0, 0, " Soubor "))
            inner = check

            def sized(s):
                return s.window[2] - s.window[0] + 1 == columns and inner(s)
            sized.what = f"the frame at {columns} x {rows}"
            return sized
        session.window_size(100, 25, COLUMNS, ROWS)
        session.expect(frame(100, 25), "the frame follows the console shrunk to 100 x 25")
        session.window_size(COLUMNS, ROWS, 100, 25)
        session.expect(all_of(frame(COLUMNS, ROWS), main_window_frame()),
                       "the frame follows the console grown back")
        session.key("Return")
        session.expect(text_at(0, 2, "║ Konec"), "Soubor's menu")
        session.key("Return")
        session.expect(shows("Opravdu chcete ukončit aplikaci?"), "the quit question")
        session.key("Return")
        code = exit_code(session, "the demo to end")
        if code != "0":
            raise Failure(f"exit code {code}, expected 0")
        given_back(session, "the demo")
        os.remove(session.path("hold"))
        session.wait_exit(30)
        return 0


def handler(launcher, program):
    """A program with an onInterrupt handler: Ctrl+C pressed twice is two calls of it, the
    program goes on; Enter on its button ends it with 0 and the console given back."""
    from demo_scenario import shows
    with running(launcher, program, hold=True) as session:
        session.expect(shows("Ctrl+C: 0"), "the program's window")
        session.expect(toolkit_modes(processed=False),
                       "the toolkit's modes, Ctrl+C as input for the handler")
        session.activate()
        session.key("ctrl+c")
        session.expect(shows("Ctrl+C: 1"), "the first Ctrl+C in the handler")
        session.key("ctrl+c")
        session.expect(shows("Ctrl+C: 2"), "the second Ctrl+C in the handler")
        session.key("Return")
        code = exit_code(session, "the program to end")
        if code != "0":
            raise Failure(f"exit code {code}, expected 0")
        given_back(session, "the program")
        if "interrupts 2" not in session.output():
            raise Failure("the program did not print what its handler counted")
        os.remove(session.path("hold"))
        session.wait_exit(30)
        return 0


# The exit code of a console program ended by Ctrl+C or Ctrl+Break (STATUS_CONTROL_C_EXIT).
CONTROL_C_EXIT = 0xC000013A


def interrupt(launcher, program, key):
    from demo_scenario import shows
    with running(launcher, program, hold=True) as session:
        session.expect(shows("Zadejte text:"), "the demo's main window")
        session.activate()
        session.key(key)
        code = exit_code(session, f"the demo to end on {key}")
        if code != str(CONTROL_C_EXIT):
            raise Failure(f"exit code {code}, expected {CONTROL_C_EXIT} as without the toolkit")
        screen = session.dump()
        log(f"after {key}: window {screen.window}, cursor visible {screen.cursor_visible}")
        if screen.contains("Zadejte text:") or screen.contains("Soubor"):
            raise Failure("the console still shows the ended program's screen buffer")
        if not screen.cursor_visible:
            raise Failure("the console's cursor is left hidden")
        before = open(session.path("modes-before")).read().strip()
        after = open(session.path("modes-after")).read().strip()
        if before != after:
            raise Failure(f"the console's modes were {before} before and {after} after")
        os.remove(session.path("hold"))
        status, _ = session.wait_exit(30)
        log(f"{key} ended the demo: exit code {code}, the console given back")
        return 0


# How each way out of exit_program.cpp ends the program: its exit code (abort's 3 for the
# exception nobody catches).
WAY_OUT_CODES = {"close": "0", "exit": "3", "throw": "3", "exit-process": "4", "lend": "0",
                 "ctrl+c": str(CONTROL_C_EXIT)}


def wayout(launcher, program, way):
    """The program started with the console's own standard handles, as from a shell: while it
    runs the console shows its window; when it has left by `way` (and while it lends the
    console) the console shows its own buffer again, with the cursor and the modes it had."""
    from demo_scenario import shows
    if way not in WAY_OUT_CODES:
        raise Failure(f"no way out {way!r}")
    with running(launcher, program, (way,), hold=True, inherit=True) as session:
        session.expect(shows("Way out: " + way), "the program's window")
        session.activate()
        session.key("ctrl+c" if way == "ctrl+c" else "Return")
        if way == "lend":
            def lent(s):
                return s.contains("lent to another program") and not s.contains("Way out:")
            lent.what = "the console's own buffer while lent"
            screen = session.expect(lent, "the console lent, its own buffer shown")
            if not screen.cursor_visible:
                raise Failure("the console's cursor is hidden while lent")
            open(session.path("lend.done"), "w").close()
        code = exit_code(session, f"the program to leave by {way}")
        if code != WAY_OUT_CODES[way]:
            raise Failure(f"exit code {code}, expected {WAY_OUT_CODES[way]}")
        screen = session.dump()
        if screen.contains("Way out:"):
            raise Failure(f"{way}: the console still shows the ended program's screen buffer")
        if not screen.cursor_visible:
            raise Failure(f"{way}: the console's cursor is left hidden")
        before = open(session.path("modes-before")).read().strip()
        after = open(session.path("modes-after")).read().strip()
        if before != after:
            raise Failure(f"{way}: the console's modes were {before} before and {after} after")
        log(f"{way}: exit code {code}, the console given back, modes {after} as before")
        os.remove(session.path("hold"))
        session.wait_exit(30)
        return 0


def main(argv):
    modes = ("backend", "demo", "script", "replay", "progress", "notes", "notes-open", "interrupt",
             "measure", "console", "handler", "wayout")
    arguments = {"demo": 4, "script": 5, "replay": 5, "progress": 4, "notes": 4, "notes-open": 4,
                 "interrupt": 5, "console": 4, "handler": 4, "wayout": 5}
    if len(argv) < 4 or argv[1] not in modes or (argv[1] in arguments and
                                                  len(argv) != arguments[argv[1]]):
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in ("wine", "wineconsole", "xdotool", "xmodmap")
               if not shutil.which(tool)]
    if not os.environ.get("DISPLAY") or missing:
        why = f"missing {', '.join(missing)}" if missing else "DISPLAY is not set"
        if os.environ.get("ZAVLIN_WINE_CONSOLE_REQUIRED") == "1":
            print(f"wine console session needed but {why}", file=sys.stderr)
            return 1
        print(f"skipped: {why} (scripts/test-windows.sh provides an X display)")
        return SKIP
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    try:
        configure_console()
        bind_extra_keys()
        modes = {"backend": backend, "demo": demo, "script": script, "replay": replay,
                 "progress": progress,
                 "notes": notes, "notes-open": notes_open, "interrupt": interrupt, "measure": measure, "console": console,
                 "handler": handler, "wayout": wayout}
        return modes[argv[1]](*argv[2:])
    except (Failure, subprocess.TimeoutExpired) as error:
        print(f"FAILED: {error}", file=sys.stderr, flush=True)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
