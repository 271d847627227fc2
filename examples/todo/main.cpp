// A to-do list on Zavlin. Tab moves between the menu bar, the edit box and the list; Enter on
// the edit box opens it for typing, Enter again adds the item; in the list, Space marks the
// selected item done and Delete removes it.
#include <cstdio>
#include <exception>

#include "todo.h"

int main() {
    // Caught, an exception ends the program with the Application destroyed, which gives the
    // console back before the message is printed.
    try {
        Zavlin::Application app;
        TodoApp todo(app);
        todo.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "todo: %s\n", e.what());
        return 1;
    }
}
