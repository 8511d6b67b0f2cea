#pragma once
// Which of the archive's members a command acts on.
#include <cstddef>
#include <vector>

#include "lhacommand.h"
#include "memberwalk.h"

// Opens the command's archive for a walk: kStatusDone, or the exit status
// after the message on lha.out (kStatusSomeFailed for a FIFO, device or
// directory, kStatusUsage for a file that cannot be read or is no archive).
int openCommandArchive(const LhaCommand& cmd, ArchiveWalk& walk);

struct MemberChoice {
    std::vector<bool> chosen;  // one flag per member of the walk
    size_t count = 0;          // how many are chosen
    size_t missing = 0;        // member-list entries that named no member: the archive changed
};

// Fills `choice`; a FILE that matched nothing and a member-list entry that
// names no member are reported on lha.out. 0, or kStatusUsage after a
// message when a list file cannot be read or a member list is malformed.
int selectMembers(const LhaCommand& cmd, const ArchiveWalk& walk, MemberChoice& choice);

// "LHA: ARCHIVE: damaged after N members" when the walk stopped early.
void reportDamage(const LhaCommand& cmd, const ArchiveWalk& walk);
