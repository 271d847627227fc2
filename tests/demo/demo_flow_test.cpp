// The demonstration program driven end to end on the virtual console: the real windows, menus and
// message boxes on real loop threads, keys scripted on the virtual clock, and whole screens (the
// character and attribute of every cell) compared at each step with the screens written out in
// tests/demo/snapshots/, on a console of each size. Every run ends the way a user
// ends the program: "Soubor", "Konec", "Yes".
#include <gtest/gtest.h>
#include <zavlin/components/window.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "demo.h"
#include "golden_screens.h"
#include "support/console_fixture.h"
#include "support/screen_image.h"

namespace Zavlin::Testing {
namespace {

constexpr uint16_t kFocus = 0xEC;  // the focused control: bright red on yellow

using VC::Tick;

// The shown windows, top first, told apart the way the user sees them.
enum class Layer { kMain, kSecond, kMessageBox };
using Stack = std::vector<Layer>;

void PrintTo(Layer layer, std::ostream* os) {
    *os << (layer == Layer::kMain ? "main" : layer == Layer::kSecond ? "second" : "message box");
}

Layer LayerOf(const Window* w) {
    if (w->IsFullScreen()) return Layer::kMain;
    if (w == Demo::secondWindow) return Layer::kSecond;
    return Layer::kMessageBox;
}

// What the console showed at one moment, and the state of the windows behind it.
struct Shot {
    bool taken = false;
    ScreenImage screen;
    Console::Coord cursor{0, 0};
    bool cursorVisible = false;
    uint16_t textAttribute = 0;
    Stack shown;                     // top first
    bool topActive = false;          // the top window holds the active flag
    const Control* focus = nullptr;  // the front control of the top window
    bool focusFlag = false;

    // On the thread that runs the toolkit at that moment. `ignore`: a window of the test's own.
    void Take(const Window* ignore) {
        taken = true;
        screen = ConsolePicture();
        cursor = VC::CursorPosition();
        cursorVisible = VC::CursorVisible();
        textAttribute = VC::TextAttribute();
        shown.clear();
        const Window* top = nullptr;
        for (const Window* w : Demo::application->GetShownWindows()) {
            if (w == ignore) continue;
            if (!top) top = w;
            shown.push_back(LayerOf(w));
        }
        topActive = top && top->IsFocused();
        focus = top && !top->GetControls().empty() ? top->GetControls().front() : nullptr;
        focusFlag = focus && focus->IsFocused();
    }
};

// Sits at the bottom of the shown windows, paints nothing, and notes what the console showed at
// the start of every repaint. The edit box repaints after every character it takes, so this is
// how the screen and the cursor are seen between two keystrokes of an edit. Being shown, it is
// closed with the others when the program quits.
class RepaintProbe : public Window {
  public:
    explicit RepaintProbe(Application* application) : Window(application) {
        SetVisible(true);
        application->AddWindow(this);
    }
    void Draw(ScreenBuffer*) override {
        records.emplace_back();
        records.back().Take(this);
    }
    std::vector<Shot> records;
};

// Whether the typed unit is also one of the polled keys, reported by the polls after the edit.
bool IsPolledKey(char16_t unit) { return Console::IsMarkedKey(unit); }

struct ConsoleSize {
    const char* name;
    int columns;
    int rows;
};

void PrintTo(const ConsoleSize& size, std::ostream* os) { *os << size.name; }

// One scripted run: a key per tick, and screens expected between them.
class FlowScript {
  public:
    explicit FlowScript(ConsoleSize console) : size(console) {}

    // The key, handled at the next tick.
    void Press(int key) { VC::PressKey(key, Tick(++tick)); }
    void Press(std::initializer_list<int> keys) {
        for (int key : keys) Press(key);
    }
    // Characters typed into the edit that the last key opened, up to its closing Enter. The
    // loop takes them one a step within that tick; the script leaves a tick for each of the
    // polled keys among them (Enter, Tab, Space, Backspace, Escape) all the same.
    void Type(std::u16string_view units) {
        VC::TypeText(std::u16string(units));
        std::u16string keys;
        for (char16_t u : units)
            if (IsPolledKey(u) && keys.find(u) == std::u16string::npos) keys.push_back(u);
        tick += keys.size();
    }
    // What the console shows, and which windows are shown, before the next key is polled.
    void Expect(std::string name, ScreenImage expected, Stack stack,
                const Control* focus = nullptr) {
        auto shot = std::make_shared<Shot>();
        const Window* ignore = ignoredWindow;
        VC::RunAt(Tick(tick + 1), [shot, ignore] { shot->Take(ignore); });
        checkpoints.push_back({std::move(name), tick + 1, std::move(expected), std::move(stack),
                               focus, std::move(shot)});
    }

