// A to-do list on Zavlin. Tab moves between the menu bar, the edit box and the list; Enter on
// the edit box opens it for typing, Enter again adds the item; in the list, Space marks the
// selected item done and Delete removes it.
#include <cstdio>
#include <filesystem>

#include "todo.h"

int main(int argc, char** argv) {
    try {
        Zavlin::Application app;
        TodoApp todo(app);
        todo.Run();
    } catch (const Zavlin::ConsoleError& error) {
        // No console to draw on: say why, as the toolkit's programs do, and end with 1.
        const auto name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "todo";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}
