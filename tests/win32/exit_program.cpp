// A toolkit program that leaves by the way its argument names, when Enter presses its one button:
//   close        the window closed, the program ends with 0
//   exit         std::exit(3) from the handler
//   throw        an exception out of the handler that nobody catches
//   exit-process ExitProcess(4) from the handler
//   lend         the console lent to "another program" (this one printing on its standard output
//                and waiting for the file lend.done in ZAVLIN_CONSOLE_CONTROL), then closed
// Run in wine's console by wine_console.py, which reads what the console shows meanwhile and after.
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/win32/windows_api.h"

namespace {

std::u16string Wide(const std::string& text) { return {text.begin(), text.end()}; }

// The other program's part of a lend: a line on the console, then a wait for the driver.
void WhileLent() {
    std::printf("lent to another program\n");
    std::fflush(stdout);
    const char* control = std::getenv("ZAVLIN_CONSOLE_CONTROL");
    const std::string done = std::string(control ? control : ".") + "\\lend.done";
    for (int i = 0; i < 3000 && GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(20);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string way = argc > 1 ? argv[1] : "close";
    Zavlin::Application app;
    Zavlin::Window window(&app);
    window.SetSize(8, 40);
    window.SetPosition(2, 2);
    window.SetBorderStyle(2);
    Zavlin::Controls::Label label{Wide("Way out: " + way)};
    label.SetPosition(3, 2);
    label.SetSize(1, 30);
    Zavlin::Controls::Button go{u"Go"};
    go.SetPosition(3, 5);
    go.SetSize(1, 6);
    go.onClick.AddHandler([&](Zavlin::Component*) {
        if (way == "exit") std::exit(3);
        if (way == "throw") throw std::runtime_error("nobody catches this");
        if (way == "exit-process") ExitProcess(4);
        if (way == "lend") app.LendConsole(WhileLent);
        window.Close();
    });
    window.AddControl(&label);
    window.AddControl(&go);
    app.AddWindow(&window);
    window.Show();
    return 0;
}
