// A settings form on Zavlin. Tab moves through the fields; Enter opens an edit box for typing and
// closes it again; Up and Down pick the protocol; Space ticks a check box; OK checks the fields.
#include <cstdio>
#include <exception>

#include "settings.h"

int main() {
    // Caught, an exception ends the program with the Application destroyed, which gives the
    // console back before the message is printed.
    try {
        Zavlin::Application app;
        SettingsApp settings(app);
        settings.Run();
        if (settings.Accepted()) std::puts("Settings saved.");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "settings: %s\n", e.what());
        return 1;
    }
}
