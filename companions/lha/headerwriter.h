#pragma once
// Member headers as LHA writes them, at levels 0, 1 and 2, in the layout
// every LZH reader knows: the fields of the base header, then the extended
// headers (name, directory, Unix time and mode, owner only when asked).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MemberOwner {
    uint16_t uid = 0, gid = 0;
    std::string user, group;  // empty: not written
};

struct NewMemberHeader {
    char method[6] = "-lh0-";
    int level = 2;
    // The path's bytes in the stored names' encoding, one string a component;
    // a directory member has no name and its path in `directories`; a
    // link's name is "name|target".
    std::vector<std::string> directories;
    std::string name;
    uint64_t packedSize = 0;  // the data alone
    uint64_t originalSize = 0;
    uint16_t crc = 0;
    int64_t unixTime = 0;
    uint16_t unixMode = 0;  // type and permission bits as st_mode has them
    std::optional<MemberOwner> owner;
};

// The header's bytes, or nothing with `why` set when the level cannot hold
// the member: a path too long for its fields, sizes past 4 GiB below
// level 2.
std::optional<std::string> memberHeaderBytes(const NewMemberHeader& member, std::string& why);
