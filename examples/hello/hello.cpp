#include "hello.h"

#include <zavlin/dialogs/message_box.h>
#include <zavlin/screen/colors.h>

using namespace Zavlin;
using namespace Zavlin::Colors;

HelloWindow::HelloWindow(Application& application) : app(application), window(&application) {
    window.SetCentered(true);
    window.SetSize(9, 40);  // rows, columns
    window.SetBorderStyle(2);
    window.SetColor(Attribute(kWhite, kBlue));

    prompt.SetPosition(3, 2);  // column, row inside the window
    prompt.SetColor(Attribute(kBrightYellow, kBlue));
    name.SetPosition(15, 2);
    name.SetSize(1, 20);
    greet.SetPosition(7, 5);
    greet.SetSize(1, 10);
    quit.SetPosition(23, 5);
    quit.SetSize(1, 10);

    // Handlers run on the window's loop thread; they reach the window's state through `this`.
    greet.onClick.AddHandler([this](Component*) {
        lastGreeting = u"Hello, " + name.GetText() + u"!";
        ShowMessageBox(&app, u"Greeting", lastGreeting, MessageBoxButtons::OK);
    });
    quit.onClick.AddHandler([this](Component*) { window.Close(); });

    // The order of AddControl is the Tab order; Tab passes over the label.
    window.AddControl(&prompt);
    window.AddControl(&name);
    window.AddControl(&greet);
    window.AddControl(&quit);
    app.AddWindow(&window);
}
