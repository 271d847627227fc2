// A settings form on Zavlin. Tab moves through the fields; Enter opens an edit box for typing and
// closes it again; Up and Down pick the protocol; Space ticks a check box; OK checks the fields.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "settings.h"

int main(int argc, char** argv) {
    // Caught, an exception ends the program with the Application destroyed, which gives the
    // console back before the message is printed: no console to draw on (Zavlin::ConsoleError)
    // or a handler's own exception.
    try {
        Zavlin::Application app;
        SettingsApp settings(app);
        settings.Run();
        if (settings.Accepted()) std::puts("Settings saved.");
    } catch (const std::exception& e) {
        const auto name =
            argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "settings";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 1;
    }
}
