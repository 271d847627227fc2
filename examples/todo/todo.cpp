#include "todo.h"

using namespace Zavlin;
using namespace Zavlin::Colors;

TodoApp::TodoApp(Application& app)
    : mainWindow(app, WindowKind::Main), aboutWindow(app, WindowKind::Dialog) {
    // An item's action runs once the menus have closed.
    bar.AddMenu(u"File",
                {{u"Quit", [&app] {
                      if (ShowMessageBox(&app, u"Quit", u"Close the to-do list?",
                                         MessageBoxButtons::YesNo) == MessageBoxResult::Yes)
                          app.CloseAllWindows();
                  }}});
    bar.AddMenu(u"Edit", {{u"Mark all done", [this] { MarkAll(true); }},
                          {u"Unmark all", [this] { MarkAll(false); }}});
    bar.AddMenu(u"Help", {{u"About", [this] {
                               aboutCount.SetText(Progress() + " items done.");
                               aboutWindow.Show();  // modal: the main window waits for it
                           }}});
    // Raised when an edit that changed the text is closed with Enter.
    newItemBox.onChange.AddHandler([this] {
        if (newItemBox.GetText().empty()) return;
        items.push_back({newItemBox.GetText(), false});
        newItemBox.SetText(u"");
        Refill();
        list.SetSelectedIndex(static_cast<int64_t>(items.size()) - 1);  // the new one, in sight
    });
    // Space ticks the selected item or unticks it; Delete removes it, and the one that followed
    // takes its place. Every other key moves the selection.
    list.OnItemKey(Console::kVkSpace, [this](size_t i) {
        items[i].done ^= true;
        Refill();
    });
    list.OnItemKey(Console::kVkDelete, [this](size_t i) {
        items.erase(items.begin() + static_cast<ptrdiff_t>(i));
        Refill();
    });
    mainLayout.SetLabelColor(Attribute(kBrightYellow, kBlue));
    status.SetColor(Attribute(kGray, kBlue));
    list.SetColor(mainWindow.GetColor());
    list.SetFocusColor(Attribute(kBlack, kBrightCyan));
    Refill();
    // The bar lies on the frame's top edge, outside the layout, and comes first in the Tab order.
    mainWindow.AddControl(&bar);
    mainLayout.Add({{&status}, Space(Size::Fixed(1)), {&list, Size::Flex()}}).SetPadding(1);
    mainWindow.SetLayout(&mainLayout);

    aboutCount.SetColor(Attribute(kBlue, kGray));
    aboutLayout.SetCrossAlign(Align::Center).SetGap(1).SetPadding(1);
    aboutWindow.SetLayout(&aboutLayout);
}
