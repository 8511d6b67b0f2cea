#pragma once
// What start-up fixes for the run that the archive operations use: the
// command line, the work directory and the program's directories (the
// archive's paths are the open archive's, operations/openarchive.h). The
// session owns them (app/session.h) and hands them to the operations
// through the open archive.
#include <string>
#include <vector>

struct RunPaths {
    std::vector<std::string> args;  // the command line, args[0] the program
    std::string homeDir;            // the private work directory, which the session makes and removes
    std::string programDir;         // the directory of the running program, where the companions are
    std::string startDir;           // the current directory at start

    // The start directory with a '/' at its end, for paths typed relative to it.
    std::string startDirWithSlash() const;
};
