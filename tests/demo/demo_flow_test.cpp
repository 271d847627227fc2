// The demonstration program driven end to end on the virtual console: the real windows, menus and
// message boxes on real loop threads, keys scripted on the virtual clock, and whole screens (the
// character and attribute of every cell) checked at each step, on a console of 120 x 30 and one
// of 80 x 25. Every run ends the way a user ends the program: "Soubor", "Konec", "Yes".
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
#include "demo_scenes.h"
#include "screen_image.h"
#include "support/console_fixture.h"

namespace Zavlin::Testing {
namespace {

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
        screen = ScreenImage::FromConsole();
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
    explicit RepaintProbe(Application* app) : Window(app) {
        SetVisible(true);
        app->AddWindow(this);
    }
    void Draw(ScreenBuffer*) override {
        records.emplace_back();
        records.back().Take(this);
    }
    std::vector<Shot> records;
};

// Whether the typed unit is also one of the polled keys, reported by the polls after the edit.
bool IsPolledKey(char16_t unit) { return Console::IsMarkedKey(unit); }

// One scripted run: a key per tick, and screens expected between them.
class FlowScript {
  public:
    explicit FlowScript(ConsoleSize size) : size(size) {}

    // The key, handled at the next tick.
    void Press(int key) { VC::PressKey(key, Tick(++tick)); }
    void Press(std::initializer_list<int> keys) {
        for (int key : keys) Press(key);
    }
    // Characters typed into the edit that the last key opened, up to its closing Enter. The
    // input loop reads them all within that tick; the polled keys among them (Enter, Tab,
    // Space, Backspace, Escape) are then reported once each, in the order typed, each waking
    // the loop at once; the script leaves a tick for each all the same.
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

bool Is80x25(const ConsoleSize& size) { return size.columns == 80 && size.rows == 25; }

// The start screen on 80 x 25, written out: double frame in 0x0E, the bar over its top row with
// " Soubor " highlighted, the check box, the label and the blank edit box in 0x8F.
ScreenImage StartScreen80x25() {
    return ScreenImage::FromLines(
        {
            " Soubor  Zobrazit  Možnosti                                                     ",
            "║                                                                              ║",
            "║                                                                              ║",
            "║  [ ] CheckBox                                                                ║",
            "║                                                                              ║",
            "║  Zadejte text:                                                               ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "╚══════════════════════════════════════════════════════════════════════════════╝",
        },
        {
            "FFFFFFFFgggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyggggggggggggyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyygggggggggggggyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyggggggggggggggggggggyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
        });
}

// The second window on 80 x 25 with its button focused, and over it the "Zobrazit dialog" box with
// "No" focused: centred at column 15, row 7, its last row on the second window's bottom row.
ScreenImage DialogOverSecondWindow80x25() {
    return ScreenImage::FromLines(
        {
            " Soubor  Zobrazit  Možnosti                                                     ",
            "║                                                                              ║",
            "║                                                                              ║",
            "║  [ ] CheckBox                                                                ║",
            "║                                                                              ║",
            "║  Za Možnosti                                                                 ║",
            "║    ║                                                               ║         ║",
            "║    ║         ╔════════════════════════════════════════════════╗    ║         ║",
            "║    ║Zadejte t║                                                ║    ║         ║",
            "║    ║         ║ Zobrazení dialogu                              ║    ║         ║",
            "║    ║         ║                                                ║    ║         ║",
            "║    ║         ║ Toto je testovací zobrazení dialogu.           ║    ║         ║",
            "║    ║   Zobraz║                                                ║    ║         ║",
            "║    ║         ║                                                ║    ║         ║",
            "║    ║         ║                                                ║    ║         ║",
            "║    ║         ║       Yes             No           Cancel      ║    ║         ║",
            "║    ╚═════════╚════════════════════════════════════════════════╝════╝         ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "║                                                                              ║",
            "╚══════════════════════════════════════════════════════════════════════════════╝",
        },
        {
            "ggggggggFFFFFFFFFFgggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyggggggggggggyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyygggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggyyyyyyyyyy",
            "yyyyybbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbyyyyyyyyyy",
            "yyyggbbbbbbbbbbrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbyyyyyyyyyy",
            "yyyyybgggggggggrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbyyyyyyyyyy",
            "yyyyybbbbbbbbbbrrgggggggggggggggggrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbyyyyyyyyyy",
            "yyyyybbbbbbbbbbrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbyyyyyyyyyy",
            "yyyyybbbbbbbbbbrrggggggggggggggggggggggggggggggggggggrrrrrrrrrrrrbbbbbyyyyyyyyyy",
            "yyyyybbbFFFFFFFrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbyyyyyyyyyy",
            "yyyyybbbbbbbbbbrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbyyyyyyyyyy",
            "yyyyybbbbbbbbbbrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbyyyyyyyyyy",
            "yyyyybbbbbbbbbbrrrrrggggggggggrrrrrFFFFFFFFFFrrrrrggggggggggrrrrrbbbbbyyyyyyyyyy",
            "yyyyybbbbbbbbbbrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
            "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
        });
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
        for (const auto* list : {&app->GetShownWindows(), &app->GetHiddenWindows()})
            for (const Window* w : *list)
                EXPECT_EQ(w, probe.get()) << "a destroyed window is still listed";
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

    // "Soubor" current with no menu open: the quit confirmation, then "Yes".
    void QuitFrom(const MainView& main) {
        script.Press(kEnter);
        script.Expect("\"Soubor\" open: \"Konec\"", Scene(GetParam(), main.Open(0)), {Layer::kMain},
                      demo->mainBar);
        script.Press(kEnter);
        script.Expect("\"Konec\": the quit confirmation, \"Yes\" focused",
                      Scene(GetParam(), main, QuitDialog(0)), {Layer::kMessageBox, Layer::kMain});
        script.Press(kEnter);
    }

    // The last picture the console received: when the last window closes, the final repaint
    // writes nothing, so the console keeps the frame painted when the confirmation vanished.
    void ExpectFinalScreen(const MainView& main) {
        EXPECT_TRUE(SameScreen(ScreenImage::FromConsole(), Scene(GetParam(), main)))
            << "the last frame, after \"Yes\"";
    }

    ScreenImage At(const MainView& m) { return Scene(GetParam(), m); }
    ScreenImage At(const MainView& m, const SecondView& s, const DialogView* d = nullptr) {
        return Scene(GetParam(), m, s, d);
    }

    // The windows as they are first shown: the bar focused, its first entry current.
    const MainView start;
    const SecondView secondStart;

    Demo::DemoObjects* demo = nullptr;
    FlowScript script{GetParam()};
    std::unique_ptr<RepaintProbe> probe;
};

TEST_P(DemoFlowTest, StartScreenAndEveryMainMenu) {
    const Stack mainOnly = {Layer::kMain};
    Control* bar = demo->mainBar;
    script.Expect("start: the bar has the focus, \"Soubor\" current", At({}), mainOnly, bar);
    if (Is80x25(GetParam()))
        script.Expect("start, as written out", StartScreen80x25(), mainOnly, bar);

    script.Press(kEnter);
    script.Expect("\"Soubor\" open", At(start.Open(0)), mainOnly, bar);
    script.Press(kRight);
    script.Expect("Right in an open menu does nothing", At(start.Open(0)), mainOnly, bar);
    script.Press(kEscape);
    script.Expect("Escape closes it", At({}), mainOnly, bar);

    script.Press(kRight);
    script.Expect("Right: \"Zobrazit\" current", At(start.Current(1)), mainOnly, bar);
    script.Press(kEnter);
    script.Expect("\"Zobrazit\" open: \"Okno v okně\"", At(start.Open(1)), mainOnly, bar);
    script.Press(kEscape);

    script.Press(kRight);
    script.Expect("Right: \"Možnosti\" current", At(start.Current(2)), mainOnly, bar);
    script.Press(kEnter);
    script.Expect("\"Možnosti\" open: \"Nabídka 1..3\"", At(start.Open(2)), mainOnly, bar);

    // The three offers have no handler: Enter leaves everything as it is.
    struct Step {
        int key;
        int selected;
        const char* name;
    };
    const Step offers[] = {
        {kEnter, 0, "Enter on \"Nabídka 1\" does nothing"},
        {kDown, 1, "Down: \"Nabídka 2\""},
        {kEnter, 1, "Enter on \"Nabídka 2\" does nothing"},
        {kDown, 2, "Down: \"Nabídka 3\""},
        {kEnter, 2, "Enter on \"Nabídka 3\" does nothing"},
        {kDown, 0, "Down wraps to \"Nabídka 1\""},
        {kUp, 2, "Up wraps to \"Nabídka 3\""},
        {kSpace, 2, "Space does nothing"},
    };
    for (const auto& step : offers) {
        script.Press(step.key);
        script.Expect(step.name, At(start.Open(2, step.selected)), mainOnly, bar);
    }
    script.Press(kEscape);
    script.Expect("Escape closes the menu, \"Možnosti\" stays current", At(start.Current(2)),
                  mainOnly, bar);
    script.Press(kEnter);
    script.Expect("reopened with the same selection", At(start.Open(2, 2)), mainOnly, bar);
    script.Press(kEscape);
    script.Press(kRight);
    script.Expect("Right wraps to \"Soubor\"", At({}), mainOnly, bar);
    script.Press(kLeft);
    script.Expect("Left wraps to \"Možnosti\"", At(start.Current(2)), mainOnly, bar);
    script.Press(kRight);

    QuitFrom({});
    Run();
    ExpectFinalScreen({});
}

TEST_P(DemoFlowTest, SecondWindowItsDialogAndItsClosing) {
    const Stack mainOnly = {Layer::kMain};
    const Stack second = {Layer::kSecond, Layer::kMain};
    const Stack dialog = {Layer::kMessageBox, Layer::kSecond, Layer::kMain};
    // Under the second window the main bar keeps its focus, "Zobrazit" highlighted.
    const MainView under = start.Current(1);

    script.Press({kRight, kEnter});
    script.Expect("\"Zobrazit\" open", At(start.Open(1)), mainOnly, demo->mainBar);
    script.Press(kEnter);
    script.Expect("\"Okno v okně\": the second window, its bar focused", At(under, {}), second,
                  demo->secondBar);

    // Tab order: bar, edit box, button; the label is passed over.
    script.Press(kTab);
    script.Expect("Tab: the edit box", At(under, secondStart.Focus(SecondFocus::kEditBox)), second,
                  demo->secondEditBox);
    script.Press(kTab);
    const SecondView onButton = secondStart.Focus(SecondFocus::kButton);
    script.Expect("Tab: the button", At(under, onButton), second, demo->dialogButton);

    struct Answer {
        const char* name;
        int tabs;  // from "Yes", the first button
    };
    for (const Answer answer : {Answer{"Yes", 0}, Answer{"No", 1}, Answer{"Cancel", 2}}) {
        const std::string by = std::string(" (closed by \"") + answer.name + "\")";
        script.Press(kEnter);
        DialogView box = ShowDialog(0);
        script.Expect("the dialog, \"Yes\" focused" + by, At(under, onButton, &box), dialog);
        for (int k = 1; k <= answer.tabs; ++k) {
            script.Press(kTab);
            box.focused = k;
            script.Expect("Tab in the dialog" + by, At(under, onButton, &box), dialog);
            if (k == 1 && Is80x25(GetParam()))
                script.Expect("\"No\" focused, as written out", DialogOverSecondWindow80x25(),
                              dialog);
        }
        script.Press(kEnter);
        script.Expect("the dialog is gone, the second window active again" + by,
                      At(under, onButton), second, demo->dialogButton);
    }

    script.Press(kTab);
    script.Expect("Tab from the button: the bar again", At(under, {}), second, demo->secondBar);
    script.Press(kEnter);
    script.Expect("\"Možnosti\" open: \"Zavřít okno\"", At(under, secondStart.OpenMenu()), second,
                  demo->secondBar);
    script.Press(kEnter);
    script.Expect("\"Zavřít okno\": the main window active again", At(under), mainOnly,
                  demo->mainBar);

    // Shown again, the second window gives the focus back to its bar, its menu closed.
    script.Press({kEnter, kEnter});
    script.Expect("reopened", At(under, {}), second, demo->secondBar);
    script.Press({kEnter, kEnter});
    script.Expect("closed again", At(under), mainOnly, demo->mainBar);

    script.Press(kLeft);
    QuitFrom({});
    Run();
    ExpectFinalScreen({});
}

TEST_P(DemoFlowTest, CheckBoxTogglesWithSpaceAndEnter) {
    const Stack mainOnly = {Layer::kMain};
    Control* box = demo->checkBox;
    using F = MainFocus;

    script.Press(kTab);
    script.Expect("Tab: the check box; the bar's entry no longer highlighted",
                  At(start.Focus(F::kCheckBox)), mainOnly, box);
    struct Step {
        int key;
        bool checked;
        const char* name;
    };
    const Step steps[] = {
        {kSpace, true, "Space checks it"},
        {kEnter, false, "Enter unchecks it"},
        {kEscape, false, "Escape does nothing"},
        {kEnter, true, "Enter checks it"},
        {kBackspace, true, "Backspace does nothing"},
    };
    for (const auto& step : steps) {
        script.Press(step.key);
        script.Expect(step.name, At(start.Focus(F::kCheckBox).Checked(step.checked)), mainOnly,
                      box);
    }
    script.Press(kTab);
    script.Expect("Tab: the edit box", At(start.Focus(F::kEditBox).Checked(true)), mainOnly,
                  demo->mainEditBox);
    script.Press(kTab);
    script.Expect("Tab passes the label: the bar", At(start.Checked(true)), mainOnly,
                  demo->mainBar);

    QuitFrom(start.Checked(true));
    Run();
    EXPECT_TRUE(demo->checkBox->IsChecked());
    ExpectFinalScreen(start.Checked(true));
}

// The texts an edit box shows after each repaint of an edit, the text before the edit first:
// Backspace takes the last character, Tab is ignored, Enter ends the edit.
std::vector<std::u16string> EditStates(std::u16string text, std::u16string_view typed) {
    std::vector<std::u16string> states = {text};
    for (char16_t u : typed) {
        if (u == 13) break;
        if (u == 9) continue;
        if (u == 8) {
            if (text.empty()) continue;
            text.pop_back();
        } else {
            text.push_back(u);
        }
        states.push_back(text);
    }
    return states;
}

TEST_P(DemoFlowTest, TypingInBothEditBoxes) {
    WatchRepaints();
    const Stack mainOnly = {Layer::kMain};
    const Stack second = {Layer::kSecond, Layer::kMain};
    using F = MainFocus;

    // Lower case, a slip taken back, then capitals: 22 letters, more than the box's 20 cells.
    const std::u16string mainTyped = u"ěščřžýáíéůúx\bĚŠČŘŽÝÁÍÉŮÚ\r";
    const std::u16string mainText = u"ěščřžýáíéůúĚŠČŘŽÝÁÍÉŮÚ";
    // Exactly 20 characters, with a space and a Tab that the edit ignores.
    const std::u16string secondTyped = u"Příliš ŽLUŤOUČKÝ\t kůň\r";
    const std::u16string secondText = u"Příliš ŽLUŤOUČKÝ kůň";

    script.Press({kTab, kTab});
    script.Expect("the main edit box focused", At(start.Focus(F::kEditBox)), mainOnly,
                  demo->mainEditBox);
    script.Press(kEnter);
    script.Type(mainTyped);
    script.Expect("the edit closed by its Enter; the end of the text shown",
                  At(start.Focus(F::kEditBox).Text(mainText)), mainOnly, demo->mainEditBox);
    script.Press(kTab);
    const MainView mainDone = start.Text(mainText);
    script.Expect("Tab moves on once the edit is closed", At(mainDone), mainOnly, demo->mainBar);

    script.Press({kRight, kEnter, kEnter});
    const MainView under = mainDone.Current(1);
    script.Expect("the second window", At(under, {}), second, demo->secondBar);
    script.Press(kTab);
    script.Expect("its edit box focused", At(under, secondStart.Focus(SecondFocus::kEditBox)),
                  second, demo->secondEditBox);
    script.Press(kEnter);
    script.Type(secondTyped);
    script.Expect("the Tab typed during the edit kept the focus; the text shown",
                  At(under, secondStart.Focus(SecondFocus::kEditBox).Text(secondText)), second,
                  demo->secondEditBox);
    script.Press({kTab, kTab, kEnter, kEnter});
    script.Expect("the second window closed", At(under), mainOnly, demo->mainBar);

    script.Press(kLeft);
    QuitFrom(mainDone);
    Run();
    EXPECT_EQ(demo->mainEditBox->GetText(), mainText);
    EXPECT_EQ(demo->secondEditBox->GetText(), secondText);
    EXPECT_FALSE(demo->mainEditBox->IsEditing());
    EXPECT_FALSE(demo->secondEditBox->IsEditing());
    ExpectFinalScreen(mainDone);

    // Between two keystrokes of an edit the user sees the box with the text so far, in the focus
    // colour, and the cursor visible on the cell after the text (or on the last cell once the
    // text fills the box); outside the edits the cursor is hidden.
    struct Edit {
        const char* name;
        std::vector<std::u16string> states;
        std::function<ScreenImage(const std::u16string&)> screen;
        int cursorX0, cursorY;
        Stack stack;
    };
    const Edit edits[] = {
        {"main edit box", EditStates(u"", mainTyped),
         [&](const std::u16string& t) { return At(start.Focus(F::kEditBox).Text(t)); }, kMainEditX,
         kMainEditY, mainOnly},
        {"second edit box", EditStates(u"", secondTyped),
         [&](const std::u16string& t) {
             return At(under, secondStart.Focus(SecondFocus::kEditBox).Text(t));
         },
         kSecondEditX, kSecondEditY, second},
    };
    std::vector<const Shot*> during;
    for (const Shot& record : probe->records)
        if (record.cursorVisible) during.push_back(&record);
    size_t next = 0;
    for (const Edit& edit : edits) {
        // One repaint per character taken; each shows what the previous one left.
        const size_t repaints = edit.states.size() - 1;
        ASSERT_GE(during.size(), next + repaints) << edit.name;
        for (size_t k = 0; k < repaints; ++k) {
            const Shot& seen = *during[next + k];
            const std::u16string& text = edit.states[k];
            SCOPED_TRACE(std::string(edit.name) + ", text so far \"" + Narrow(text) + "\"");
            EXPECT_TRUE(SameScreen(seen.screen, edit.screen(text)));
            EXPECT_EQ(seen.cursor.X, edit.cursorX0 + EditCursorOffset(text, kEditWidth));
            EXPECT_EQ(seen.cursor.Y, edit.cursorY);
            EXPECT_EQ(seen.textAttribute, kFocus) << "typing in the focus colour";
            EXPECT_EQ(seen.shown, edit.stack);
        }
        next += repaints;
    }
    EXPECT_EQ(during.size(), next) << "the cursor showed outside the two edits";
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoFlowTest, ::testing::ValuesIn(kSizes), SizeName);

// The program as its entry point runs it: RunDemo builds, shows and tears down by itself.
class DemoProgramTest : public ::testing::TestWithParam<ConsoleSize> {
  protected:
    void TearDown() override {
        // The program keeps its Application until the process ends; a test process runs the
        // program more than once, so each run's is released here.
        delete Demo::application;
        Demo::application = nullptr;
    }
};

TEST_P(DemoProgramTest, QuitNoKeepsTheProgramAndYesEndsIt) {
    const ConsoleSize& size = GetParam();
    VC::Reset(WindowOf(size));
    FlowScript script(size);
    const Stack mainOnly = {Layer::kMain};
    const Stack asking = {Layer::kMessageBox, Layer::kMain};

    script.Press({kEnter, kEnter});
    script.Expect("the quit confirmation", Scene(size, {}, QuitDialog(0)), asking);
    script.Press(kTab);
    script.Expect("Tab: \"No\"", Scene(size, {}, QuitDialog(1)), asking);
    script.Press(kEnter);
    script.Expect("\"No\": the program goes on, the menu closed", Scene(size, {}), mainOnly);
    script.Press({kEnter, kEnter});
    script.Expect("asked again, \"Yes\" focused", Scene(size, {}, QuitDialog(0)), asking);
    script.Press(kEnter);

    EXPECT_EQ(Demo::RunDemo(), 0);
    script.Verify();
    EXPECT_TRUE(Demo::application->GetShownWindows().empty());
    EXPECT_TRUE(Demo::application->GetHiddenWindows().empty()) << "every window was destroyed";
    EXPECT_TRUE(SameScreen(ScreenImage::FromConsole(), Scene(size, {})));
    EXPECT_EQ(VC::CharactersLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoProgramTest, ::testing::ValuesIn(kSizes), SizeName);

}  // namespace
}  // namespace Zavlin::Testing
