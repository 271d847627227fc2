/*
 * Builds two windows with menus and controls, runs the main one and takes everything down again.
 * BuildDemo records each object in a DemoObjects and sets the two globals, through which the
 * onClick handlers reach the application and the second window. RunDemo calls BuildDemo, blocks in
 * Show while the main window is open, and leaves the deleting to a local object's destructor.
 */
#include "demo.h"

#include <zavlin/dialogs/message_box.h>

namespace Zavlin::Demo {

using Controls::Button;
using Controls::CheckBox;
using Controls::EditBox;
using Controls::Label;
using Controls::Menu;
using Controls::MenuBar;
using Controls::MenuItem;

// Valid from BuildDemo until the teardown in RunDemo resets it, so the handlers may run only in
// between.
Application* application = nullptr;
Window* secondWindow = nullptr;

void OnQuit(Component*) {
    // Blocks until a button is pressed; any result other than Yes leaves the windows open.
    if (ShowMessageBox(application, u"Ukončení aplikace", u"Opravdu chcete ukončit aplikaci?",
                       MessageBoxButtons::YesNo) == MessageBoxResult::Yes)
        application->CloseAllWindows();
}

void OnOpenSecondWindow(Component*) {
    // Show waits for the second window's loop to end, so this handler returns only after that
    // window has closed.
    if (!secondWindow->IsVisible()) secondWindow->Show();
}

// Close just clears the visible state; the window's loop notices it on its next pass and ends,
// which lets the waiting Show return.
void OnCloseSecondWindow(Component*) { secondWindow->Close(); }

void OnShowDialog(Component*) {
    ShowMessageBox(application, u"Zobrazení dialogu", u"Toto je testovací zobrazení dialogu.",
                   MessageBoxButtons::YesNoCancel);
}

DemoObjects* BuildDemo(Application* app) {
    auto* d = new DemoObjects{};
    // Set before the windows are created, because both constructors below are given this pointer.
    application = app;

    d->mainWindow = new Window(application);
    d->secondWindow = new Window(application);
    secondWindow = d->secondWindow;

    d->mainWindow->SetColor(0, 14);
    d->mainWindow->SetBorderStyle(2);
    secondWindow->SetColor(144, 15);
    // SetSize takes rows before columns, so this is 12 rows by 65 columns, while SetPosition takes
    // the column first.
    secondWindow->SetSize(12, 65);
    secondWindow->SetPosition(5, 5);
    secondWindow->SetBorderStyle(2);

    d->mainBar = new MenuBar();
    d->secondBar = new MenuBar();
    d->mainWindow->SetFullScreen(true);
    // The order of the AddControl calls matters: on a first showing, Window::Show puts the focus
    // on the first focusable control in the list.
    d->mainWindow->AddControl(d->mainBar);

    d->fileItem = new MenuItem(u"Soubor");
    d->optionsItem = new MenuItem(u"Možnosti");
    d->viewItem = new MenuItem(u"Zobrazit");
    d->secondOptionsItem = new MenuItem(u"Možnosti");
    d->closeWindowItem = new MenuItem(u"Zavřít okno");
    d->closeWindowItem->onClick.AddHandler(OnCloseSecondWindow);

    d->mainBar->AddItem(d->fileItem);
    d->mainBar->AddItem(d->viewItem);
    d->mainBar->AddItem(d->optionsItem);
    d->secondBar->AddItem(d->secondOptionsItem);
    secondWindow->AddControl(d->secondBar);

    d->fileMenu = new Menu();
    d->optionsMenu = new Menu();
    d->viewMenu = new Menu();
    d->secondOptionsMenu = new Menu();
    d->secondOptionsMenu->AddItem(d->closeWindowItem);
    // Completes the path to closing the second window: its bar holds this item, the item opens the
    // menu, and the menu holds closeWindowItem with its handler.
    d->secondOptionsItem->SetSubMenu(d->secondOptionsMenu);

    d->quitItem = new MenuItem(u"Konec");
    d->quitItem->onClick.AddHandler(OnQuit);
    d->openWindowItem = new MenuItem(u"Okno v okně");
    d->openWindowItem->onClick.AddHandler(OnOpenSecondWindow);
    d->fileMenu->AddItem(d->quitItem);
    d->viewMenu->AddItem(d->openWindowItem);
    d->offerItems[0] = new MenuItem(u"Nabídka 1");
    d->offerItems[1] = new MenuItem(u"Nabídka 2");
    d->offerItems[2] = new MenuItem(u"Nabídka 3");
    for (MenuItem* item : d->offerItems) d->optionsMenu->AddItem(item);
    // SetSubMenu hides the menu it attaches, so all three menus of the main bar start closed.
    d->fileItem->SetSubMenu(d->fileMenu);
    d->optionsItem->SetSubMenu(d->optionsMenu);
    d->viewItem->SetSubMenu(d->viewMenu);

    d->checkBox = new CheckBox(u"CheckBox");
    d->checkBox->SetPosition(3, 3);
    d->checkBox->SetSize(1, 10);
    d->mainEditBox = new EditBox();
    d->mainEditBox->SetPosition(3, 7);
    d->mainEditBox->SetSize(4, 20);
    d->mainLabel = new Label(u"Zadejte text:");
    d->mainLabel->SetPosition(3, 5);
    d->mainLabel->SetSize(1, 14);
    d->mainWindow->AddControl(d->checkBox);
    d->mainWindow->AddControl(d->mainEditBox);
    d->mainWindow->AddControl(d->mainLabel);

    d->secondLabel = new Label(u"Zadejte text:");
    d->secondLabel->SetPosition(1, 3);
    d->secondLabel->SetSize(1, 14);
    d->secondEditBox = new EditBox();
    d->secondEditBox->SetPosition(18, 3);
    d->secondEditBox->SetSize(1, 20);
    d->dialogButton = new Button(u"Zobrazit dialog");
    d->dialogButton->SetPosition(3, 7);
    d->dialogButton->SetSize(1, 17);
    d->dialogButton->onClick.AddHandler(OnShowDialog);
    secondWindow->AddControl(d->secondLabel);
    secondWindow->AddControl(d->secondEditBox);
    secondWindow->AddControl(d->dialogButton);

    application->AddWindow(d->mainWindow);
    application->AddWindow(secondWindow);
    return d;
}

void DestroyDemo(DemoObjects* d) {
    // An item goes before its bar and its sub-menu, since its destructor unlinks it from the one
    // and releases the other; both are still alive at this point. The main window's items below
    // follow the same order.
    delete d->secondOptionsItem;
    delete d->closeWindowItem;
    delete d->secondBar;
    delete d->secondOptionsMenu;
    delete d->dialogButton;
    delete d->secondLabel;
    delete d->secondEditBox;
    delete d->secondWindow;
    // The global would otherwise keep pointing at the deleted window.
    secondWindow = nullptr;

    delete d->fileItem;
    delete d->viewItem;
    delete d->optionsItem;
    delete d->quitItem;
    delete d->openWindowItem;
    // These items have no sub-menu; they are deleted one by one here, ahead of the menu that lists
    // them.
    for (MenuItem* item : d->offerItems) delete item;
    delete d->fileMenu;
    delete d->optionsMenu;
    delete d->viewMenu;
    delete d->mainBar;
    delete d->mainWindow;
    delete d->checkBox;
    delete d->mainEditBox;
    delete d->mainLabel;
    delete d;
}

int RunDemo() {
    // Destroyed on every way out of here, an exception included: that gives the console back
    // (the screen shown before, its modes, the cursor).
    Application app;
    // Declared after app and therefore destroyed before it, so the windows and controls are
    // deleted while the Application they were built on still exists.
    struct Teardown {
        DemoObjects* objects;
        ~Teardown() {
            DestroyDemo(objects);
            // Reset only after DestroyDemo, so the pointer stays set while the objects are being
            // deleted.
            application = nullptr;
        }
    } teardown{BuildDemo(&app)};
    teardown.objects->mainWindow->Show();
    return 0;
}

}  // namespace Zavlin::Demo
