#pragma once
// One LZH member header, decoded from bytes already read. Shared by the
// catalogue reader and the LHA companion, so both walk archives alike.
#include <cstddef>
#include <cstdint>
#include <string>

struct MemberHeader {
    uint32_t position;       // offset of the header's first byte in the file
    uint32_t dataPosition;   // offset of the packed data
    uint32_t packedSize;     // bytes of packed data (extended headers of level 1 excluded)
    uint32_t nextPosition;   // offset of the following header
    uint32_t originalSize;
    uint16_t crc;
    uint16_t dosDate, dosTime;  // level 2 and 3: from the Unix time, in local time
    uint8_t level;
    uint8_t osId;
    char method[6];
    std::string name;     // bytes as stored
    std::string dirPath;  // components joined by '\', no trailing '\'
    bool isDirectory;     // -lhd-
};

enum class HeaderStatus {
    Ok,        // `out` holds a member
    End,       // the end mark, or no header left
    Invalid,   // bytes that are no LZH header
    Truncated, // the header runs past the end of the file
    NeedMore,  // the header is longer than `available`: call again with at least `out.nextPosition - position` bytes
};

// Decodes the header at `position` from `bytes` (`available` bytes read there;
// `fileLength` the archive's size). Never reads past `available`.
HeaderStatus decodeHeader(const uint8_t* bytes, size_t available, uint32_t position, uint64_t fileLength,
                          MemberHeader& out);

// Offset of the first member header: 0 for a plain archive, the header after
// the program stub of a self-extracting one; -1 when there is none.
int64_t findFirstHeader(int handle, uint64_t fileLength);
