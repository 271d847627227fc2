// Zavlin's smallest example: type a name (Enter, the name, Enter), Tab to Greet, Enter.
#include <cstdio>
#include <exception>

#include "hello.h"

int main() {
    // Caught, an exception ends the program with the Application destroyed, which gives the
    // console back before the message is printed.
    try {
        Zavlin::Application app;  // switches the console to the toolkit's screen
        HelloWindow hello(app);
        hello.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hello: %s\n", e.what());
        return 1;
    }
}
