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
    void Quit();
    void MarkAll(bool done);
    void About();
    void AddItem();
    // Space and Delete act on the selected item; every other key moves the selection.
    void ListKey();

    Zavlin::Application& app;
    std::vector<TodoItem> items;
    Zavlin::Window mainWindow{app}, aboutWindow{app};
    Zavlin::Controls::MenuItem quitItem{u"Quit", [this] { Quit(); }};
    Zavlin::Controls::MenuItem markAllItem{u"Mark all done", [this] { MarkAll(true); }};
    Zavlin::Controls::MenuItem unmarkAllItem{u"Unmark all", [this] { MarkAll(false); }};
    Zavlin::Controls::MenuItem aboutItem{u"About", [this] { About(); }};
    Zavlin::Controls::MenuBar bar;
    Zavlin::Controls::Label newItemLabel{u"New item:"}, status;
    Zavlin::Controls::EditBox newItemBox;
    Zavlin::Controls::ListBox list;
    Zavlin::Controls::Label aboutTitle{u"To-do, a Zavlin example"}, aboutCount;
    Zavlin::Controls::Button close{u"Close", [this] { aboutWindow.Close(); }};
    // After the controls they lay out (and so gone first); Tab follows them.
    Zavlin::Row newItemRow{{&newItemLabel}, {&newItemBox, Zavlin::Size::Flex()}};
    Zavlin::Column top{&newItemRow, &status};
    Zavlin::Column mainLayout{{&top}, {&list, Zavlin::Size::Flex()}};
    Zavlin::Column aboutLayout{&aboutTitle, &aboutCount, &close};
};
