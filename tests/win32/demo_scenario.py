"""The demonstration program end to end in wine's console, driven by real key events.

Each step presses keys (or types text) and then waits until the screen, dumped from the console,
shows what a user would see next; no step waits for a fixed time. The console is
wine_console.COLUMNS x ROWS (120 x 30).
"""

FOCUS, NORMAL = 0xEC, 0x8F  # focused and plain controls
MAIN, SECOND = 0x0E, 0x9F  # window colours: yellow on black, white on blue


def text_at(x, y, text):
    def check(s):
        return s.rows[y][x:x + len(text)] == text
    check.what = f"{text!r} at ({x}, {y})"
    return check


def colour_at(x, y, count, attribute):
    def check(s):
        return s.attributes[y][x:x + count] == [attribute] * count
    check.what = f"colour {attribute:02x} on {count} cells from ({x}, {y})"
    return check


def cursor(x=None, y=None, visible=True):
    def check(s):
        if not visible:
            return not s.cursor_visible
        return s.cursor_visible and s.cursor == (x, y)
    check.what = f"cursor shown at ({x}, {y})" if visible else "cursor hidden"
    return check


def shows(text):
    def check(s):
        return s.contains(text)
    check.what = f"{text!r} on the screen"
    return check


def lacks(text):
    def check(s):
        return not s.contains(text)
    check.what = f"no {text!r} on the screen"
    return check


def buttons(*labels, focused):
    """The labels on one row, left to right, the `focused` one in the focus colour."""
    def check(s):
        for y, row in enumerate(s.rows):
            positions = [row.find(label) for label in labels]
            if -1 not in positions and positions == sorted(positions):
                x = positions[labels.index(focused)]
                return s.attributes[y][x:x + len(focused)] == [FOCUS] * len(focused)
        return False
    check.what = f"buttons {labels} with {focused!r} focused"
    return check


def all_of(*checks):
    def check(s):
        return all(c(s) for c in checks)
    check.what = " and ".join(c.what for c in checks)
    check.parts = checks
    return check


def unmet(check, screen):
    """The parts of check that screen does not satisfy, for the failure message."""
    parts = getattr(check, "parts", (check,))
    return [p.what for p in parts if not p(screen)]


def main_window_frame():
    return all_of(text_at(0, 1, "║"), text_at(119, 1, "║"), text_at(0, 29, "╚" + "═" * 118 + "╝"))


MAIN_BAR = text_at(0, 0, " Soubor  Zobrazit  Možnosti ")
# The three entries of the main bar: " Soubor " 0-7, " Zobrazit " 8-17, " Možnosti " 18-27.
FILE_FOCUSED = all_of(colour_at(0, 0, 8, FOCUS), colour_at(8, 0, 20, NORMAL))
VIEW_FOCUSED = all_of(colour_at(0, 0, 8, NORMAL), colour_at(8, 0, 10, FOCUS))

# The second window: 12 rows, 65 columns at (5, 5); its bar on its top row.
SECOND_WINDOW = all_of(text_at(5, 5, " Možnosti "), text_at(5, 6, "║"), text_at(69, 6, "║"),
                       text_at(5, 16, "╚" + "═" * 63 + "╝"), text_at(6, 8, "Zadejte text:"),
                       text_at(9, 12, "Zobrazit dialog"), colour_at(6, 10, 63, SECOND))
SECOND_BAR_FOCUSED = colour_at(5, 5, 10, FOCUS)

# The main bar's "Možnosti" menu: "Nabídka 1..3" on rows 2-4, 13 cells from column 1.
def offer_selected(n):
    return all_of(text_at(0, 1 + n, f"║ Nabídka {n}"),
                  *[colour_at(1, 1 + i, 13, FOCUS if i == n else NORMAL) for i in (1, 2, 3)])


