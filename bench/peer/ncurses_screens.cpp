#include "ncurses_screens.h"

namespace Zavlin::Peer {

bool Screens::Start() {
    if (!has_colors() || start_color() == ERR || COLORS < 16) return false;
    // Windows colour order to ANSI: 0x0E bright yellow on black, 0x8F bright white on dark grey,
    // 0xEC bright red on bright yellow.
    init_pair(kWindowPair, 11, 0);
    init_pair(kControlPair, 15, 8);
    init_pair(kFocusPair, 9, 11);
    entries_ = {L" Soubor ", L" Zobrazit ", L" Možnosti "};
    labels_.clear();
    buttons_.clear();
    for (int i = 1; i <= 5; ++i) {
        labels_.push_back(L"Zadejte text " + std::to_wstring(i) + L":");
        // The toolkit's button: 17 cells, the 10 of the text after 3 blanks.
        buttons_.push_back(L"   Tlačítko " + std::to_wstring(i) + L"    ");
    }
    checkBox_[0] = L"[ ] CheckBox";
    checkBox_[1] = L"[X] CheckBox";
    demoLabel_ = L"Zadejte text:";
    editBox_ = std::wstring(20, L' ');
    bkgdset(COLOR_PAIR(kWindowPair));
    return true;
}

void Screens::Put(int y, int x, short pair, const std::wstring& text) {
    attrset(COLOR_PAIR(pair));
    mvaddwstr(y, x, text.c_str());
}

// The full-screen window: blank in its colour, a double-line frame.
void Screens::PaintFrame() {
    werase(stdscr);
    attrset(COLOR_PAIR(kWindowPair));
    wborder_set(stdscr, WACS_D_VLINE, WACS_D_VLINE, WACS_D_HLINE, WACS_D_HLINE, WACS_D_ULCORNER,
                WACS_D_URCORNER, WACS_D_LLCORNER, WACS_D_LRCORNER);
}

// The bar on row 0, over the frame: its entries, then the rest of the row in the bar's colour.
void Screens::PaintBar(int current, bool focused) {
    int x = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Put(0, x, static_cast<int>(i) == current && focused ? kFocusPair : kControlPair,
            entries_[i]);
        x += static_cast<int>(entries_[i].size());
    }
    if (x < COLS) {
        attrset(COLOR_PAIR(kControlPair));
        mvhline(0, x, ' ', COLS - x);
    }
}

void Screens::PaintSceneS() {
    PaintFrame();
    PaintBar(0, true);
    for (size_t i = 0; i < 5; ++i) {
        const int row = 3 + 2 * static_cast<int>(i);
        Put(row, 3, kControlPair, labels_[i]);
        Put(row, 25, kControlPair, buttons_[i]);
    }
}

void Screens::PaintDemo(const DemoState& state) {
    PaintFrame();
    PaintBar(state.currentEntry, state.focus == 0);
    Put(3, 3, state.focus == 1 ? kFocusPair : kControlPair, checkBox_[state.checked ? 1 : 0]);
    Put(5, 3, kControlPair, demoLabel_);
    Put(7, 3, state.focus == 2 ? kFocusPair : kControlPair, editBox_);
}

void Screens::MakeRows(bool wide) {
    // The characters of bench/scenes.cpp, in the same order.
    static const std::wstring kWide =
        L"漢字表示文章東京大阪中国語日本한국어글자모음ひらがなカタカナ全角ＡＢＣ１２３"
        L"😀😃😄😁😆🎉🎊🌏🌸🍣🚀⌚⭐";
    static const std::wstring kLetters =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-";
    rows_.clear();
    for (int y = 0; y < LINES; ++y) {
        std::wstring text;
        const auto start = static_cast<size_t>(y) * 7;
        if (wide) {
            for (int x = 0; x + 1 < COLS; x += 2)
                text += kWide[(start + static_cast<size_t>(x / 2)) % kWide.size()];
        } else {
            for (int x = 0; x < COLS; ++x)
                text += kLetters[(start + static_cast<size_t>(x)) % kLetters.size()];
        }
        rows_.push_back(std::move(text));
    }
}

void Screens::PaintRows() {
    werase(stdscr);
    for (size_t y = 0; y < rows_.size(); ++y) Put(static_cast<int>(y), 0, kControlPair, rows_[y]);
}

}  // namespace Zavlin::Peer
