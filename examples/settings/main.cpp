// A settings form on Zavlin. Tab moves through the fields; Enter opens an edit box for typing and
// closes it again; Up and Down pick the protocol; Space ticks a check box; OK checks the fields.
#include <cstdio>

#include "settings.h"

int main() {
    Zavlin::Application app;
    SettingsApp settings(app);
    settings.Run();
    if (settings.Accepted()) std::puts("Settings saved.");
}
