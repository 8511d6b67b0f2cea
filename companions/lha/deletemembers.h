#pragma once
#include "lhacommand.h"

// d: the kept members, byte for byte behind any program stub, and an end
// mark, written to a new file beside the archive, synced, then renamed over
// it. On any failure the archive stays exactly as it was.
int deleteMembers(const LhaCommand& cmd);
