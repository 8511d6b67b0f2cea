#pragma once
#include "lhacommand.h"

// d: the kept members, byte for byte behind any program stub, and an end
// mark, written to a new file beside the archive that has no name until it
// is synced and renamed over it. On any failure, and whatever ends the
// program, the archive stays exactly as it was and nothing is left beside
// it. A member list naming a member that is not there deletes nothing.
int deleteMembers(const LhaCommand& cmd);
