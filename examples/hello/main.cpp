// Zavlin's smallest example: type a name (Enter, the name, Enter), Tab to Greet, Enter.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "hello.h"

int main(int argc, char** argv) {
    // Caught, an exception ends the program with the Application destroyed, which gives the
    // console back before the message is printed: no console to draw on (Zavlin::ConsoleError)
    // or a handler's own exception.
    try {
        Zavlin::Application app;  // switches the console to the toolkit's screen
        HelloWindow hello(app);
        hello.Run();
    } catch (const std::exception& e) {
        const auto name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "hello";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 1;
    }
}
