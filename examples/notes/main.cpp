// A small text editor on Zavlin: notes [FILE]. Type as in any editor; F10 opens the menus,
// Ctrl+S saves, File > Quit asks before losing changes.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "notes.h"

int main(int argc, char** argv) {
    // Caught, an exception ends the program with the Application destroyed, which gives the
    // console back before the message is printed.
    try {
        Zavlin::Application app;
        NotesApp notes(app, argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path());
        notes.Run();
    } catch (const std::exception& e) {
        const auto name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "notes";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 1;
    }
}
