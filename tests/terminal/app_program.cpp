// A toolkit program for the terminal tests, on the native console:
//
//   app_program plain   one window whose button "Quit" closes it; afterwards "chosen" goes to the
//                       standard output, wherever that is
//   app_program lend    the window "Main" with the button "Open", which shows the window "Second"
//                       over it; its button "Run" lends the console to a shell that asks
//                       "name? ", reads a line in cooked mode and answers "got:" and the line;
//                       then the label under "Run" says "back". Its button "Quit" closes both
//                       windows, and "done" goes to the standard output.
//   app_program spawn   the same as lend, but the shell is started with posix_spawn and waited
//                       for, as a program runs a child of its own (not through std::system,
//                       which ignores Ctrl+C in the caller while the child runs)
//   app_program busy    one window with the button "Quit", while a worker thread posts work
//                       every millisecond that changes a label; "quit" goes to the standard
//                       output when the window has closed
//   app_program print   "before" printed, a window with "Quit", "between" printed, a second
//                       window with "Done", then "after": every line is found after the program
//                       has ended, in that order
//
// Without a console it says why on one line of standard error and exits with 1.
#include <spawn.h>
#include <sys/wait.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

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

// The shell that asks for a line, as std::system runs it or as a child of the program's own.
void AskForALine(bool spawned) {
    const char* script = "printf 'name? '; read line; echo \"got:$line\"";
    if (!spawned) {
        [[maybe_unused]] const int status = std::system(script);
        return;
    }
    pid_t child = 0;
    char sh[] = "/bin/sh", dashC[] = "-c";
    std::string command = script;
    char* argv[] = {sh, dashC, command.data(), nullptr};
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
}

int Busy(Application& app) {
    Window window(&app);
    Frame(window, 2, 1, 6, 30);
    Controls::Button quit(u"Quit");
    Controls::Label count(u"0");
    quit.SetPosition(2, 2);
    count.SetPosition(2, 3);
    quit.onClick.AddHandler([&] { window.Close(); });
    window.AddControl(&quit);
    window.AddControl(&count);
    app.AddWindow(&window);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int n = 1; !stop; ++n) {
            app.Post([&count, n] { count.SetText(std::u16string(1, u"0123456789"[n % 10])); });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    window.Show();
    stop = true;
    worker.join();
    std::puts("quit");
    return 0;
}

int Print(Application& app) {
    const auto show = [&app](const char16_t* caption) {
        Window window(&app);
        Frame(window, 2, 1, 5, 20);
        Controls::Button quit(caption);
        quit.SetPosition(2, 2);
        quit.onClick.AddHandler([&] { window.Close(); });
        window.AddControl(&quit);
        app.AddWindow(&window);
        window.Show();
    };
    std::puts("before");
    std::fflush(stdout);
    show(u"Quit");
    std::puts("between");
    std::fflush(stdout);
    std::fprintf(stderr, "between on stderr\n");
    show(u"Done");
    std::puts("after");
    std::fflush(stdout);
    return 0;
}

int Lend(Application& app, bool spawned) {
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
        app.LendConsole([spawned] { AskForALine(spawned); });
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
            if (mode == "lend" || mode == "spawn") {
                code = Lend(app, mode == "spawn");
            } else if (mode == "busy") {
                return Busy(app);
            } else if (mode == "print") {
                return Print(app);
            } else {
                code = Plain(app);
            }
        }
        std::puts(mode == "lend" || mode == "spawn" ? "done" : "chosen");
        return code;
    } catch (const ConsoleError& error) {
        const std::string name = std::filesystem::path(argv[0]).filename().string();
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}
