#pragma once
#include "lhacommand.h"

// l and v: one row per member, then the totals. v adds the header level
// and the system byte.
int listMembers(const LhaCommand& cmd);
