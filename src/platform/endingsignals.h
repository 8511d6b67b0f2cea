#pragma once
// The signals that end a program from outside: every signal whose default
// action ends the process, except SIGKILL (it cannot be caught) and the
// faults of the program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGSYS,
// SIGTRAP, SIGABRT), which the sanitizers and core dumps want as they are.
#include <signal.h>

#include <vector>

// SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
// SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGSTKFLT, SIGPWR where
// the system has them, and every real-time signal.
const std::vector<int>& endingSignals();
void addEndingSignals(sigset_t& set);
// `handler` for each ending signal but those the parent had the program
// ignore (SIGHUP under nohup), which stay ignored.
void catchEndingSignals(const struct sigaction& handler);
// For a handler that has done its part: `signal` gets its default action
// and is let through, so that it takes its course at once (it stops or ends
// the program). Safe in a signal handler.
void raiseByDefault(int signal);