    void Verify() const {
        for (const auto& c : checkpoints) {
            SCOPED_TRACE(c.name + " (" + size.name + ", tick " + std::to_string(c.tick) + ")");
            ASSERT_TRUE(c.shot->taken) << "the run ended before this point";
            EXPECT_TRUE(SameScreen(c.shot->screen, c.expected));
            EXPECT_FALSE(c.shot->cursorVisible) << "the cursor shows only during an edit";
            EXPECT_EQ(c.shot->shown, c.stack);
            EXPECT_TRUE(c.shot->topActive) << "the top window is the active one";
            if (c.focus) {
                EXPECT_EQ(c.shot->focus, c.focus) << "the focused control";
                EXPECT_TRUE(c.shot->focusFlag) << "the focused control's flag";
            }
        }
    }

    ConsoleSize size;
    uint64_t tick = 0;
    const Window* ignoredWindow = nullptr;

  private:
    struct Checkpoint {
        std::string name;
        uint64_t tick;
        ScreenImage expected;
        Stack stack;
        const Control* focus;
        std::shared_ptr<Shot> shot;
    };
    std::vector<Checkpoint> checkpoints;
};

Console::SmallRect WindowOf(const ConsoleSize& size) {
    return {0, 0, static_cast<int16_t>(size.columns - 1), static_cast<int16_t>(size.rows - 1)};
}

const ConsoleSize kSizes[] = {{"120x30", 120, 30}, {"80x25", 80, 25}};

std::string SizeName(const ::testing::TestParamInfo<ConsoleSize>& info) {
    return std::string("Console") + info.param.name;
}

// The demo built on a fresh console of each size; the main window is shown by the test.
class DemoFlowTest : public ConsoleTest, public ::testing::WithParamInterface<ConsoleSize> {
  protected:
    void SetUp() override {
        StartConsole(WindowOf(GetParam()));
        demo = Demo::BuildDemo(app.get());
    }
    void TearDown() override {
        Demo::DestroyDemo(demo);
        // Nothing destroyed may stay listed: neither the demo's windows nor a message box's.
        for (const auto& list : {app->GetShownWindows(), app->GetHiddenWindows()})
            for (const Window* w : list)
                EXPECT_EQ(w, probe.get()) << "a destroyed window is still listed";
    }

    // The written-out screen of that name for this console size.
    ScreenImage Screen(std::string_view name) {
        return Golden(GetParam().columns, GetParam().rows, name);
    }

    // A probe for the repaints, before the main window is shown.
    void WatchRepaints() {
        probe = std::make_unique<RepaintProbe>(app.get());
        script.ignoredWindow = probe.get();
    }

    // Runs the program until it ends; the windows are all closed then.
    void Run() {
        demo->mainWindow->Show();
        script.Verify();
        EXPECT_FALSE(demo->mainWindow->IsVisible());
        EXPECT_FALSE(demo->secondWindow->IsVisible());
        EXPECT_TRUE(app->GetShownWindows().empty());
        EXPECT_FALSE(VC::CursorVisible());
    }

    // "Soubor" current with no menu open: its menu, the quit confirmation, then "Yes".
    void Quit(std::string_view menuOpen, std::string_view confirmation) {
        script.Press(kEnter);
        script.Expect("\"Soubor\" open: \"Konec\"", Screen(menuOpen), {Layer::kMain},
                      demo->mainBar);
        script.Press(kEnter);
        script.Expect("\"Konec\": the quit confirmation, \"Yes\" focused", Screen(confirmation),
                      {Layer::kMessageBox, Layer::kMain});
        script.Press(kEnter);
    }

