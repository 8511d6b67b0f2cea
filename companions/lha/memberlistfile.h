#pragma once
// The browser's member lists (catalogue/memberlist.h) as LHA reads them:
// each entry is one member, found by its header's offset and checked by its
// path, never a pattern and never looked up by name.
#include <string>
#include <vector>

#include "catalogue/memberlist.h"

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
