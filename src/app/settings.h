#pragma once
// What start-up fixes for the screen of the whole run; the session holds it
// (app/session.h).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/colours.h"  // alertAttr, for everyone who draws in the scheme

struct Settings {
    uint8_t startAttr;         // attribute in force at start, put back at the end
    bool rowsFromArgs;         // the screen height came from argument 4 (a resize keeps it)
};

