#pragma once
#include "lhacommand.h"

// e and x: every chosen member decoded into a work file in its directory
// below the target, its length and CRC checked, then renamed into place.
int extractMembers(const LhaCommand& cmd);
