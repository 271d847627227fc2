// Zavlin's smallest example: type a name (Enter, the name, Enter), Tab to Greet, Enter.
#include "hello.h"

int main() {
    Zavlin::Application app;  // switches the console to the toolkit's screen
    HelloWindow hello(app);
    hello.Run();
}
