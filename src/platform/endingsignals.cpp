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

// One call a signal, that sets the handler and says what was there, and a
// second only for one that was ignored, put back: a call is a sizeable
// part of a program's start on some systems, and there are some fifty
// signals. They wait meanwhile, so that none reaches the handler that the
// parent had ignored (one pending is dropped when it is ignored again).
void catchEndingSignals(const struct sigaction& handler) {
    sigset_t all, before;
    sigemptyset(&all);
    addEndingSignals(all);
    sigprocmask(SIG_BLOCK, &all, &before);
    for (int signal : endingSignals()) {
        struct sigaction old{};
        if (sigaction(signal, &handler, &old) == 0 && old.sa_handler == SIG_IGN) sigaction(signal, &old, nullptr);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}
