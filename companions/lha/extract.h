#pragma once
#include "lhacommand.h"

// e and x: every chosen member decoded into a work file in its directory
// below the target, its length and CRC checked, then renamed into place.
// Members are decoded on a pool of threads; the lines, the questions and
// the names in the file system come in archive order all the same.
int extractMembers(const LhaCommand& cmd);
