#include "hello.h"

#include <zavlin/dialogs/message_box.h>
#include <zavlin/screen/colors.h>

using namespace Zavlin;
using namespace Zavlin::Colors;

HelloWindow::HelloWindow(Application& application) : app(application), window(&application) {
    window.SetCentered(true);
    window.SetSize(12, 60);  // rows, columns
    window.SetBorderStyle(2);
    window.SetColor(Attribute(kWhite, kBlue));

    prompt.SetPosition(4, 3);  // column, row inside the window
    prompt.SetColor(Attribute(kBrightYellow, kBlue));
    name.SetPosition(16, 3);
    name.SetSize(1, 36);
    greet.SetPosition(12, 7);
    greet.SetSize(1, 12);
    quit.SetPosition(36, 7);
    quit.SetSize(1, 12);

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
