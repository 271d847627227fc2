#include "platform/terminal/lent_signals.h"

#include <signal.h>

namespace Zavlin::Terminal::LentSignals {
namespace {

constexpr int kSignals[] = {SIGINT, SIGQUIT};
struct sigaction kept[sizeof kSignals / sizeof kSignals[0]];
bool begun = false;

void Pass(int) {}

}  // namespace

void Begin() {
    if (begun) return;
    struct sigaction pass {};
    pass.sa_handler = Pass;
    sigemptyset(&pass.sa_mask);
    pass.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &pass, &kept[i]);
    begun = true;
}

void End() {
    if (!begun) return;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &kept[i], nullptr);
    begun = false;
}

}  // namespace Zavlin::Terminal::LentSignals
