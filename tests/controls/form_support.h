// A small form on a shown window, shared by the tests of keys with modifiers, pastes and the
// mouse: a label, an edit box, a layout, two buttons and a check box, with every handler call
// noted in a log, and a menu bar that a test may put in front.
#pragma once

#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/layout.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/platform/virtual_console.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {

// The window sits at screen (2, 1), 12 rows by 40 columns; a control at (x, y) in it is at
// screen (2 + x, 1 + y). Tab order: label (passed over), edit, layout (passed over), OK, check,
// Zrušit.
//
//   edit    control (10, 2) 12 wide  -> screen columns 12..23, row 3
//   OK      control (2, 5)  8 wide   -> screen columns 4..11, row 6
//   check   control (2, 7)  "[ ] Volba" -> screen columns 4..12, row 8
//   Zrušit  control (14, 5) 8 wide   -> screen columns 16..23, row 6
struct Form {
    static constexpr int kEditRow = 3;
    static constexpr int kEditColumn = 12;
    static constexpr int kButtonRow = 6;
    static constexpr int kOkColumn = 4;
    static constexpr int kCancelColumn = 16;
    static constexpr int kCheckRow = 8;
    static constexpr int kCheckColumn = 4;

    explicit Form(Application* app) : window(app) {
        window.SetPosition(2, 1);
        window.SetSize(12, 40);
        window.SetColor(0x1F);
        window.SetBorderStyle(1);
        label.SetPosition(2, 2);
        edit.SetPosition(10, 2);
        edit.SetSize(1, 12);
        ok.SetPosition(2, 5);
        check.SetPosition(2, 7);
        cancel.SetPosition(14, 5);
        ok.onClick.AddHandler([this](Component*) { log.push_back("ok"); });
        cancel.onClick.AddHandler([this](Component*) { log.push_back("cancel"); });
        check.onChange.AddHandler(
            [this](Component*) { log.push_back(check.IsChecked() ? "check on" : "check off"); });
        edit.onChange.AddHandler(
            [this](Component*) { log.push_back("edit " + Utf8(edit.GetText())); });
        for (Control* c : std::vector<Control*>{&label, &edit, &layout, &ok, &check, &cancel})
            window.AddControl(c);
    }

    // A bar on the window's top row: "Soubor" (menu "Nový", "Konec", "Další" with the sub-menu
    // "Hluboko"), "Úpravy" (menu "Čeština", "Šablona"), "Nápověda" (no menu). Added before
    // Show, so that Tab reaches it after Zrušit.
    void AddBar() {
        for (auto* item : {&soubor, &upravy, &napoveda}) bar.AddItem(item);
        souborMenu.AddItem(&novy);
        souborMenu.AddItem(&konec);
        souborMenu.AddItem(&dalsi);
        dalsiMenu.AddItem(&hluboko);
        dalsi.SetSubMenu(&dalsiMenu);
        upravyMenu.AddItem(&cestina);
        upravyMenu.AddItem(&sablona);
        soubor.SetSubMenu(&souborMenu);
        upravy.SetSubMenu(&upravyMenu);
        for (auto* item : {&novy, &konec, &hluboko, &cestina, &sablona, &napoveda}) {
            item->onClick.AddHandler(
                [this, item](Component*) { log.push_back(Utf8(item->GetText())); });
        }
        window.AddControl(&bar);
    }

    // Shows the window; it is closed at `closeAt`.
    void Run(uint64_t closeAt) {
        VirtualConsole::RunAt(closeAt, [this] { window.Close(); });
        window.Show();
    }

    // The name of the control that has the focus, as the tests write it.
    std::string Focus() const {
        const Control* front = window.GetControls().front();
        if (!front->IsFocused()) return "(none)";
        if (front == &label) return "label";
        if (front == &edit) return "edit";
        if (front == &layout) return "layout";
        if (front == &ok) return "ok";
        if (front == &check) return "check";
        if (front == &cancel) return "cancel";
        if (front == &bar) return "bar";
        return "(other)";
    }

    // Which menus are open.
    std::set<std::string> Open() const {
        std::set<std::string> open;
        if (souborMenu.IsVisible()) open.insert("soubor");
        if (upravyMenu.IsVisible()) open.insert("upravy");
        if (dalsiMenu.IsVisible()) open.insert("dalsi");
        return open;
    }

    // Notes the focus at virtual time t, on the loop thread, before that moment's input.
    void NoteFocusAt(uint64_t t) {
        VirtualConsole::RunAt(t, [this] { log.push_back("focus " + Focus()); });
    }

    Window window;
    Controls::Label label{u"Jméno:"};
    Controls::EditBox edit;
    Controls::Layout layout;
    Controls::Button ok{u"OK"};
    Controls::CheckBox check{u"Volba"};
    Controls::Button cancel{u"Zrušit"};
    Controls::MenuBar bar;
    Controls::MenuItem soubor{u"Soubor"}, upravy{u"Úpravy"}, napoveda{u"Nápověda"};
    Controls::Menu souborMenu, upravyMenu, dalsiMenu;
    Controls::MenuItem novy{u"Nový"}, konec{u"Konec"}, dalsi{u"Další"}, hluboko{u"Hluboko"};
    Controls::MenuItem cestina{u"Čeština"}, sablona{u"Šablona"};
    std::vector<std::string> log;
};

// A fresh console, application and form for each test, and for each case of a table (Fresh).
class FormTest : public ConsoleTest {
  protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { f.reset(); }
    Form& Fresh() {
        f.reset();
        StartConsole();
        f = std::make_unique<Form>(app.get());
        return *f;
    }
    std::unique_ptr<Form> f;
};

}  // namespace Zavlin::Testing
