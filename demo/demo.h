// The demonstration program: a full-screen main window with a menu bar, a check box, an edit box
// and a label, and a second window opened from its menu. Built here rather than in main so that
// the flow tests can build, drive and tear down the very same windows.
#pragma once

#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>

namespace Zavlin::Demo {

// Read by the handlers.
extern Application* application;
extern Window* secondWindow;

// Everything start-up creates, so that teardown deletes each object exactly once.
struct DemoObjects {
    Window* mainWindow;
    Window* secondWindow;
    Controls::MenuBar* mainBar;
    Controls::MenuBar* secondBar;
    Controls::MenuItem* fileItem;           // "Soubor"
    Controls::MenuItem* viewItem;           // "Zobrazit"
    Controls::MenuItem* optionsItem;        // "Možnosti" of the main bar
    Controls::MenuItem* secondOptionsItem;  // "Možnosti" of the second bar
    Controls::MenuItem* closeWindowItem;    // "Zavřít okno"
    Controls::MenuItem* quitItem;           // "Konec"
    Controls::MenuItem* openWindowItem;     // "Okno v okně"
    Controls::MenuItem* offerItems[3];      // "Nabídka 1" to "Nabídka 3"
    Controls::Menu* fileMenu;
    Controls::Menu* optionsMenu;
    Controls::Menu* viewMenu;
    Controls::Menu* secondOptionsMenu;
    Controls::CheckBox* checkBox;
    Controls::EditBox* mainEditBox;
    Controls::Label* mainLabel;
    Controls::Label* secondLabel;
    Controls::EditBox* secondEditBox;
    Controls::Button* dialogButton;
};

void OnQuit(Component* sender);
void OnOpenSecondWindow(Component* sender);
void OnCloseSecondWindow(Component* sender);
void OnShowDialog(Component* sender);

// Builds both windows on `app` (which becomes `application`) and registers them.
DemoObjects* BuildDemo(Application* app);
// Deletes every object BuildDemo created, and the record itself; the Application stays.
void DestroyDemo(DemoObjects* objects);
// The whole program: build, show the main window until it is closed, tear down (the windows,
// then the Application, also when Show throws); returns 0.
int RunDemo();

}  // namespace Zavlin::Demo
