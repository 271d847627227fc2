// The demo's screens as they should look, built from the layout of its windows: the full-screen
// main window, the 12 x 65 second window at column 5, row 5, their bars and drop-down menus, and
// the centred 10 x 50 message box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/screen_image.h"

namespace Zavlin::Testing {

// The attributes the demo paints with.
inline constexpr uint16_t kCleared = 0x00;      // a cell no window painted
inline constexpr uint16_t kMainColor = 0x0E;    // main window: bright yellow on black
inline constexpr uint16_t kControl = 0x8F;      // controls, bars and menus: white on dark grey
inline constexpr uint16_t kFocus = 0xEC;        // focused control, current entry: red on yellow
inline constexpr uint16_t kSecondColor = 0x9F;  // second window: white on bright blue
inline constexpr uint16_t kDialogColor = 0xCF;  // message box: white on bright red

// A double-line frame with a blank interior, every cell in `attribute`.
inline void Box(ScreenImage& s, int left, int top, int height, int width, uint16_t attribute) {
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            char16_t glyph = u' ';
            const bool edgeRow = y == top || y == bottom;
            const bool edgeColumn = x == left || x == right;
            if (edgeRow && edgeColumn)
                glyph = y == top ? (x == left ? u'╔' : u'╗') : (x == left ? u'╚' : u'╝');
            else if (edgeRow)
                glyph = u'═';
            else if (edgeColumn)
                glyph = u'║';
            s.Put(x, y, glyph, attribute);
        }
}

struct ConsoleSize {
    const char* name;
    int columns;
    int rows;
};

// Bar entries and their menus, in display order.
inline const std::vector<std::u16string> kMainBar = {u"Soubor", u"Zobrazit", u"Možnosti"};
inline const std::vector<std::vector<std::u16string>> kMainMenus = {
    {u"Konec"}, {u"Okno v okně"}, {u"Nabídka 1", u"Nabídka 2", u"Nabídka 3"}};
inline const std::vector<std::u16string> kSecondBar = {u"Možnosti"};
inline const std::vector<std::u16string> kSecondMenu = {u"Zavřít okno"};

inline uint16_t FocusOr(bool focused, uint16_t color) { return focused ? kFocus : color; }

// A bar on the top row of a window: every entry a blank, its text and a blank, one after the
// other from the window's left column; the rest of the row blank. Only the current entry of a
// focused bar is highlighted (`highlighted` < 0: none).
inline void PaintBar(ScreenImage& s, int left, int top, int width,
                     const std::vector<std::u16string>& entries, int highlighted) {
    int column = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::u16string cell = u" " + entries[i] + u" ";
        s.Text(left + column, top, cell, FocusOr(static_cast<int>(i) == highlighted, kControl));
        column += static_cast<int>(cell.size());
    }
    s.Fill(left + column, top, width - column, 1, u' ', kControl);
}

// An open drop-down menu of a window at (left, top): a double frame from the window's row 1,
// as wide as the longest text + 6, one row per item; each item row is a blank, the text and
// blanks up to the frame, the selected one highlighted.
inline void PaintMenu(ScreenImage& s, int left, int top, const std::vector<std::u16string>& items,
                      int selected) {
    size_t longest = 0;
    for (const auto& item : items) longest = std::max(longest, item.size());
    Box(s, left, top + 1, static_cast<int>(items.size()) + 2, static_cast<int>(longest) + 6,
        kControl);
    for (size_t i = 0; i < items.size(); ++i) {
        std::u16string row = u" " + items[i];
        row.resize(longest + 4, u' ');
        s.Text(left + 1, top + 2 + static_cast<int>(i), row,
               FocusOr(static_cast<int>(i) == selected, kControl));
    }
}

// An edit box: the text and blanks up to its width, or, once the text fills it, the end of the
// text that fits before one last blank.
inline std::u16string EditCells(const std::u16string& text, size_t width) {
    if (text.size() < width) return text + std::u16string(width - text.size(), u' ');
    return text.substr(text.size() - (width - 1)) + u" ";
}
inline int EditCursorOffset(const std::u16string& text, size_t width) {
    return static_cast<int>(text.size() < width ? text.size() : width - 1);
}

// A button caption centred in its width, the odd blank on the right.
inline std::u16string Centred(std::u16string_view text, size_t width) {
    const size_t blanks = width - text.size();
    return std::u16string(blanks / 2, u' ') + std::u16string(text) +
           std::u16string(blanks - blanks / 2, u' ');
}

enum class MainFocus { kBar, kCheckBox, kEditBox };

// The state of the main window a screen shows; the setters return changed copies.
struct MainView {
    MainFocus focus = MainFocus::kBar;
    int current = 0;   // the bar's current entry
    int menu = -1;     // the entry whose menu is open, or -1
    int selected = 0;  // the selected item of that menu
    bool checked = false;
    std::u16string text;  // of the edit box

    MainView Focus(MainFocus f) const {
        return With([&](MainView& v) { v.focus = f; });
    }
    MainView Current(int entry) const {
        return With([&](MainView& v) { v.current = entry; });
    }
    MainView Open(int entry, int item = 0) const {
        return With([&](MainView& v) {
            v.current = entry;
            v.menu = entry;
            v.selected = item;
        });
    }
    MainView Checked(bool c) const {
        return With([&](MainView& v) { v.checked = c; });
    }
    MainView Text(std::u16string t) const {
        return With([&](MainView& v) { v.text = t; });
    }

