#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "demo.h"

int main(int argc, char** argv) {
    // An exception that left main would end the program without unwinding: caught here, the
    // demo's Application has been destroyed and the console given back before it is reported
    // (no console to draw on, Zavlin::ConsoleError, or a handler's own exception).
    const std::string name =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "zavlin-demo";
    // One line on standard error, even when that is a closed pipe, and exit code 1.
#ifdef SIGPIPE
    auto ignorePipe = [] { std::signal(SIGPIPE, SIG_IGN); };
#else
    auto ignorePipe = [] {};
#endif
    try {
        return Zavlin::Demo::RunDemo();
    } catch (const std::exception& e) {
        ignorePipe();
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    } catch (...) {
        ignorePipe();
        std::fprintf(stderr, "%s: an unknown exception\n", name.c_str());
    }
    return 1;
}
