// A file browser on Zavlin: `files [DIRECTORY]` (the working directory by default). Up and Down
// move through the list, the preview follows; Enter opens a directory, Backspace goes up, Tab
// moves to the tree of folders (a folder selected there is listed), the preview and back, Escape
// quits.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "files.h"

int main(int argc, char** argv) {
    // Caught, an exception ends the program with the Application destroyed, which gives the
    // console back before the message is printed: no console to draw on (Zavlin::ConsoleError)
    // or a handler's own exception.
    try {
        Zavlin::Application app;
        FilesApp files(app, argc > 1 ? argv[1] : ".");
        files.Run();
    } catch (const std::exception& e) {
        const auto name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "files";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 1;
    }
}
