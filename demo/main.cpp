#include <zavlin/components/application.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "demo.h"

int main(int argc, char** argv) {
    try {
        return Zavlin::Demo::RunDemo();
    } catch (const Zavlin::ConsoleError& error) {
        // One line on standard error, even when that is a closed pipe, and exit code 1.
#ifdef SIGPIPE
        std::signal(SIGPIPE, SIG_IGN);
#endif
        const std::string name =
            argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "zavlin-demo";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}
