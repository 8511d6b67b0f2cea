#pragma once
// What start-up fixes for the run that the archive operations use: the
// command line, the work directory and the program's directories (the
// archive's paths are the open archive's, operations/openarchive.h).
#include <string>
#include <vector>

struct RunPaths {
    std::vector<std::string> args;  // the command line, args[0] the program
    // The private work directory. The session makes and removes it; a signal
    // that ends the program removes it too, from its handler, which is why
    // these paths stay reachable here rather than in the session.
    std::string homeDir;
    std::string programDir;         // the directory of the running program, where the companions are
    std::string startDir;           // the current directory at start
};

extern RunPaths runPaths;

// The start directory with a '/' at its end, for paths typed relative to it.
std::string startDirWithSlash();
