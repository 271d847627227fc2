// A to-do list on Zavlin. Tab moves between the menu bar, the edit box and the list; Enter on
// the edit box opens it for typing, Enter again adds the item; in the list, Space marks the
// selected item done and Delete removes it.
#include "todo.h"

int main() {
    Zavlin::Application app;
    TodoApp todo(app);
    todo.Run();
}
