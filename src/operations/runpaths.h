#pragma once
// What start-up fixes for the run that the archive operations use: the
// command line, the archive's paths and the program's directories.
#include <string>
#include <vector>

struct RunPaths {
    std::vector<std::string> args;  // the command line, args[0] the program
    std::string archiveArg;         // argument 1 as typed: the print heading shows it
    std::string archivePath;        // argument 1 made absolute: every operation uses it
    std::string homeDir;            // the private work directory
    std::string programDir;         // the directory of the running program, where the companions are
    std::string startDir;           // the current directory at start
};

extern RunPaths runPaths;

// The start directory with a '/' at its end, for paths typed relative to it.
std::string startDirWithSlash();
