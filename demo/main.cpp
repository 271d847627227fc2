#include <cstdio>
#include <exception>

#include "demo.h"

int main() {
    // An exception that left main would end the program without unwinding: caught here, the
    // demo's Application has been destroyed and the console given back before it is reported.
    try {
        return Zavlin::Demo::RunDemo();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zavlin-demo: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "zavlin-demo: an unknown exception\n");
    }
    return 1;
}
