#pragma once
// How the browser names members to its own archiver, exactly: a list file
// whose first line is kMemberListMagic, then one line per member holding the
// offset of its header in the archive and its path, each byte outside
// printable ASCII (and '%') written as %XX. The offset tells apart members
// whose paths are equal; the path lets the archiver refuse an offset that no
// longer holds that member (the archive changed since it was read). Nothing
// in it is a pattern, and no byte of a name can end a line or an entry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kMemberListMagic = "LZHBROWSE MEMBERS 1\n";

struct MemberRef {
    uint64_t position;  // of the member's header, as the header walk finds it
    std::string path;   // joinMemberPath of its directory and name (a directory entry: "DOCS")
};

// One line of the list, its '\n' included.
std::string memberListLine(uint64_t position, std::string_view path);

// True when `text` starts as a member list does.
bool isMemberList(std::string_view text);

// One line after the magic one, without its '\n'; nothing when it is
// malformed.
std::optional<MemberRef> parseMemberListLine(std::string_view line);

// The members of a whole list file; nothing when any line is malformed, so
// that a damaged list never acts on a part of what it meant.
std::optional<std::vector<MemberRef>> parseMemberList(std::string_view text);