    // The last picture the console received: when the last window closes, the final repaint
    // writes nothing, so the console keeps the frame painted when the confirmation vanished.
    void ExpectFinalScreen(std::string_view name) {
        EXPECT_TRUE(SameScreen(ConsolePicture(), Screen(name))) << "the last frame, after \"Yes\"";
    }

    Demo::DemoObjects* demo = nullptr;
    FlowScript script{GetParam()};
    std::unique_ptr<RepaintProbe> probe;
};

TEST_P(DemoFlowTest, StartScreenAndEveryMainMenu) {
    const Stack mainOnly = {Layer::kMain};
    Control* bar = demo->mainBar;
    script.Expect("start: the bar has the focus, \"Soubor\" current", Screen("start"), mainOnly,
                  bar);

    script.Press(kEnter);
    script.Expect("\"Soubor\" open", Screen("soubor-open"), mainOnly, bar);
    script.Press(kRight);
    script.Expect("Right in an open menu does nothing", Screen("soubor-open"), mainOnly, bar);
    script.Press(kEscape);
    script.Expect("Escape closes it", Screen("start"), mainOnly, bar);

    script.Press(kRight);
    script.Expect("Right: \"Zobrazit\" current", Screen("zobrazit-current"), mainOnly, bar);
    script.Press(kEnter);
    script.Expect("\"Zobrazit\" open: \"Okno v okně\"", Screen("zobrazit-open"), mainOnly, bar);
    script.Press(kEscape);

    script.Press(kRight);
    script.Expect("Right: \"Možnosti\" current", Screen("moznosti-current"), mainOnly, bar);
    script.Press(kEnter);
    script.Expect("\"Možnosti\" open: \"Nabídka 1..3\"", Screen("moznosti-open-1"), mainOnly, bar);

    // The three offers have no handler: Enter leaves everything as it is.
    struct Step {
        int key;
        const char* screen;
        const char* name;
    };
    const Step offers[] = {
        {kEnter, "moznosti-open-1", "Enter on \"Nabídka 1\" does nothing"},
        {kDown, "moznosti-open-2", "Down: \"Nabídka 2\""},
        {kEnter, "moznosti-open-2", "Enter on \"Nabídka 2\" does nothing"},
        {kDown, "moznosti-open-3", "Down: \"Nabídka 3\""},
        {kEnter, "moznosti-open-3", "Enter on \"Nabídka 3\" does nothing"},
        {kDown, "moznosti-open-1", "Down wraps to \"Nabídka 1\""},
        {kUp, "moznosti-open-3", "Up wraps to \"Nabídka 3\""},
        {kSpace, "moznosti-open-3", "Space does nothing"},
    };
    for (const auto& step : offers) {
        script.Press(step.key);
        script.Expect(step.name, Screen(step.screen), mainOnly, bar);
    }
    script.Press(kEscape);
    script.Expect("Escape closes the menu, \"Možnosti\" stays current", Screen("moznosti-current"),
                  mainOnly, bar);
    script.Press(kEnter);
    script.Expect("reopened with the same selection", Screen("moznosti-open-3"), mainOnly, bar);
    script.Press(kEscape);
    script.Press(kRight);
    script.Expect("Right wraps to \"Soubor\"", Screen("start"), mainOnly, bar);
    script.Press(kLeft);
    script.Expect("Left wraps to \"Možnosti\"", Screen("moznosti-current"), mainOnly, bar);
    script.Press(kRight);

    Quit("soubor-open", "quit-yes");
    Run();
    ExpectFinalScreen("start");
}

TEST_P(DemoFlowTest, SecondWindowItsDialogAndItsClosing) {
    const Stack mainOnly = {Layer::kMain};
    const Stack second = {Layer::kSecond, Layer::kMain};
    const Stack dialog = {Layer::kMessageBox, Layer::kSecond, Layer::kMain};

    script.Press({kRight, kEnter});
    script.Expect("\"Zobrazit\" open", Screen("zobrazit-open"), mainOnly, demo->mainBar);
    script.Press(kEnter);
    // Under the second window the main bar keeps its focus, "Zobrazit" highlighted.
    script.Expect("\"Okno v okně\": the second window, its bar focused", Screen("second"), second,
                  demo->secondBar);

    // Tab order: bar, edit box, button; the label is passed over.
    script.Press(kTab);
    script.Expect("Tab: the edit box", Screen("second-edit-box"), second, demo->secondEditBox);
    script.Press(kTab);
    script.Expect("Tab: the button", Screen("second-button"), second, demo->dialogButton);

    struct Answer {
        const char* name;
        std::vector<const char*> screens;  // from "Yes", the first button, one Tab each
    };
    for (const Answer& answer :
         {Answer{"Yes", {"dialog-yes"}}, Answer{"No", {"dialog-yes", "dialog-no"}},
          Answer{"Cancel", {"dialog-yes", "dialog-no", "dialog-cancel"}}}) {
        const std::string by = std::string(" (closed by \"") + answer.name + "\")";
        script.Press(kEnter);
        script.Expect("the dialog, \"Yes\" focused" + by, Screen(answer.screens[0]), dialog);
        for (size_t k = 1; k < answer.screens.size(); ++k) {
            script.Press(kTab);
            script.Expect("Tab in the dialog" + by, Screen(answer.screens[k]), dialog);
        }
        script.Press(kEnter);
        script.Expect("the dialog is gone, the second window active again" + by,
                      Screen("second-button"), second, demo->dialogButton);
    }

    script.Press(kTab);
    script.Expect("Tab from the button: the bar again", Screen("second"), second, demo->secondBar);
    script.Press(kEnter);
    script.Expect("\"Možnosti\" open: \"Zavřít okno\"", Screen("second-menu"), second,
                  demo->secondBar);
    script.Press(kEnter);
    script.Expect("\"Zavřít okno\": the main window active again", Screen("zobrazit-current"),
                  mainOnly, demo->mainBar);

    // Shown again, the second window gives the focus back to its bar, its menu closed.
    script.Press({kEnter, kEnter});
    script.Expect("reopened", Screen("second"), second, demo->secondBar);
    script.Press({kEnter, kEnter});
    script.Expect("closed again", Screen("zobrazit-current"), mainOnly, demo->mainBar);

    script.Press(kLeft);
    Quit("soubor-open", "quit-yes");
    Run();
    ExpectFinalScreen("start");
}

TEST_P(DemoFlowTest, CheckBoxTogglesWithSpaceAndEnter) {
    const Stack mainOnly = {Layer::kMain};
    Control* box = demo->checkBox;

    script.Press(kTab);
    script.Expect("Tab: the check box; the bar's entry no longer highlighted", Screen("check-box"),
                  mainOnly, box);
    struct Step {
        int key;
        const char* screen;
        const char* name;
    };
    const Step steps[] = {
        {kSpace, "check-box-checked", "Space checks it"},
        {kEnter, "check-box", "Enter unchecks it"},
        {kEscape, "check-box", "Escape does nothing"},
        {kEnter, "check-box-checked", "Enter checks it"},
        {kBackspace, "check-box-checked", "Backspace does nothing"},
    };
    for (const auto& step : steps) {
        script.Press(step.key);
        script.Expect(step.name, Screen(step.screen), mainOnly, box);
    }
    script.Press(kTab);
    script.Expect("Tab: the edit box", Screen("checked-edit-box"), mainOnly, demo->mainEditBox);
    script.Press(kTab);
    script.Expect("Tab passes the label: the bar", Screen("checked"), mainOnly, demo->mainBar);

    // The open menu covers the check mark.
    Quit("soubor-open", "checked-quit-yes");
    Run();
    EXPECT_TRUE(demo->checkBox->IsChecked());
    ExpectFinalScreen("checked");
}

// What an edit box showed between two keystrokes: its cells and the cursor's column.
struct EditState {
    const char* cells;
    int cursorX;
};

TEST_P(DemoFlowTest, TypingInBothEditBoxes) {
    WatchRepaints();
    const Stack mainOnly = {Layer::kMain};
    const Stack second = {Layer::kSecond, Layer::kMain};

    // Lower case, a slip taken back, then capitals: 22 letters, more than the box's 20 cells.
    const std::u16string mainTyped = u"ěščřžýáíéůúx\bĚŠČŘŽÝÁÍÉŮÚ\r";
    const std::u16string mainText = u"ěščřžýáíéůúĚŠČŘŽÝÁÍÉŮÚ";
    // Exactly 20 characters, with a space and a Tab that the edit ignores.
    const std::u16string secondTyped = u"Příliš ŽLUŤOUČKÝ\t kůň\r";
    const std::u16string secondText = u"Příliš ŽLUŤOUČKÝ kůň";

    script.Press({kTab, kTab});
    script.Expect("the main edit box focused", Screen("edit-box"), mainOnly, demo->mainEditBox);
    script.Press(kEnter);
    script.Type(mainTyped);
    script.Expect("the edit closed by its Enter; the end of the text shown",
                  Screen("edit-box-typed"), mainOnly, demo->mainEditBox);
    script.Press(kTab);
    script.Expect("Tab moves on once the edit is closed", Screen("typed"), mainOnly, demo->mainBar);

    script.Press({kRight, kEnter, kEnter});
    script.Expect("the second window", Screen("typed-second"), second, demo->secondBar);
    script.Press(kTab);
    script.Expect("its edit box focused", Screen("typed-second-edit-box"), second,
                  demo->secondEditBox);
    script.Press(kEnter);
    script.Type(secondTyped);
    script.Expect("the Tab typed during the edit kept the focus; the text shown",
                  Screen("typed-second-edit-box-typed"), second, demo->secondEditBox);
    script.Press({kTab, kTab, kEnter, kEnter});
    script.Expect("the second window closed", Screen("typed-zobrazit-current"), mainOnly,
                  demo->mainBar);

    script.Press(kLeft);
    Quit("typed-soubor-open", "typed-quit-yes");
    Run();
    EXPECT_EQ(demo->mainEditBox->GetText(), mainText);
    EXPECT_EQ(demo->secondEditBox->GetText(), secondText);
    EXPECT_FALSE(demo->mainEditBox->IsEditing());
    EXPECT_FALSE(demo->secondEditBox->IsEditing());
    ExpectFinalScreen("typed");

    // Between two keystrokes of an edit the user sees the box with the text so far, in the focus
    // colour, and the cursor visible on the cell after the text (or on the last cell once the
    // text fills the box): the screen before the edit with the box's cells as listed. Outside
    // the edits the cursor is hidden.
    // clang-format off
    const EditState mainStates[] = {
        {"                    ", 3},  {"ě                   ", 4},  {"ěš                  ", 5},
        {"ěšč                 ", 6},  {"ěščř                ", 7},  {"ěščřž               ", 8},
        {"ěščřžý              ", 9},  {"ěščřžýá             ", 10}, {"ěščřžýáí            ", 11},
        {"ěščřžýáíé           ", 12}, {"ěščřžýáíéů          ", 13}, {"ěščřžýáíéůú         ", 14},
        {"ěščřžýáíéůúx        ", 15}, {"ěščřžýáíéůú         ", 14}, {"ěščřžýáíéůúĚ        ", 15},
        {"ěščřžýáíéůúĚŠ       ", 16}, {"ěščřžýáíéůúĚŠČ      ", 17}, {"ěščřžýáíéůúĚŠČŘ     ", 18},
        {"ěščřžýáíéůúĚŠČŘŽ    ", 19}, {"ěščřžýáíéůúĚŠČŘŽÝ   ", 20}, {"ěščřžýáíéůúĚŠČŘŽÝÁ  ", 21},
        {"ěščřžýáíéůúĚŠČŘŽÝÁÍ ", 22}, {"ščřžýáíéůúĚŠČŘŽÝÁÍÉ ", 22}, {"čřžýáíéůúĚŠČŘŽÝÁÍÉŮ ", 22},
    };
    const EditState secondStates[] = {
        {"                    ", 23}, {"P                   ", 24}, {"Př                  ", 25},
        {"Pří                 ", 26}, {"Příl                ", 27}, {"Příli               ", 28},
        {"Příliš              ", 29}, {"Příliš              ", 30}, {"Příliš Ž            ", 31},
        {"Příliš ŽL           ", 32}, {"Příliš ŽLU          ", 33}, {"Příliš ŽLUŤ         ", 34},
        {"Příliš ŽLUŤO        ", 35}, {"Příliš ŽLUŤOU       ", 36}, {"Příliš ŽLUŤOUČ      ", 37},
        {"Příliš ŽLUŤOUČK     ", 38}, {"Příliš ŽLUŤOUČKÝ    ", 39},
        // The typed Tab is swallowed; the loop repaints after it as after any of the nine keys.
        {"Příliš ŽLUŤOUČKÝ    ", 39}, {"Příliš ŽLUŤOUČKÝ    ", 40},
        {"Příliš ŽLUŤOUČKÝ k  ", 41}, {"Příliš ŽLUŤOUČKÝ ků ", 42},
    };
    // clang-format on
    struct Edit {
        const char* name;
        const EditState* states;
        size_t count;
        ScreenImage before;  // the screen when the edit opened
        int boxX, boxY;
        Stack stack;
    };
    const Edit edits[] = {
        {"main edit box", mainStates, std::size(mainStates), Screen("edit-box"), 3, 7, mainOnly},
        {"second edit box", secondStates, std::size(secondStates), Screen("typed-second-edit-box"),
         23, 8, second},
    };
    std::vector<const Shot*> during;
    for (const Shot& record : probe->records)
        if (record.cursorVisible) during.push_back(&record);
    size_t next = 0;
    for (const Edit& edit : edits) {
        // One repaint per key taken; each shows what the previous one left.
        ASSERT_GE(during.size(), next + edit.count) << edit.name;
        for (size_t k = 0; k < edit.count; ++k) {
            const Shot& seen = *during[next + k];
            const EditState& state = edit.states[k];
            SCOPED_TRACE(std::string(edit.name) + ", showing \"" + state.cells + "\"");
            EXPECT_TRUE(SameScreen(
                seen.screen,
                ScreenImage(edit.before).Text(edit.boxX, edit.boxY, Utf16(state.cells), kFocus)));
            EXPECT_EQ(seen.cursor.X, state.cursorX);
            EXPECT_EQ(seen.cursor.Y, edit.boxY);
            EXPECT_EQ(seen.textAttribute, kFocus) << "typing in the focus colour";
            EXPECT_EQ(seen.shown, edit.stack);
        }
        next += edit.count;
    }
    EXPECT_EQ(during.size(), next) << "the cursor showed outside the two edits";
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoFlowTest, ::testing::ValuesIn(kSizes), SizeName);

// The program as its entry point runs it: RunDemo builds, shows and tears down by itself.
class DemoProgramTest : public ::testing::TestWithParam<ConsoleSize> {
  protected:
    ScreenImage Screen(std::string_view name) {
        return Golden(GetParam().columns, GetParam().rows, name);
    }
};

TEST_P(DemoProgramTest, QuitNoKeepsTheProgramAndYesEndsIt) {
    const ConsoleSize& size = GetParam();
    VC::Reset(WindowOf(size));
    FlowScript script(size);
    const Stack mainOnly = {Layer::kMain};
    const Stack asking = {Layer::kMessageBox, Layer::kMain};

    script.Press({kEnter, kEnter});
    script.Expect("the quit confirmation", Screen("quit-yes"), asking);
    script.Press(kTab);
    script.Expect("Tab: \"No\"", Screen("quit-no"), asking);
    script.Press(kEnter);
    script.Expect("\"No\": the program goes on, the menu closed", Screen("start"), mainOnly);
    script.Press({kEnter, kEnter});
    script.Expect("asked again, \"Yes\" focused", Screen("quit-yes"), asking);
    script.Press(kEnter);

    EXPECT_EQ(Demo::RunDemo(), 0);
    script.Verify();
    // Its Application destroyed on the way out: the console shows its own buffer again.
    EXPECT_EQ(Demo::application, nullptr);
    EXPECT_FALSE(VC::ScreenBufferActive()) << "the console was not given back";
    EXPECT_TRUE(SameScreen(ConsolePicture(), Screen("start")));
    EXPECT_EQ(VC::CharactersLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoProgramTest, ::testing::ValuesIn(kSizes), SizeName);

}  // namespace
}  // namespace Zavlin::Testing
