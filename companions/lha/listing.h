#pragma once
#include "lhacommand.h"

// l and v: one row per member, then the totals. v adds the header level
// and the system byte.
int listMembers(const LhaCommand& cmd);
// l --json and v --json: one JSON object per member, then one of the
// totals and the damage found; messages go to standard error.
int listMembersAsJson(const LhaCommand& cmd);
