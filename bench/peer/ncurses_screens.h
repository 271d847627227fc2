// The benchmark screens drawn with ncurses, for comparison with the toolkit in the same run: the
// framed window of scene S and the demonstration's main window, cell for cell and colour for
// colour what the toolkit draws (bench/scenes.cpp, demo/demo.cpp). Not part of the toolkit; built
// only beside the benchmarks, against Debian's libncurses-dev.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include <string>
#include <vector>

namespace Zavlin::Peer {

// The colour pairs of the toolkit's attributes: 0x0E window, 0x8F control, 0xEC focus.
enum Pair : short { kWindowPair = 1, kControlPair = 2, kFocusPair = 3 };

// What the demonstration's main window shows that a key can change.
struct DemoState {
    int currentEntry = 0;  // of the menu bar: 0 "Soubor", 1 "Zobrazit", 2 "Možnosti"
    int focus = 0;         // 0 the menu bar, 1 the check box, 2 the edit box
    bool checked = false;
};

class Screens {
  public:
    // After newterm or initscr: the colour pairs, and the texts made once, as the toolkit's
    // controls hold theirs. False when the terminal has fewer than 16 colours.
    bool Start();

    // Erase and draw into ncurses' own buffer (stdscr); no output.
    void PaintSceneS();
    void PaintDemo(const DemoState& state);
    // Scenes text and wide: a row of text on every row of the screen, as the toolkit's labels.
    void MakeRows(bool wide);
    void PaintRows();

  private:
    void PaintFrame();
    void PaintBar(int current, bool focused);
    void Put(int y, int x, short pair, const std::wstring& text);

    std::vector<std::wstring> entries_;  // " Soubor ", " Zobrazit ", " Možnosti "
    std::vector<std::wstring> labels_;   // "Zadejte text N:"
    std::vector<std::wstring> buttons_;  // "Tlačítko N" centred in 17 cells
    std::wstring checkBox_[2];           // "[ ] CheckBox", "[X] CheckBox"
    std::wstring demoLabel_;             // "Zadejte text:"
    std::wstring editBox_;               // 20 blanks
    std::vector<std::wstring> rows_;     // scenes text and wide
};

}  // namespace Zavlin::Peer
