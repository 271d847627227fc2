#include "todo.h"

#include <zavlin/dialogs/message_box.h>
#include <zavlin/screen/colors.h>

#include <string>

using namespace Zavlin;
using namespace Zavlin::Colors;
using Zavlin::Controls::CheckBox;

namespace {

constexpr uint16_t kListColor = Attribute(kWhite, kBlue);
constexpr uint16_t kFocusColor = Attribute(kBlack, kBrightCyan);
constexpr uint32_t kFirstItemRow = 5;

std::u16string Number(size_t n) {
    std::u16string out;
    for (char c : std::to_string(n)) out.push_back(static_cast<char16_t>(c));
    return out;
}

}  // namespace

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

    // Tab order: the bar, the edit box, then the items as they are added (labels are passed over).
    mainWindow.AddControl(&bar);
    mainWindow.AddControl(&newItemLabel);
    mainWindow.AddControl(&newItemBox);
    mainWindow.AddControl(&status);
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
    for (const auto& item : items) done += item->IsChecked() ? 1 : 0;
    return done;
}

void TodoApp::AddItem(const std::u16string& text) {
    if (text.empty() || items.size() >= kMaxItems) return;
    auto item = std::make_unique<CheckBox>(text);
    item->SetPosition(5, kFirstItemRow + static_cast<uint32_t>(items.size()));
    item->SetColor(kListColor);
    item->SetFocusColor(kFocusColor);
    item->onChange.AddHandler([this](Component*) { UpdateStatus(); });
    // Added while the window is shown: the next repaint draws it.
    mainWindow.AddControl(item.get());
    items.push_back(std::move(item));
    UpdateStatus();
}

void TodoApp::SetAllDone(bool done) {
    for (const auto& item : items) item->SetChecked(done);  // SetChecked raises no onChange
    UpdateStatus();
}

void TodoApp::UpdateStatus() {
    status.SetText(items.empty() ? u"Nothing to do."
                                 : Number(DoneCount()) + u" of " + Number(items.size()) + u" done");
}

void TodoApp::Quit() {
    if (ShowMessageBox(&app, u"Quit", u"Close the to-do list?", MessageBoxButtons::YesNo) ==
        MessageBoxResult::Yes)
        app.CloseAllWindows();
}

void TodoApp::ShowAbout() {
    aboutCount.SetText(Number(DoneCount()) + u" of " + Number(items.size()) + u" items done.");
    // Modal: returns when Close has closed it; the main window waits meanwhile.
    aboutWindow.Show();
}
