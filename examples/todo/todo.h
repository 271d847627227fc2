// A to-do list: a menu bar (File, Edit, Help), an edit box whose text becomes a new item, a list
// box of the items (Space marks the selected one done or not, Delete removes it; the list scrolls
// once it is longer than its rows), a status line, a confirmation on quit, and an About window
// that counts what is done.
#pragma once

#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>

#include <memory>
#include <string>
#include <vector>

// One thing to do.
struct TodoItem {
    std::u16string text;
    bool done = false;
};

// The list of the items: Space marks the selected item done or not done, Delete removes it.
class TodoList : public Zavlin::Controls::ListBox {
  public:
    explicit TodoList(std::vector<TodoItem>& shown) : items(shown) {}
    void HandleKey(short key) override;
    bool HandleEvent(const Zavlin::InputEvent& event) override;
    // Shows the items again after they have changed.
    void Refill();
    // Raised after an item has been marked or removed.
    Zavlin::Event onEdit{this};

  private:
    std::vector<TodoItem>& items;
};

class TodoApp {
  public:
    explicit TodoApp(Zavlin::Application& application);

    // Shows the main window; returns when File > Quit has been confirmed.
    void Run() { mainWindow.Show(); }

    // The items, in the order they were added.
    const std::vector<TodoItem>& Items() const { return items; }
    size_t DoneCount() const;

  private:
    void AddItem(const std::u16string& text);
    void SetAllDone(bool done);
    void UpdateStatus();
    void Quit();
    void ShowAbout();

    Zavlin::Application& app;

    Zavlin::Window mainWindow;
    Zavlin::Controls::MenuBar bar;
    Zavlin::Controls::MenuItem fileEntry{u"File"};
    Zavlin::Controls::MenuItem editEntry{u"Edit"};
    Zavlin::Controls::MenuItem helpEntry{u"Help"};
    Zavlin::Controls::Menu fileMenu;
    Zavlin::Controls::Menu editMenu;
    Zavlin::Controls::Menu helpMenu;
    Zavlin::Controls::MenuItem quitItem{u"Quit"};
    Zavlin::Controls::MenuItem markAllItem{u"Mark all done"};
    Zavlin::Controls::MenuItem unmarkAllItem{u"Unmark all"};
    Zavlin::Controls::MenuItem aboutItem{u"About"};
    Zavlin::Controls::Label newItemLabel{u"New item:"};
    Zavlin::Controls::EditBox newItemBox;
    Zavlin::Controls::Label status;
    std::vector<TodoItem> items;
    TodoList list{items};

    Zavlin::Window aboutWindow;
    Zavlin::Controls::Label aboutTitle{u"To-do, a Zavlin example"};
    Zavlin::Controls::Label aboutCount;
    Zavlin::Controls::Button closeAbout{u"Close"};
};
