"""pyte as the tests use it: an independent terminal emulator, made strict.

pyte_property_test.py feeds it the terminal backend's output; tests/e2e/pyte_screen.py feeds it
the demonstration program's and writes its screen back out.
"""
import unicodedata

import pyte
from wcwidth import wcwidth

NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]


class Screen(pyte.Screen):
    """pyte, with three changes. It folds the bright colours (90-97, 100-107) into the normal
    ones plus one bold flag shared by both: they are kept apart here. Its erase of the whole
    display only recolours cells that were ever written (its buffer is sparse): here it erases
    every cell in the current colours, as terminals do. And what a full-screen program must
    never cause is recorded as an error.

    With `styles`, bold (1, 22), reverse video (7, 27) and the default colours (39, 49) are
    understood too, as an eight-colour or monochrome terminal's program sends them; without,
    they are errors.

    Without `wide`, any character not one column wide is an error. With it, a wide character is
    drawn when both its columns fit on the row, and a combining mark when it follows a character
    on the row; anything else of another width is an error still."""

    def __init__(self, columns, lines, styles=False, wide=False):
        super().__init__(columns, lines)
        self.errors = []
        self.last_drawn = ""
        self.styles = styles
        self.wide = wide

    def select_graphic_rendition(self, *attrs, **kwargs):
        for a in attrs or (0,):
            attrs_now = self.cursor.attrs
            if a == 0:
                self.cursor.attrs = self.default_char
            elif 30 <= a <= 37:
                self.cursor.attrs = attrs_now._replace(fg=NAMES[a - 30])
            elif 90 <= a <= 97:
                self.cursor.attrs = attrs_now._replace(fg="bright" + NAMES[a - 90])
            elif 40 <= a <= 47:
                self.cursor.attrs = attrs_now._replace(bg=NAMES[a - 40])
            elif 100 <= a <= 107:
                self.cursor.attrs = attrs_now._replace(bg="bright" + NAMES[a - 100])
            elif self.styles and a in (1, 22):
                self.cursor.attrs = attrs_now._replace(bold=a == 1)
            elif self.styles and a in (7, 27):
                self.cursor.attrs = attrs_now._replace(reverse=a == 7)
            elif self.styles and a == 39:
                self.cursor.attrs = attrs_now._replace(fg="default")
            elif self.styles and a == 49:
                self.cursor.attrs = attrs_now._replace(bg="default")
            else:
                self.errors.append("SGR %d" % a)

    def erase_in_display(self, how=0, *args, **kwargs):
        # 2: the whole display; 0: from the cursor on (after a home, as `clear` is on the
        # console, the whole display too).
        if how not in (0, 2):
            self.errors.append("erase in display %d" % how)
        start = (0, 0) if how == 2 else (self.cursor.y, self.cursor.x)
        for y in range(self.lines):
            line = self.buffer[y]
            for x in range(self.columns):
                if (y, x) >= start:
                    line[x] = self.cursor.attrs

    def index(self):
        if self.cursor.y == self.lines - 1:
            self.errors.append("line feed on the bottom row scrolled the screen")
        super().index()

    def draw(self, data):
        x = self.cursor.x
        for char in data:
            width = wcwidth(char)
            if self.wide and width == 2 and x + 2 <= self.columns:
                pass
            elif self.wide and width == 0 and unicodedata.combining(char) and x > 0:
                pass
            elif width != 1:
                self.errors.append("drew U+%04X, not one column wide" % ord(char))
            x += max(width, 0)
            if self.cursor.x >= self.columns and (pyte.modes.DECAWM in self.mode):
                self.errors.append("wrapped on row %d" % self.cursor.y)
        super().draw(data)
        if data:
            self.last_drawn = data[-1]

    def repeat_last(self, count=1, *args, **kwargs):
        if self.last_drawn:
            self.draw(self.last_drawn * max(count, 1))

    def keypad_mode(self, *args):
        pass

    def bell(self, *args):
        self.errors.append("bell")

    def debug(self, *args, **kwargs):
        if args[:1] in ((22,), (23,)):
            return  # saving and restoring the window title, which xterm's smcup and rmcup carry
        self.errors.append("unknown sequence %r" % (args,))


class Stream(pyte.ByteStream):
    """pyte's parser, which leaves out REP (CSI n b, repeat the last character): terminals that
    declare `rep` have it."""

    csi = dict(pyte.ByteStream.csi, b="repeat_last")
    # DECKPAM and DECKPNM (ESC = and ESC >): what the keypad sends, nothing that is drawn.
    escape = dict(pyte.ByteStream.escape, **{"=": "keypad_mode", ">": "keypad_mode"})
    events = pyte.ByteStream.events | {"repeat_last", "keypad_mode"}
