#pragma once
// Which of the archive's members a command acts on.
#include <vector>

#include "lhacommand.h"
#include "memberwalk.h"

// Opens the command's archive for a walk; false (after the message on
// lha.out) when it cannot be read.
bool openCommandArchive(const LhaCommand& cmd, ArchiveWalk& walk);

// One flag per member of `walk`; a FILE that matched nothing is reported on
// lha.out. Returns how many members were chosen, -1 (after a message) when
// a list file cannot be read.
int selectMembers(const LhaCommand& cmd, const ArchiveWalk& walk, std::vector<bool>& chosen);

// "LHA: ARCHIVE: damaged after N members" when the walk stopped early.
void reportDamage(const LhaCommand& cmd, const ArchiveWalk& walk);
