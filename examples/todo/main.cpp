// A to-do list on Zavlin. Tab moves between the menu bar, the edit box and the list; Enter on
// the edit box opens it for typing, Enter again adds the item; in the list, Space marks the
// selected item done and Delete removes it.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "todo.h"

int main(int argc, char** argv) {
    // Caught, an exception ends the program with the Application destroyed, which gives the
    // console back before the message is printed: no console to draw on (Zavlin::ConsoleError)
    // or a handler's own exception.
    try {
        Zavlin::Application app;
        TodoApp todo(app);
        todo.Run();
    } catch (const std::exception& e) {
        const auto name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "todo";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 1;
    }
}
