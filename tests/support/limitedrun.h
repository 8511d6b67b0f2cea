#pragma once
// Running a built program under limits the kernel enforces: a loop
// that would never end is ended by its CPU time, output that would never
// stop by the size of the file it fills, so a test of such a fault fails
// instead of hanging the suite.
#include <sys/resource.h>

#include <string>
#include <vector>

struct RunLimits {
    rlim_t cpuSeconds = RLIM_INFINITY;
    rlim_t addressSpace = RLIM_INFINITY;
    rlim_t fileSize = RLIM_INFINITY;  // standard output goes to a file, which this bounds
    bool discardOutput = false;       // standard output to /dev/null instead
};

struct LimitedRun {
    int status;  // the exit status, 128 + N for signal N, -1 when the child could not be made
    std::string output, errors;
};

// Runs the program `words[0]` with `words`; standard input is /dev/null,
// standard output and error are kept.
LimitedRun runLimited(const std::vector<std::string>& words, const RunLimits& limits);

