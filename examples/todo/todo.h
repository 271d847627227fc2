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
    explicit TodoApp(Zavlin::Application& app);

    // Shows the main window; returns when File > Quit has been confirmed.
    void Run() { mainWindow.Show(); }

    // The items, in the order they were added.
    const std::vector<TodoItem>& Items() const { return items; }
    size_t DoneCount() const {
        return static_cast<size_t>(std::ranges::count_if(items, &TodoItem::done));
    }

  private:
    // The list and the status line again, after the items have changed.
    void Refill() {
        // The rows are made from the items as they are drawn; the selection and the scroll stay.
        list.SetItemSource(items.size(), [this](size_t i) {
            return (items[i].done ? u"[X] " : u"[ ] ") + items[i].text;
        });
        status.SetText(items.empty() ? "Nothing to do." : Progress() + " done");
    }
    // "2 of 3": the items done of all of them.
    std::string Progress() const {
        return std::to_string(DoneCount()) + " of " + std::to_string(items.size());
    }
    void MarkAll(bool done) {
        for (TodoItem& each : items) each.done = done;
        Refill();
    }

    std::vector<TodoItem> items;
    Zavlin::Window mainWindow, aboutWindow;
    Zavlin::Controls::MenuBar bar;
    Zavlin::Controls::Label status, aboutTitle{u"To-do, a Zavlin example"}, aboutCount;
    Zavlin::Controls::EditBox newItemBox;
    Zavlin::Controls::ListBox list;
    Zavlin::Controls::Button close{u"Close", [this] { aboutWindow.Close(); }};
    // After the controls they lay out (and so gone first); Tab follows them. The status line
    // lies right under the new item's row, a blank row above the list, which takes the rest.
    Zavlin::Controls::Form mainLayout{{u"New item:", &newItemBox, Zavlin::Size::Flex()}};
    Zavlin::Column aboutLayout{&aboutTitle, &aboutCount, &close};
};
