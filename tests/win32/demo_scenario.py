"""The demonstration program end to end in wine's console, driven by real key events.

Each step presses keys (or types text) and then waits until the screen, dumped from the console,
shows what a user would see next. The console is wine_console.COLUMNS x ROWS (120 x 30).
"""

import time

FOCUS, NORMAL = 0xEC, 0x8F  # focused and plain controls
MAIN, SECOND = 0x0E, 0x9F  # window colours: yellow on black, white on blue

# After an edit box shows its cursor it discards what was typed before; and after an edit is
# closed the polled keys typed into it (a space) are still reported once, to the edit box.
SETTLE_S = 1.0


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


def run_scenario(session):
    def step(what, keys=(), typed=None, then=None, settle=0.0):
        if keys:
            session.key(*keys)
        if typed is not None:
            session.type(typed)
        try:
            session.expect(then, what)
        except Exception:
            if session.last_screen is not None:
                print(f"{what}: not seen: " + "; ".join(unmet(then, session.last_screen)),
                      flush=True)
            raise
        time.sleep(settle)

    step("start screen", then=all_of(MAIN_BAR, main_window_frame(), text_at(3, 3, "[ ] CheckBox"),
                                     text_at(3, 5, "Zadejte text:"), colour_at(1, 1, 1, MAIN),
                                     FILE_FOCUSED, cursor(visible=False)))

    # The check box and the edit box of the main window.
    step("Tab to the check box", ["Tab"],
         then=all_of(colour_at(3, 3, 12, FOCUS), colour_at(0, 0, 8, NORMAL)))
    step("Space ticks it", ["space"], then=text_at(3, 3, "[X] CheckBox"))
    step("Tab to the edit box", ["Tab"],
         then=all_of(colour_at(3, 7, 20, FOCUS), colour_at(3, 3, 12, NORMAL)))
    step("Enter opens the edit", ["Return"], then=cursor(3, 7), settle=SETTLE_S)
    step("typing", typed="Ahoj ěšč",
         then=all_of(text_at(3, 7, "Ahoj ěšč" + " " * 12), cursor(11, 7)))
    step("Enter closes the edit", ["Return"],
         then=all_of(cursor(visible=False), text_at(3, 7, "Ahoj ěšč ")), settle=SETTLE_S)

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
    step("Enter opens the edit", ["Return"], then=cursor(23, 8), settle=SETTLE_S)
    step("typing", typed="Okno ů", then=all_of(text_at(23, 8, "Okno ů" + " " * 14),
                                                cursor(29, 8)))
    step("Enter closes the edit", ["Return"],
         then=all_of(cursor(visible=False), text_at(23, 8, "Okno ů ")), settle=SETTLE_S)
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
                     text_at(3, 7, "Ahoj ěšč "), text_at(3, 5, "Zadejte text:"),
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
