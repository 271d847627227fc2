#include "todo.h"

using namespace Zavlin;
using namespace Zavlin::Colors;

TodoApp::TodoApp(Application& app) : mainWindow(app), aboutWindow(app) {
    mainWindow.SetFullScreen(true);
    mainWindow.SetBorderStyle(2);
    mainWindow.SetColor(Attribute(kWhite, kBlue));
    quitItem.onClick.AddHandler([&app] {
        if (ShowMessageBox(&app, u"Quit", u"Close the to-do list?", MessageBoxButtons::YesNo) ==
            MessageBoxResult::Yes)
            app.CloseAllWindows();
    });
    aboutItem.onClick.AddHandler([this] {
        aboutCount.SetText(Progress() + " items done.");
        aboutWindow.Show();  // modal: the main window waits until it is closed
    });
    bar.AddMenu(u"File", {&quitItem});
    bar.AddMenu(u"Edit", {&markAllItem, &unmarkAllItem});
    bar.AddMenu(u"Help", {&aboutItem});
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
    list.onKey.On(Console::kVkSpace, [this] {
        if (list.GetSelectedIndex() == Controls::ListBox::kNoSelection) return;
        items[static_cast<size_t>(list.GetSelectedIndex())].done ^= true;
        Refill();
    });
    list.onKey.On(Console::kVkDelete, [this] {
        if (list.GetSelectedIndex() == Controls::ListBox::kNoSelection) return;
        items.erase(items.begin() + list.GetSelectedIndex());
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
