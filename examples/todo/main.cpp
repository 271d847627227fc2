// A to-do list on Zavlin. Tab moves between the menu bar, the edit box and the items; Enter on
// the edit box opens it for typing, Enter again adds the item; Space ticks an item.
#include "todo.h"

int main() {
    Zavlin::Application app;
    TodoApp todo(app);
    todo.Run();
}
