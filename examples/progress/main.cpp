// A long job with its progress: the primes below ten million counted on a worker thread, the
// window showing how far it got; Cancel stops it, Close ends the program.
#include <cstdio>
#include <filesystem>

#include "progress.h"

int main(int argc, char** argv) {
    try {
        Zavlin::Application app;
        ProgressWindow progress(app, 10'000'000);
        progress.Run();
        if (progress.Cancelled())
            std::printf("cancelled\n");
        else
            std::printf("%llu primes\n", static_cast<unsigned long long>(progress.Primes()));
    } catch (const Zavlin::ConsoleError& error) {
        // No console to draw on: say why, as the toolkit's programs do, and end with 1.
        const auto name =
            argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "progress";
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
}