  private:
    template <typename F>
    MainView With(F change) const {
        MainView v = *this;
        change(v);
        return v;
    }
};

// Main window geometry: check box (3, 3), label (3, 5), edit box (3, 7) 20 wide.
inline constexpr int kMainEditX = 3, kMainEditY = 7, kEditWidth = 20;

inline void PaintMain(ScreenImage& s, const MainView& v) {
    Box(s, 0, 0, s.Rows(), s.Columns(), kMainColor);
    s.Text(3, 5, u"Zadejte text:", kControl);
    s.Text(kMainEditX, kMainEditY, EditCells(v.text, kEditWidth),
           FocusOr(v.focus == MainFocus::kEditBox, kControl));
    s.Text(3, 3, v.checked ? u"[X] CheckBox" : u"[ ] CheckBox",
           FocusOr(v.focus == MainFocus::kCheckBox, kControl));
    PaintBar(s, 0, 0, s.Columns(), kMainBar, v.focus == MainFocus::kBar ? v.current : -1);
    if (v.menu >= 0) PaintMenu(s, 0, 0, kMainMenus[v.menu], v.selected);
}

enum class SecondFocus { kBar, kEditBox, kButton };

struct SecondView {
    SecondFocus focus = SecondFocus::kBar;
    bool menuOpen = false;
    std::u16string text;

    SecondView Focus(SecondFocus f) const {
        SecondView v = *this;
        v.focus = f;
        return v;
    }
    SecondView OpenMenu() const {
        SecondView v = *this;
        v.menuOpen = true;
        return v;
    }
    SecondView Text(std::u16string t) const {
        SecondView v = *this;
        v.text = std::move(t);
        return v;
    }
};

// Second window at (5, 5), 12 x 65; label (1, 3), edit box (18, 3) 20 wide, button (3, 7) 17 wide.
inline constexpr int kSecondLeft = 5, kSecondTop = 5;
inline constexpr int kSecondEditX = kSecondLeft + 18, kSecondEditY = kSecondTop + 3;

inline void PaintSecond(ScreenImage& s, const SecondView& v) {
    Box(s, kSecondLeft, kSecondTop, 12, 65, kSecondColor);
    s.Text(kSecondLeft + 3, kSecondTop + 7, Centred(u"Zobrazit dialog", 17),
           FocusOr(v.focus == SecondFocus::kButton, kControl));
    s.Text(kSecondEditX, kSecondEditY, EditCells(v.text, kEditWidth),
           FocusOr(v.focus == SecondFocus::kEditBox, kControl));
    s.Text(kSecondLeft + 1, kSecondTop + 3, u"Zadejte text:", kControl);
    PaintBar(s, kSecondLeft, kSecondTop, 65, kSecondBar, v.focus == SecondFocus::kBar ? 0 : -1);
    if (v.menuOpen) PaintMenu(s, kSecondLeft, kSecondTop, kSecondMenu, 0);
}

struct DialogView {
    std::u16string title;
    std::u16string message;
    std::vector<std::u16string> buttons;
    int focused = 0;
};

inline DialogView QuitDialog(int focused = 0) {
    return {u"Ukončení aplikace", u"Opravdu chcete ukončit aplikaci?", {u"Yes", u"No"}, focused};
}
inline DialogView ShowDialog(int focused = 0) {
    return {u"Zobrazení dialogu",
            u"Toto je testovací zobrazení dialogu.",
            {u"Yes", u"No", u"Cancel"},
            focused};
}

// Centred 10 x 50; title at (2, 2), message at (2, 4), buttons 10 wide on row 8 with equal gaps.
inline void PaintDialog(ScreenImage& s, const DialogView& v) {
    const int left = (s.Columns() - 50) / 2;
    const int top = (s.Rows() - 10) / 2;
    Box(s, left, top, 10, 50, kDialogColor);
    s.Text(left + 2, top + 2, v.title, kControl);
    s.Text(left + 2, top + 4, v.message, kControl);
    static const std::vector<std::vector<int>> kColumns = {{20}, {10, 30}, {5, 20, 35}};
    const auto& columns = kColumns[v.buttons.size() - 1];
    for (size_t i = 0; i < v.buttons.size(); ++i)
        s.Text(left + columns[i], top + 8, Centred(v.buttons[i], 10),
               FocusOr(static_cast<int>(i) == v.focused, kControl));
}

// The whole screen: the main window, and over it the second window and a message box if shown.
inline ScreenImage Scene(const ConsoleSize& size, const MainView& main,
                         const SecondView* second = nullptr, const DialogView* dialog = nullptr) {
    ScreenImage s(size.columns, size.rows);
    PaintMain(s, main);
    if (second) PaintSecond(s, *second);
    if (dialog) PaintDialog(s, *dialog);
    return s;
}
inline ScreenImage Scene(const ConsoleSize& size, const MainView& main, const SecondView& second,
                         const DialogView* dialog = nullptr) {
    return Scene(size, main, &second, dialog);
}
inline ScreenImage Scene(const ConsoleSize& size, const MainView& main, const DialogView& dialog) {
    return Scene(size, main, nullptr, &dialog);
}

}  // namespace Zavlin::Testing
