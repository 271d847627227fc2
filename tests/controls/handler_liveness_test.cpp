// An edit's onChange runs when the focus leaves the box (a click elsewhere, FocusControl): what
// the handler deletes, hides or takes out of the window is looked at again before the window goes
// on with it. Run under ASan, a control used after it was freed is a failure.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/controls/status_bar.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using Controls::Button;
using Controls::EditBox;
using Controls::Menu;
using Controls::MenuBar;
using Controls::MenuItem;
using Controls::StatusBar;
using Controls::StatusItem;
using VirtualConsole::Tick;
namespace VC = VirtualConsole;

// A window at (2, 1) with an edit box (focused first) at screen (4, 3) and a button at screen
// (4, 5); every part on the heap, so that a handler may delete it.
struct Parts {
    explicit Parts(Application* app) : window(std::make_unique<Window>(app)) {
        window->SetPosition(2, 1);
        window->SetSize(10, 40);
        window->SetBorderStyle(1);
        edit = new EditBox(u"ab");
        edit->SetPosition(2, 2);
        edit->SetSize(1, 10);
        button = new Button(u"Go");
        button->SetPosition(2, 4);
        button->SetSize(1, 6);
        window->AddControl(edit);
        window->AddControl(button);
        button->onClick.AddHandler([this] { log.push_back("click"); });
    }
    ~Parts() {
        delete edit;
        delete button;
    }
    std::unique_ptr<Window> window;
    EditBox* edit = nullptr;
    Button* button = nullptr;
    std::vector<std::string> log;
};

struct Case {
    const char* name;
    std::function<void(Parts&)> onChange;
    std::vector<std::string> log;
    bool buttonFocused;  // at the end, when the button is still there
};

TEST_F(ConsoleTest, WhatAnEditsOnChangeDeletesOrTakesOutIsNotUsedByTheClickThatEndedTheEdit) {
    const Case cases[] = {
        {"the edit box deleted",
         [](Parts& p) {
             delete p.edit;
             p.edit = nullptr;
         },
         {"click"},
         true},
        {"the button taken out of the window",
         [](Parts& p) { p.window->RemoveControl(p.button); },
         {},
         false},
        {"the button hidden", [](Parts& p) { p.button->SetVisible(false); }, {}, false},
        {"the button deleted",
         [](Parts& p) {
             delete p.button;
             p.button = nullptr;
         },
         {},
         false},
        {"the window deleted", [](Parts& p) { p.window.reset(); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parts parts(app.get());
        parts.edit->onChange.AddHandler([&parts, &c] { c.onChange(parts); });
        const uint64_t at = VC::Now();
        VC::PressKey(kEnter, at + Tick(1));  // opens the edit
        VC::TypeText(u"c", at + Tick(2));
        VC::Click(5, 5, at + Tick(3));  // on the button: the edit ends, its onChange runs
        Window* shown = parts.window.get();
        VC::RunAt(at + Tick(5), [&parts] {
            if (parts.window) parts.window->Close();
        });
        shown->Show();
        if (parts.window) {
            EXPECT_EQ(VC::Now(), at + Tick(5)) << "the loop went on to its close";
        }
        EXPECT_EQ(parts.log, c.log);
        if (parts.button && parts.window) {
            EXPECT_EQ(parts.button->IsFocused(), c.buttonFocused);
        }
        if (parts.edit) {
            EXPECT_EQ(parts.edit->GetText(), u"abc");
            EXPECT_FALSE(parts.edit->IsEditing());
        }
    }
}

TEST_F(ConsoleTest, AnAltLetterWhoseEditsOnChangeDeletesOrDisablesTheEntryOpensNothing) {
    struct EntryCase {
        const char* name;
        bool deleted;  // else disabled
    };
    for (const EntryCase& c :
         {EntryCase{"the entry deleted", true}, EntryCase{"the entry disabled", false}}) {
        SCOPED_TRACE(c.name);
        Window window(app.get());
        window.SetPosition(2, 1);
        window.SetSize(10, 40);
        window.SetBorderStyle(1);
        EditBox edit(u"ab");
        edit.SetPosition(2, 2);
        edit.SetSize(1, 10);
        MenuBar bar;
        Menu menu;
        MenuItem open(u"Open");
        menu.AddItem(&open);
        auto* file = new MenuItem(u"File");
        file->SetSubMenu(&menu);
        bar.AddItem(file);
        window.AddControl(&edit);
        window.AddControl(&bar);
        edit.onChange.AddHandler([&file, &c] {
            if (c.deleted) {
                delete file;
                file = nullptr;
            } else {
                file->SetEnabled(false);
            }
        });
        const uint64_t at = VC::Now();
        VC::PressKey(kEnter, at + Tick(1));
        VC::TypeText(u"c", at + Tick(2));
        VC::PressKey('F', Console::kModAlt, at + Tick(3));
        VC::RunAt(at + Tick(5), [&window] { window.Close(); });
        window.Show();
        EXPECT_EQ(edit.GetText(), u"abc");
        EXPECT_FALSE(edit.IsEditing());
        EXPECT_FALSE(menu.IsVisible());
        delete file;
    }
}

TEST_F(ConsoleTest, AClickOnAStatusBarItemWhoseEditsOnChangeDeletesTheBarRunsNothing) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "the bar deleted" : "the bar kept");
        Window window(app.get());
        window.SetPosition(2, 1);
        window.SetSize(10, 40);
        window.SetBorderStyle(1);
        EditBox edit(u"ab");
        edit.SetPosition(2, 2);
        edit.SetSize(1, 10);
        std::vector<std::string> runs;
        auto* bar = new StatusBar;
        bar->SetItems({StatusItem(Console::kVkF1, u"Help", [&runs] { runs.push_back("F1"); })});
        window.AddControl(&edit);
        window.AddControl(bar);
        edit.onChange.AddHandler([&bar, deleted] {
            if (!deleted) return;
            delete bar;
            bar = nullptr;
        });
        const uint64_t at = VC::Now();
        VC::PressKey(kEnter, at + Tick(1));
        VC::TypeText(u"c", at + Tick(2));
        VC::Click(4, 9, at + Tick(3));  // "F1 Help" on the interior's bottom row
        VC::RunAt(at + Tick(5), [&window] { window.Close(); });
        window.Show();
        EXPECT_EQ(edit.GetText(), u"abc");
        EXPECT_FALSE(edit.IsEditing());
        EXPECT_EQ(runs, deleted ? std::vector<std::string>{} : std::vector<std::string>{"F1"});
        delete bar;
    }
}

TEST_F(ConsoleTest, FocusControlAfterAnOnChangeThatTookTheTargetOutIsFalseAndReturns) {
    Parts parts(app.get());
    parts.edit->onChange.AddHandler([&parts] { parts.window->RemoveControl(parts.button); });
    parts.window->ComputeBounds(screen());
    parts.edit->SetFocused(true);
    parts.edit->HandleKey(kEnter);
    parts.edit->Draw(screen());  // the typing starts
    parts.edit->HandleEvent(InputEvent::Key(0, 0, u"c"));
    EXPECT_FALSE(parts.window->FocusControl(parts.button));
    EXPECT_TRUE(parts.edit->IsFocused());
    EXPECT_EQ(parts.window->GetControls().front(), parts.edit);
}

}  // namespace
}  // namespace Zavlin::Testing