def run_scenario(session):
    def step(what, keys=(), typed=None, burst=(), then=None, steady=False):
        if keys:
            session.key(*keys)
        if typed is not None:
            session.type(typed)
        if burst:
            session.burst(*burst)
        try:
            if steady:
                session.expect_steady(then, what)
            else:
                session.expect(then, what)
        except Exception:
            if session.last_screen is not None:
                print(f"{what}: not seen: " + "; ".join(unmet(then, session.last_screen)),
                      flush=True)
            raise

    def text(characters):
        """A burst token that types `characters`."""
        return "text:" + characters.encode("utf-8").hex()

    step("start screen", then=all_of(MAIN_BAR, main_window_frame(), text_at(3, 3, "[ ] CheckBox"),
                                     text_at(3, 5, "Zadejte text:"), colour_at(1, 1, 1, MAIN),
                                     FILE_FOCUSED, cursor(visible=False)))

    # Enter and Down typed into another window of the same desktop are not the demo's: had it
    # seen them, the menu of "Soubor" would be open and would take the Right that follows.
    notepad = session.open_other_window()
    try:
        session.expect(lambda s: not s.foreground, "another window as the foreground window")
        notepad.key("Return", "Down")
    finally:
        notepad.close()
    session.activate()
    step("Right, the first key the demo sees, moves to Zobrazit", ["Right"],
         then=all_of(VIEW_FOCUSED, main_window_frame(), text_at(3, 3, "[ ] CheckBox")),
         steady=True)

    # Two quick presses are two presses.
    step("Right to Možnosti", ["Right"], then=colour_at(18, 0, 10, FOCUS))
    step("Enter opens its menu", ["Return"], then=offer_selected(1))
    step("a quick Down, Down selects Nabídka 3", burst=["Down", "Down"], then=offer_selected(3),
         steady=True)
    step("Escape closes the menu", ["Escape"],
         then=all_of(main_window_frame(), colour_at(18, 0, 10, FOCUS)))
    step("Left, Left back to Soubor", burst=["Left", "Left"], then=FILE_FOCUSED, steady=True)

    # The check box and the edit box of the main window.
    step("Tab to the check box", ["Tab"],
         then=all_of(colour_at(3, 3, 12, FOCUS), colour_at(0, 0, 8, NORMAL)))
    step("Space ticks it", ["space"], then=text_at(3, 3, "[X] CheckBox"))
    step("Tab to the edit box", ["Tab"],
         then=all_of(colour_at(3, 7, 20, FOCUS), colour_at(3, 3, 12, NORMAL)))
    step("hello typed straight after the Enter that opens the edit lands in the box",
         burst=["Return", "h", "e", "l", "l", "o"],
         then=all_of(text_at(3, 7, "hello" + " " * 15), cursor(8, 7)))
    step("typing", burst=[text(" ěšč")],
         then=all_of(text_at(3, 7, "hello ěšč" + " " * 11), cursor(12, 7)))
    step("Enter closes the edit", ["Return"],
         then=all_of(cursor(visible=False), text_at(3, 7, "hello ěšč ")))

    # "Zobrazit" -> "Okno v okně".
    step("Tab passes the label and wraps to the menu bar", ["Tab"],
         then=all_of(FILE_FOCUSED, colour_at(3, 7, 20, NORMAL)))
    step("Right to Zobrazit", ["Right"], then=VIEW_FOCUSED)
    step("Enter opens its menu", ["Return"],
         then=all_of(text_at(0, 1, "╔═"), text_at(0, 2, "║ Okno v okně")))
    step("Enter on Okno v okně opens the second window", ["Return"],
         then=all_of(SECOND_WINDOW, SECOND_BAR_FOCUSED, text_at(0, 2, "║ "),
                     text_at(3, 3, "[X] CheckBox")))

    # The second window's edit box and its dialog.
    step("Tab to its edit box", ["Tab"], then=colour_at(23, 8, 20, FOCUS))
    step("Enter opens the edit", ["Return"], then=cursor(23, 8))
    step("typing", typed="Okno ů", then=all_of(text_at(23, 8, "Okno ů" + " " * 14),
                                                cursor(29, 8)))
    step("Enter closes the edit", ["Return"],
         then=all_of(cursor(visible=False), text_at(23, 8, "Okno ů ")))
    step("Tab to the button", ["Tab"],
         then=all_of(colour_at(8, 12, 17, FOCUS), colour_at(23, 8, 20, NORMAL)))
    step("Enter on Zobrazit dialog shows the dialog", ["Return"],
         then=all_of(shows("Zobrazení dialogu"), shows("Toto je testovací zobrazení dialogu."),
                     buttons("Yes", "No", "Cancel", focused="Yes")))
    step("Enter on Yes closes the dialog", ["Return"],
         then=all_of(lacks("Zobrazení dialogu"), SECOND_WINDOW, colour_at(8, 12, 17, FOCUS),
                     text_at(23, 8, "Okno ů ")))

    # "Možnosti" -> "Zavřít okno".
    step("Tab wraps to the second window's bar", ["Tab"], then=SECOND_BAR_FOCUSED)
    step("Enter opens its menu", ["Return"], then=text_at(5, 7, "║ Zavřít okno"))
    step("Enter on Zavřít okno closes the second window", ["Return"],
         then=all_of(lacks("Zobrazit dialog"), lacks("Zavřít okno"), MAIN_BAR, VIEW_FOCUSED,
                     text_at(3, 7, "hello ěšč "), text_at(3, 5, "Zadejte text:"),
                     main_window_frame()))

    # "Soubor" -> "Konec": first No, then Yes.
    step("Left to Soubor", ["Left"], then=FILE_FOCUSED)
    step("Enter opens its menu", ["Return"], then=text_at(0, 2, "║ Konec"))
    quit_box = all_of(shows("Ukončení aplikace"), shows("Opravdu chcete ukončit aplikaci?"))
    step("Enter on Konec asks", ["Return"], then=all_of(quit_box, buttons("Yes", "No", focused="Yes")))
    step("Tab to No", ["Tab"], then=buttons("Yes", "No", focused="No"))
    step("Enter on No keeps the program", ["Return"],
         then=all_of(lacks("Ukončení aplikace"), MAIN_BAR, FILE_FOCUSED, main_window_frame()))
    step("Enter opens the menu again", ["Return"], then=text_at(0, 2, "║ Konec"))
    step("Enter on Konec asks again", ["Return"],
         then=all_of(quit_box, buttons("Yes", "No", focused="Yes")))
    session.key("Return")  # Yes: the program ends
