#include "todo.h"

using namespace Zavlin;
using namespace Zavlin::Colors;
using namespace Zavlin::Controls;

TodoApp::TodoApp(Application& application)
    : app(application), mainWindow(&application), aboutWindow(&application) {
    mainWindow.SetFullScreen(true);
    mainWindow.SetBorderStyle(2);
    mainWindow.SetColor(Attribute(kWhite, kBlue));

    // The menus: each bar entry opens its own menu; an item's handler runs once they have closed.
    for (size_t i = 0; i < 3; ++i) {
        entries[i].SetSubMenu(&menus[i]);
        bar.AddItem(&entries[i]);
    }
    menus[0].AddItem(&quitItem);
    menus[1].AddItem(&markAllItem);
    menus[1].AddItem(&unmarkAllItem);
    menus[2].AddItem(&aboutItem);
    quitItem.onClick.AddHandler([this] {
        if (ShowMessageBox(&app, u"Quit", u"Close the to-do list?", MessageBoxButtons::YesNo) ==
            MessageBoxResult::Yes)
            app.CloseAllWindows();
    });
    for (MenuItem* item : {&markAllItem, &unmarkAllItem}) {
        item->onClick.AddHandler([this, done = item == &markAllItem] {
            for (TodoItem& each : items) each.done = done;
            Refill();
        });
    }
    aboutItem.onClick.AddHandler([this] {
        aboutCount.SetText(Progress() + " items done.");
        aboutWindow.Show();  // modal: the main window waits until it is closed
    });

    // Raised when an edit that changed the text is closed with Enter.
    newItemBox.onChange.AddHandler([this] {
        if (newItemBox.GetText().empty()) return;
        items.push_back({newItemBox.GetText(), false});
        newItemBox.SetText(u"");
        Refill();
        list.SetSelectedIndex(static_cast<int64_t>(items.size()) - 1);  // the new one, in sight
    });
    // Space and Delete act on the selected item; every other key moves the selection.
    list.onKey.AddHandler([this] {
        const InputEvent& key = list.onKey.GetKey();
        const bool tick = key.Is(Console::kVkSpace), remove = key.Is(Console::kVkDelete);
        if ((!tick && !remove) || list.GetSelectedIndex() == ListBox::kNoSelection) return;
        const auto item = items.begin() + list.GetSelectedIndex();
        if (tick) item->done = !item->done;
        if (remove) items.erase(item);  // the item that followed takes its place in the list
        Refill();
        list.onKey.MarkHandled();
    });

    Label& newItemLabel = mainWindow.Add<Label>(u"New item:");
    newItemLabel.SetColor(Attribute(kBrightYellow, kBlue));
    status.SetColor(Attribute(kGray, kBlue));
    list.SetColor(mainWindow.GetColor());
    list.SetFocusColor(Attribute(kBlack, kBrightCyan));
    Refill();
    // The bar lies on the frame's top edge, outside the layout, and comes first in the Tab order.
    mainWindow.AddControl(&bar);
    newItemRow.Add(&newItemLabel).Add(&newItemBox, Size::Flex());
    newItemRow.SetGap(2);
    top.Add(&newItemRow).Add(&status);
    mainLayout.Add(&top).Add(&list, Size::Flex());  // the list takes the rows left
    mainLayout.SetGap(1);
    mainLayout.SetPadding(1);
    mainWindow.SetLayout(&mainLayout);
    app.AddWindow(&mainWindow);

    aboutWindow.SetCentered(true);
    aboutWindow.SetSize(9, 36);
    aboutWindow.SetBorderStyle(1);
    aboutWindow.SetColor(Attribute(kBlack, kGray));
    Label& aboutTitle = aboutWindow.Add<Label>(u"To-do, a Zavlin example");
    aboutTitle.SetColor(aboutWindow.GetColor());
    aboutCount.SetColor(Attribute(kBlue, kGray));
    Button& close = aboutWindow.Add<Button>(u"Close");
    close.onClick.AddHandler([this] { aboutWindow.Close(); });
    // Escape closes the About window too, whichever control has the focus.
    aboutWindow.onKey.AddHandler([this] {
        if (!aboutWindow.onKey.GetKey().Is(Console::kVkEscape)) return;
        aboutWindow.Close();
        aboutWindow.onKey.MarkHandled();
    });
    closeRow.Add(&spring, Size::Flex()).Add(&close).Add(&spring, Size::Flex());
    aboutLayout.Add(&aboutTitle).Add(&aboutCount).Add(&closeRow);
    aboutLayout.SetGap(1);
    aboutLayout.SetPadding(1);
    aboutWindow.SetLayout(&aboutLayout);
    app.AddWindow(&aboutWindow);
}

std::string TodoApp::Progress() const {
    return std::to_string(DoneCount()) + " of " + std::to_string(items.size());
}

void TodoApp::Refill() {
    // The rows are made from the items as they are drawn; the selection and the scroll stay.
    list.SetItemSource(items.size(), [this](size_t i) {
        return (items[i].done ? u"[X] " : u"[ ] ") + items[i].text;
    });
    status.SetText(items.empty() ? "Nothing to do." : Progress() + " done");
}
