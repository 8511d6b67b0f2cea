#pragma once
// The browser's member lists (catalogue/memberlist.h) as LHA reads them:
// each entry is one member, found by its header's offset and checked by its
// path, never a pattern and never looked up by name.
#include <cstddef>
#include <string>
#include <vector>

#include "catalogue/memberlist.h"
#include "memberwalk.h"

enum class MemberListRead {
    NotMemberList,  // no regular file, or it does not start with the magic line
    Read,
    Malformed,      // starts as a member list, but some line is not one
    Unreadable,
};

// Reads `path` when it is a regular file that starts with the magic line.
// Anything else (a FIFO, a device, a plain list) is left unread, so that
// the caller can take the word another way without waiting on it.
MemberListRead readMemberList(const std::string& path, std::vector<MemberRef>& refs);

constexpr size_t kNoMember = size_t(-1);

// For each entry, the index in walk.members of the member whose header is
// at the entry's position and whose memberPathOf is the entry's path byte
// for byte; kNoMember where there is none (the archive changed since the
// list was written).
std::vector<size_t> findListedMembers(const std::vector<MemberRef>& refs, const ArchiveWalk& walk);
