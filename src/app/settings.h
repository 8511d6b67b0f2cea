#pragma once
// What start-up fixes for the whole run: the colour scheme, the archive's
// paths and the program's directories.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/colours.h"  // alertAttr, for everyone who draws in the scheme

struct Settings {
    uint8_t startAttr;         // attribute in force at start, put back at the end
    bool rowsFromArgs;         // the screen height came from argument 4 (a resize keeps it)
};

extern Settings settings;

