// A long job with its progress: the primes below ten million counted on a worker thread, the
// window showing how far it got; Cancel stops it, Close ends the program.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "progress.h"

int main(int argc, char** argv) {
    // Caught, an exception ends the program with the Application destroyed, which gives the
    // console back before the message is printed: no console to draw on (Zavlin::ConsoleError)
    // or a handler's own exception.
    try {
        Zavlin::Application app;
        ProgressWindow progress(app, 10'000'000);
        progress.Run();
        if (progress.Cancelled())
            std::printf("cancelled\n");
        else
            std::printf("%llu primes\n", static_cast<unsigned long long>(progress.Primes()));
    } catch (const std::exception& e) {
        const auto name =
            argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "progress";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 1;
    }
}
