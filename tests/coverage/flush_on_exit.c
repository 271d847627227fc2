/* Linked into every program of a coverage build (scripts/coverage.sh) with the linker's
 * --wrap=_exit and --wrap=raise: a program that ends by _exit or by raising a signal whose
 * default action ends it (the terminal backend's restore on SIGTERM, SIGHUP, Ctrl+C, a refusal)
 * never runs the exit handlers that write its coverage counters, so they are written here first. */
#include <signal.h>
#include <stddef.h>

void __gcov_dump(void);
void __gcov_reset(void);
void __real__exit(int status) __attribute__((noreturn));
int __real_raise(int signal);

static void Flush(void) {
    __gcov_dump();
    __gcov_reset();
}

void __wrap__exit(int status) {
    Flush();
    __real__exit(status);
}

int __wrap_raise(int signal) {
    struct sigaction now;
    if (sigaction(signal, NULL, &now) == 0 && now.sa_handler == SIG_DFL && signal != SIGCHLD &&
        signal != SIGWINCH && signal != SIGCONT && signal != SIGURG)
        Flush();
    return __real_raise(signal);
}
