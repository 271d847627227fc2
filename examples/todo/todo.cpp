#include "todo.h"

using namespace Zavlin;
using namespace Zavlin::Colors;
using namespace Zavlin::Controls;

TodoApp::TodoApp(Application& application) : app(application) {
    mainWindow.SetFullScreen(true);
    mainWindow.SetBorderStyle(2);
    mainWindow.SetColor(Attribute(kWhite, kBlue));
    // An item's handler runs once the menus have closed.
    bar.AddMenu(u"File", {&quitItem});
    bar.AddMenu(u"Edit", {&markAllItem, &unmarkAllItem});
    bar.AddMenu(u"Help", {&aboutItem});
    // Raised when an edit that changed the text is closed with Enter.
    newItemBox.onChange.AddHandler([this] { AddItem(); });
    list.onKey.AddHandler([this] { ListKey(); });
    newItemLabel.SetColor(Attribute(kBrightYellow, kBlue));
    status.SetColor(Attribute(kGray, kBlue));
    list.SetColor(mainWindow.GetColor());
    list.SetFocusColor(Attribute(kBlack, kBrightCyan));
    Refill();
    // The bar lies on the frame's top edge, outside the layout, and comes first in the Tab order.
    mainWindow.AddControl(&bar);
    newItemRow.SetGap(2);
    mainLayout.SetGap(1).SetPadding(1);
    mainWindow.SetLayout(&mainLayout);

    aboutWindow.SetCentered(true);
    aboutWindow.SetSizeFromLayout(true);
    aboutWindow.SetBorderStyle(1);
    aboutWindow.SetColor(Attribute(kBlack, kGray));
    aboutTitle.SetColor(aboutWindow.GetColor());
    aboutCount.SetColor(Attribute(kBlue, kGray));
    // Escape closes the About window too, whichever control has the focus.
    aboutWindow.onKey.On(Console::kVkEscape, [this] { aboutWindow.Close(); });
    aboutLayout.SetCrossAlign(Align::Center).SetGap(1).SetPadding(1);
    aboutWindow.SetLayout(&aboutLayout);
}

void TodoApp::Quit() {
    if (ShowMessageBox(&app, u"Quit", u"Close the to-do list?", MessageBoxButtons::YesNo) ==
        MessageBoxResult::Yes)
        app.CloseAllWindows();
}

void TodoApp::MarkAll(bool done) {
    for (TodoItem& each : items) each.done = done;
    Refill();
}

void TodoApp::About() {
    aboutCount.SetText(Progress() + " items done.");
    aboutWindow.Show();  // modal: the main window waits until it is closed
}

void TodoApp::AddItem() {
    if (newItemBox.GetText().empty()) return;
    items.push_back({newItemBox.GetText(), false});
    newItemBox.SetText(u"");
    Refill();
    list.SetSelectedIndex(static_cast<int64_t>(items.size()) - 1);  // the new one, in sight
}

void TodoApp::ListKey() {
    const InputEvent& key = list.onKey.GetKey();
    const bool tick = key.Is(Console::kVkSpace), remove = key.Is(Console::kVkDelete);
    if ((!tick && !remove) || list.GetSelectedIndex() == ListBox::kNoSelection) return;
    const auto item = items.begin() + list.GetSelectedIndex();
    if (tick) item->done = !item->done;
    if (remove) items.erase(item);  // the item that followed takes its place in the list
    Refill();
    list.onKey.MarkHandled();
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
