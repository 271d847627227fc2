// Zavlin's smallest example: type a name (Enter, the name, Enter), Tab to Greet, Enter.
#include <cstdio>
#include <filesystem>

#include "hello.h"

int main(int argc, char** argv) {
    try {
        Zavlin::Application app;  // switches the console to the toolkit's screen
        HelloWindow hello(app);
        hello.Run();
    } catch (const Zavlin::ConsoleError& error) {
        // No console to draw on: say why, as the toolkit's programs do, and end with 1.
        const auto name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "hello";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}
