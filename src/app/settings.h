#pragma once
// What start-up fixes for the whole run: the colour scheme, the archive's
// paths and the program's directories.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/colours.h"  // alertAttr, for everyone who draws in the scheme

struct Settings {
    uint8_t listAttr, cursorAttr, hotKeyAttr, barAttr;
    uint8_t startAttr;         // attribute in force at start, put back at the end
    std::vector<std::string> args;  // the command line, args[0] the program
    std::string archiveArg;    // argument 1 as typed: the path line and the print heading show it
    std::string archivePath;   // argument 1 made absolute: every operation uses it
    std::string homeDir;       // the private work directory
    std::string programDir;    // the directory of the running program, where the companions are
    std::string startDir;      // the current directory at start
    bool rowsFromArgs;         // the screen height came from argument 4 (a resize keeps it)
};

extern Settings settings;

// The defaults of the colour scheme for the current video mode.
void defaultColours();
