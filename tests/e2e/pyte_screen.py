#!/usr/bin/python3
"""A program's terminal output fed to pyte, and pyte's screen written back out, for the
end-to-end tests (pyte_screen.cpp talks to it).

Usage: pyte_screen.py <columns> <rows> [utf8|bytes]

With "bytes" the terminal takes one byte a character, as one set up for a locale that is not
UTF-8 does, and honours the character set designations (the VT100 line drawing).

Commands on standard input:
  feed <n>\\n followed by n bytes   the program's output, as the terminal received it
  resize <columns> <rows>\\n       a new size, as pyte resizes: rows cut off at the top or added
                                  at the bottom, columns cut off or added at the right
  dump\\n                          answered with one line a row (the cells' text, an SGR
                                  sequence before each change of colours or style, a wide
                                  character once for its two columns), then "errors <k>" and
                                  k lines, then "end"
  cursor\\n                        answered with "<column> <row> <shown: 1 or 0>"
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "terminal"))
try:
    from pyte_terminal import NAMES, Screen, Stream
    from wcwidth import wcwidth
except ImportError:
    sys.exit("python3-pyte is missing: run scripts/install-deps.sh")


def code(colour, base):
    """The SGR code of a pyte colour name: base + 0-7, base + 60 + 0-7 when bright, or the
    default colour's."""
    if colour == "default":
        return base + 9
    bright = colour.startswith("bright")
    name = colour[len("bright"):] if bright else colour
    return base + (60 if bright else 0) + NAMES.index(name)


def row_text(screen, y):
    out, last = [], None
    line = screen.buffer[y]
    for x in range(screen.columns):
        cell = line[x]
        if x > 0 and cell.data == "" and wcwidth(line[x - 1].data[:1] or " ") == 2:
            continue  # the right half of a wide character
        style = (cell.fg, cell.bg, cell.bold, cell.reverse)
        if style != last:
            codes = ["0", str(code(cell.fg, 30)), str(code(cell.bg, 40))]
            if cell.bold:
                codes.append("1")
            if cell.reverse:
                codes.append("7")
            out.append("\x1b[" + ";".join(codes) + "m")
            last = style
        out.append(cell.data or " ")
    return "".join(out)


def main():
    columns, rows = int(sys.argv[1]), int(sys.argv[2])
    screen = Screen(columns, rows, styles=True, wide=True)
    stream = Stream(screen)
    if sys.argv[3:4] == ["bytes"]:
        stream.select_other_charset("@")
    source, sink = sys.stdin.buffer, sys.stdout.buffer
    for command in iter(source.readline, b""):
        words = command.split()
        if words[:1] == [b"feed"]:
            stream.feed(source.read(int(words[1])))
        elif words[:1] == [b"resize"] and len(words) == 3:
            screen.resize(int(words[2]), int(words[1]))
        elif words == [b"dump"]:
            lines = [row_text(screen, y) for y in range(screen.lines)]
            lines.append("errors %d" % len(screen.errors))
            lines += [e.replace("\n", " ") for e in screen.errors]
            lines.append("end")
            sink.write(("\n".join(lines) + "\n").encode("utf-8", "replace"))
            sink.flush()
        elif words == [b"cursor"]:
            shown = 0 if screen.cursor.hidden else 1
            sink.write(b"%d %d %d\n" % (screen.cursor.x, screen.cursor.y, shown))
            sink.flush()
        else:
            sys.exit("unknown command %r" % command)


if __name__ == "__main__":
    main()
