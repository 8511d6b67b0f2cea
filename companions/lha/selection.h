#pragma once
// Which of the archive's members a command acts on.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lhacommand.h"
#include "memberwalk.h"

// Opens the command's archive for a walk: kStatusDone, or the exit status
// after the message on lha.out (kStatusSomeFailed for a FIFO, device or
// directory, kStatusUsage for a file that cannot be read or is no archive).
int openCommandArchive(const LhaCommand& cmd, ArchiveWalk& walk);

// Where a chosen member's header is, and where the next one starts.
struct ChosenMember {
    uint64_t position;
    uint64_t nextPosition;
};

struct MemberChoice {
    bool all = false;                   // no FILE: every member, as a walk finds them
    std::vector<ChosenMember> members;  // otherwise those chosen, in archive order, each once
    size_t missing = 0;                 // member-list entries that named no member: the archive changed
};

// Runs after the walk that matched the names and before anything is said
// of them: a status other than 0 ends the selection with it.
using WalkCheck = std::function<int(const ArchiveWalk&)>;

// Fills `choice`. With FILE arguments the archive is walked once for all of
// them and once more for each plain list file, keeping only the members
// that match; a FILE that matched nothing and a member-list entry that
// names no member are reported on lha.out. 0, or kStatusUsage after a
// message when a list file cannot be read or a member list is malformed.
int selectMembers(const LhaCommand& cmd, ArchiveWalk& walk, MemberChoice& choice,
                  const WalkCheck& checkWalk = nullptr);

// The opening every verb that reads members shares: the command's archive
// opened, then its members chosen. 0, or the status to end with (the
// message is out).
int openAndChoose(const LhaCommand& cmd, ArchiveWalk& walk, MemberChoice& choice,
                  const WalkCheck& checkWalk = nullptr);

// Hands each chosen member's header to `visit`, in archive order, until it
// returns false: all of them as a walk finds them, or each chosen one read
// again at its position. A chosen header that no longer reads as it did
// (the archive changed under us) marks the walk damaged there and ends it.
void forEachChosen(ArchiveWalk& walk, const MemberChoice& choice, const MemberVisit& visit);

// What the walk found damaged: the stretches it skipped, then where it
// stopped early ("damaged header at offset N, after M members").
std::vector<std::string> damageTexts(const ArchiveWalk& walk);
// Each of them as "LHA: ARCHIVE: TEXT".
void reportDamage(const LhaCommand& cmd, const ArchiveWalk& walk);
