#include "todo.h"

#include <zavlin/dialogs/message_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/colors.h>

#include <string>

using namespace Zavlin;
using namespace Zavlin::Colors;

namespace {

constexpr uint16_t kListColor = Attribute(kWhite, kBlue);
constexpr uint16_t kFocusColor = Attribute(kBlack, kBrightCyan);
constexpr uint32_t kFirstItemRow = 5;
// The rows of the list on an 80 x 25 console, down to the row above the frame; a longer list
// scrolls.
constexpr uint32_t kListRows = 19;

std::u16string Shown(const TodoItem& item) { return (item.done ? u"[X] " : u"[ ] ") + item.text; }

}  // namespace

void TodoList::HandleKey(short key) {
    if (key == Console::kVkSpace && IsEnabled() && GetSelectedIndex() != kNoSelection) {
        TodoItem& item = items[static_cast<size_t>(GetSelectedIndex())];
        item.done = !item.done;
        Refill();
        onEdit.Raise();
        return;
    }
    ListBox::HandleKey(key);
}

bool TodoList::HandleEvent(const InputEvent& event) {
    if (event.kind == InputKind::Key && event.Is(Console::kVkDelete) && IsEnabled() &&
        GetSelectedIndex() != kNoSelection) {
        const auto index = static_cast<size_t>(GetSelectedIndex());
        items.erase(items.begin() + static_cast<ptrdiff_t>(index));
        Refill();  // the selection stays on the item that followed, or the new last one
        onEdit.Raise();
        return true;
    }
    return ListBox::HandleEvent(event);
}

void TodoList::Refill() {
    // The rows are made from the items as they are drawn; the selection and the scroll stay.
    SetItemSource(items.size(), [this](size_t index) { return Shown(items[index]); });
}

TodoApp::TodoApp(Application& application)
    : app(application), mainWindow(&application), aboutWindow(&application) {
    mainWindow.SetFullScreen(true);
    mainWindow.SetBorderStyle(2);
    mainWindow.SetColor(kListColor);

    // The menus: each bar entry opens its own menu; an item with a handler runs it after the
    // menus have closed.
    fileMenu.AddItem(&quitItem);
    editMenu.AddItem(&markAllItem);
    editMenu.AddItem(&unmarkAllItem);
    helpMenu.AddItem(&aboutItem);
    fileEntry.SetSubMenu(&fileMenu);
    editEntry.SetSubMenu(&editMenu);
    helpEntry.SetSubMenu(&helpMenu);
    bar.AddItem(&fileEntry);
    bar.AddItem(&editEntry);
    bar.AddItem(&helpEntry);
    quitItem.onClick.AddHandler([this](Component*) { Quit(); });
    markAllItem.onClick.AddHandler([this](Component*) { SetAllDone(true); });
    unmarkAllItem.onClick.AddHandler([this](Component*) { SetAllDone(false); });
    aboutItem.onClick.AddHandler([this](Component*) { ShowAbout(); });

    newItemLabel.SetPosition(3, 2);
    newItemLabel.SetColor(Attribute(kBrightYellow, kBlue));
    newItemBox.SetPosition(14, 2);
    newItemBox.SetSize(1, 40);
    // Raised when an edit that changed the text is closed with Enter.
    newItemBox.onChange.AddHandler([this](Component*) {
        AddItem(newItemBox.GetText());
        newItemBox.SetText(u"");
    });
    status.SetPosition(3, 3);
    status.SetColor(Attribute(kGray, kBlue));
    UpdateStatus();
    list.SetPosition(3, kFirstItemRow);
    list.SetSize(kListRows, 60);
    list.SetColor(kListColor);
    list.SetFocusColor(kFocusColor);
    list.onEdit.AddHandler([this](Component*) { UpdateStatus(); });

    // Tab order: the bar, the edit box, the list (labels are passed over).
    mainWindow.AddControl(&bar);
    mainWindow.AddControl(&newItemLabel);
    mainWindow.AddControl(&newItemBox);
    mainWindow.AddControl(&status);
    mainWindow.AddControl(&list);
    app.AddWindow(&mainWindow);

    aboutWindow.SetCentered(true);
    aboutWindow.SetSize(8, 36);
    aboutWindow.SetBorderStyle(1);
    aboutWindow.SetColor(Attribute(kBlack, kGray));
    aboutTitle.SetPosition(3, 1);
    aboutTitle.SetColor(Attribute(kBlack, kGray));
    aboutCount.SetPosition(3, 3);
    aboutCount.SetColor(Attribute(kBlue, kGray));
    closeAbout.SetPosition(13, 5);
    closeAbout.SetSize(1, 10);
    closeAbout.onClick.AddHandler([this](Component*) { aboutWindow.Close(); });
    aboutWindow.AddControl(&aboutTitle);
    aboutWindow.AddControl(&aboutCount);
    aboutWindow.AddControl(&closeAbout);
    app.AddWindow(&aboutWindow);
}

size_t TodoApp::DoneCount() const {
    size_t done = 0;
    for (const TodoItem& item : items) done += item.done ? 1 : 0;
    return done;
}

void TodoApp::AddItem(const std::u16string& text) {
    if (text.empty()) return;
    items.push_back({text, false});
    // The list shows the new item, the last one, selected and scrolled into sight.
    list.Refill();
    list.SetSelectedIndex(static_cast<int64_t>(items.size()) - 1);
    UpdateStatus();
}

void TodoApp::SetAllDone(bool done) {
    for (TodoItem& item : items) item.done = done;
    list.Refill();
    UpdateStatus();
}

void TodoApp::UpdateStatus() {
    status.SetText(items.empty() ? std::string("Nothing to do.")
                                 : std::to_string(DoneCount()) + " of " +
                                       std::to_string(items.size()) + " done");
}

void TodoApp::Quit() {
    if (ShowMessageBox(&app, u"Quit", u"Close the to-do list?", MessageBoxButtons::YesNo) ==
        MessageBoxResult::Yes)
        app.CloseAllWindows();
}

void TodoApp::ShowAbout() {
    aboutCount.SetText(std::to_string(DoneCount()) + " of " + std::to_string(items.size()) +
                       " items done.");
    // Modal: returns when Close has closed it; the main window waits meanwhile.
    aboutWindow.Show();
}
