// A to-do list: a menu bar (File, Edit, Help), an edit box whose text becomes a new item, a list
// box of the items (Space marks the selected one done or not, Delete removes it; the list scrolls
// once it is longer than its rows), a status line, a confirmation on quit, and an About window
// that counts what is done. The list takes the rest of the window, whatever its size.
#pragma once

#include <zavlin/zavlin.h>

#include <algorithm>
#include <string>
#include <vector>

// One thing to do.
struct TodoItem {
    std::u16string text;
    bool done = false;
};

class TodoApp {
  public:
    explicit TodoApp(Zavlin::Application& application);

    // Shows the main window; returns when File > Quit has been confirmed.
    void Run() { mainWindow.Show(); }

    // The items, in the order they were added.
    const std::vector<TodoItem>& Items() const { return items; }
    size_t DoneCount() const {
        return static_cast<size_t>(std::ranges::count_if(items, &TodoItem::done));
    }

  private:
    // The list and the status line again, after the items have changed.
    void Refill();
    // "2 of 3": the items done of all of them.
    std::string Progress() const;

    Zavlin::Application& app;
    std::vector<TodoItem> items;
    // Before the windows and their controls, so that they are laid out by it to the end.
    Zavlin::Column mainLayout, top, aboutLayout;
    Zavlin::Row newItemRow, closeRow, spring;  // spring: an empty row that takes the room left

    Zavlin::Window mainWindow, aboutWindow;
    Zavlin::Controls::MenuBar bar;
    Zavlin::Controls::MenuItem entries[3]{Zavlin::Controls::MenuItem{u"File"},
                                          Zavlin::Controls::MenuItem{u"Edit"},
                                          Zavlin::Controls::MenuItem{u"Help"}};
    Zavlin::Controls::Menu menus[3];
    Zavlin::Controls::MenuItem quitItem{u"Quit"}, markAllItem{u"Mark all done"},
        unmarkAllItem{u"Unmark all"}, aboutItem{u"About"};
    Zavlin::Controls::EditBox newItemBox;
    Zavlin::Controls::Label status, aboutCount;
    Zavlin::Controls::ListBox list;
};
