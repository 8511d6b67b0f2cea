#include "platform/endingsignals.h"

namespace {

std::vector<int> listEndingSignals() {
    std::vector<int> signals = {
        SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGPOLL
        SIGPOLL,
#endif
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
    };
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
#endif
    return signals;
}

}  // namespace

const std::vector<int>& endingSignals() {
    static const std::vector<int> signals = listEndingSignals();
    return signals;
}

void addEndingSignals(sigset_t& set) {
    for (int signal : endingSignals()) sigaddset(&set, signal);
}

void raiseByDefault(int signal) {
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    sigset_t let;
    sigemptyset(&let);
    sigaddset(&let, signal);
    sigprocmask(SIG_UNBLOCK, &let, nullptr);
    raise(signal);
}

void catchEndingSignals(const struct sigaction& handler) {
    for (int signal : endingSignals()) {
        struct sigaction old{};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &handler, nullptr);
    }
}
