// A toolkit program for the terminal tests, on the native console:
//
//   app_program plain   one window whose button "Quit" closes it; afterwards "chosen" goes to the
//                       standard output, wherever that is
//   app_program lend    the window "Main" with the button "Open", which shows the window "Second"
//                       over it; its button "Run" lends the console to a shell that asks
//                       "name? ", reads a line in cooked mode and answers "got:" and the line;
//                       then the label under "Run" says "back". Its button "Quit" closes both
//                       windows, and "done" goes to the standard output.
//
// Without a console it says why on one line of standard error and exits with 1.
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace Zavlin;

void Frame(Window& window, uint32_t x, uint32_t y, uint32_t rows, uint32_t columns) {
    window.SetPosition(x, y);
    window.SetSize(rows, columns);
    window.SetBorderStyle(1);
    window.SetColor(0x1F);
}

int Plain(Application& app) {
    Window window(&app);
    Frame(window, 2, 1, 5, 20);
    Controls::Button quit(u"Quit");
    quit.SetPosition(2, 2);
    quit.onClick.AddHandler([&](Component*) { window.Close(); });
    window.AddControl(&quit);
    app.AddWindow(&window);
    window.Show();
    return 0;
}

int Lend(Application& app) {
    Window main(&app), second(&app);
    Frame(main, 0, 0, 12, 40);
    Frame(second, 10, 4, 6, 24);
    Controls::Label mainTitle(u"Main"), secondTitle(u"Second"), result(u"waiting");
    Controls::Button open(u"Open"), run(u"Run"), quit(u"Quit");
    mainTitle.SetPosition(2, 1);
    open.SetPosition(2, 3);
    secondTitle.SetPosition(2, 1);
    run.SetPosition(2, 2);
    result.SetPosition(2, 3);
    quit.SetPosition(12, 2);
    open.onClick.AddHandler([&](Component*) { second.Show(); });
    run.onClick.AddHandler([&](Component*) {
        app.LendConsole([] {
            [[maybe_unused]] const int status =
                std::system("printf 'name? '; read line; echo \"got:$line\"");
        });
        result.SetText(u"back");
    });
    quit.onClick.AddHandler([&](Component*) { app.CloseAllWindows(); });
    main.AddControl(&mainTitle);
    main.AddControl(&open);
    second.AddControl(&secondTitle);
    second.AddControl(&run);
    second.AddControl(&result);
    second.AddControl(&quit);
    app.AddWindow(&main);
    app.AddWindow(&second);
    main.Show();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        int code = 0;
        {
            Application app;
            code = mode == "lend" ? Lend(app) : Plain(app);
        }
        std::puts(mode == "lend" ? "done" : "chosen");
        return code;
    } catch (const ConsoleError& error) {
        const std::string name = std::filesystem::path(argv[0]).filename().string();
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}
