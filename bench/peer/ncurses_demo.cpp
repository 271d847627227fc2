// The demonstration's main window as an ncurses program, for the latency benchmark
// (bench/latency.sh): the same screen, and the input it measures doing the same: Right and Left
// move along the menu bar, Tab moves the focus (bar, check box, edit box), Space and Enter toggle
// the check box, a click on the check box (pressed and released on it) focuses and toggles it,
// and a resize of the terminal repaints the screen at the new size. Every handled key, click and
// resize repaints the whole screen and refreshes, as the toolkit's loop does. It ends on SIGTERM
// (ncurses gives the terminal back) or on q.
//   ncurses-demo [TICK_MS]   getch waits TICK_MS at most (default 150, the toolkit's tick);
//                            0 waits without a limit
// The mouse: button 1 pressed and released are asked for (and clicked, which ncurses does not
// compose here: mouseinterval(0), so that a release is reported at once rather than held back
// to find out whether it ends a click).
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "ncurses_screens.h"

namespace {

// The check box "[ ] CheckBox": row 3, columns 3 to 14.
bool OnCheckBox(int x, int y) { return y == 3 && x >= 3 && x < 3 + 12; }

}  // namespace

int main(int argc, char** argv) {
    const int tick = argc > 1 ? std::atoi(argv[1]) : 150;
    if (argc > 2 || tick < 0) {
        std::fprintf(stderr, "usage: %s [TICK_MS]\n", argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    curs_set(0);
    timeout(tick > 0 ? tick : -1);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED, nullptr);
    mouseinterval(0);
    Zavlin::Peer::Screens screens;
    if (!screens.Start()) {
        endwin();
        std::fprintf(stderr, "%s: the terminal has fewer than 16 colours\n", argv[0]);
        return 1;
    }
    Zavlin::Peer::DemoState state;
    screens.PaintDemo(state);
    refresh();
    bool pressedOnCheckBox = false;
    for (;;) {
        const int key = getch();
        if (key == ERR) continue;  // a tick with nothing pressed: nothing to draw
        bool handled = true;
        if (key == 'q') break;
        if (key == KEY_RESIZE) {
            // ncurses has taken the new size (LINES, COLS, stdscr): draw it all again.
        } else if (key == KEY_MOUSE) {
            MEVENT event{};
            handled = false;
            if (getmouse(&event) == OK) {
                const bool on = OnCheckBox(event.x, event.y);
                if (event.bstate & BUTTON1_PRESSED) pressedOnCheckBox = on;
                if (event.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED)) {
                    if (on && (pressedOnCheckBox || (event.bstate & BUTTON1_CLICKED))) {
                        state.focus = 1;
                        state.checked = !state.checked;
                        handled = true;
                    }
                    pressedOnCheckBox = false;
                }
            }
        } else if (key == '\t') {
            state.focus = (state.focus + 1) % 3;
        } else if (state.focus == 0 && key == KEY_RIGHT) {
            state.currentEntry = (state.currentEntry + 1) % 3;
        } else if (state.focus == 0 && key == KEY_LEFT) {
            state.currentEntry = (state.currentEntry + 2) % 3;
        } else if (state.focus == 1 && (key == ' ' || key == '\r' || key == '\n')) {
            state.checked = !state.checked;
        } else {
            handled = false;
        }
        if (!handled) continue;
        screens.PaintDemo(state);
        refresh();
    }
    endwin();
    return 0;
}
