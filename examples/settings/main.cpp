// A settings form on Zavlin. Tab moves through the fields; Enter opens an edit box for typing and
// closes it again; Up and Down pick the protocol; Space ticks a check box; OK checks the fields.
#include <cstdio>
#include <filesystem>

#include "settings.h"

int main(int argc, char** argv) {
    try {
        Zavlin::Application app;
        SettingsApp settings(app);
        settings.Run();
        if (settings.Accepted()) std::puts("Settings saved.");
    } catch (const Zavlin::ConsoleError& error) {
        // No console to draw on: say why, as the toolkit's programs do, and end with 1.
        const auto name =
            argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "settings";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}
