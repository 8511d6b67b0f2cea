#pragma once
// One LZH member header, decoded from bytes already read (HeaderReader
// reads them). Shared by the catalogue reader and the LHA companion, so
// both walk archives alike.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// How a path's bytes split into components. Every single-byte encoding (and
// UTF-8) reads 0x5C as '\\' and 0x7C as '|'; Shift-JIS reads them after a
// lead byte as the second half of a character (ソ, 表 and 能 end in 0x5C, ポ
// in 0x7C), which no separator or link bar splits.
enum class PathBytes : uint8_t { Single, ShiftJis };

struct MemberHeader {
    uint64_t position;       // offset of the header's first byte in the file
    uint64_t dataPosition;   // offset of the packed data: position + headerLength
    uint32_t headerLength;   // every header byte, extended headers included
    uint64_t packedSize;     // bytes of packed data (extended headers of level 1 excluded)
    uint64_t nextPosition;   // offset of the following header; may lie past the end of a cut file
                             // (UINT64_MAX where the sum passes 2^64)
    uint64_t originalSize;
    // Both sizes from an extended header 0x42, whose 64 bits replace the
    // base header's 32.
    bool hasLongSizes;
    uint16_t crc;
    uint16_t dosDate, dosTime;  // level 2 and 3: from the Unix time, in local time
    uint32_t unixTime;          // level 2 and 3 base time, a level-1 0x54 header, or a level-0 extension
    bool hasUnixTime;
    uint8_t attribute;
    uint8_t level;
    uint8_t osId;
    bool checksumOk;      // level 0 and 1: the header checksum matches (not required)
    bool fieldsValid;     // with Truncated: the fixed fields, name and the directory so far are usable
    char method[6];
    // Reused between calls: keep one MemberHeader per walk and assigning
    // costs no allocation once the strings have grown.
    std::string name;     // separators taken out into dirPath; a -lhd- link's "|target" dropped;
                          // never a NUL: a stored name ends at its first NUL
    std::string comment;  // Amiga archivers' comment: after a stored name's first NUL, or a 0x3F header
    std::string dirPath;  // components joined by '\', no trailing '\'; a directory header ends at a NUL
    // The path fields as stored, before they were split: the name field (up
    // to its first NUL) and the directory header's data (up to its NUL).
    std::string storedName, storedDir;
    // The same two fields where they lie in the bytes decoded: what
    // HeaderDetail::StoredBytes leaves in place of the strings, valid only
    // while those bytes are (a HeaderReader's, until it reads again).
    // With StoredBytes they are the whole fields, their NULs not yet looked
    // for (a printable field has none); made whole, the header cuts them.
    std::string_view storedNameBytes, storedDirBytes;
    bool storedInBytes;  // storedName and storedDir not yet copied from them
    bool nameNulUnsought, dirNulUnsought;
    bool commentAfterName;  // a comment header came after the name field
    PathBytes pathBytes;  // how name, dirPath and linkTarget were split
    bool nonAsciiPath;    // name or dirPath holds a byte above 0x7F
    // The stored path holds a Shift-JIS character ending in 0x5C (or, in a
    // directory entry, 0x7C): read as Shift-JIS it splits otherwise.
    bool splitsOtherwiseInShiftJis;
    bool isDirectory;     // -lhd-, a symbolic link's too
    // Unix file mode (type and permission bits) as stored: an extended
    // header 0x50, or the level-0 extension LHa for Unix writes after the
    // CRC. OS-9 archivers put their own bits in 0x50; those are not taken.
    uint16_t unixMode;
    bool hasUnixMode;
    // A -lhd- entry whose mode says symbolic link: `dirPath` and `name` are
    // the link itself, `linkTarget` what it points to ('/' separators,
    // empty when no "|target" is stored).
    bool isSymlink;
    std::string linkTarget;
    // Decoded with HeaderDetail::StoredPaths and not made whole yet: name,
    // dirPath and linkTarget are empty, the DOS stamp of a Unix time is not
    // worked out (completeHeader does both).
    bool pathsDeferred;
};

// How much of a header decodeHeader works out. StoredPaths leaves a file's
// paths as stored (name and dirPath empty; nonAsciiPath is still exact)
// and a Unix time's DOS stamp undone, for a walk that passes most members
// by on their stored name; completeHeader makes any of them whole. A
// directory entry, and a header that is not Ok, is always whole.
// StoredBytes is StoredPaths with nonAsciiPath left false as well, for a
// walk that looks at every byte of the stored paths itself, and a file's
// stored paths left as views into the bytes decoded (storedName and
// storedDir empty), their first NULs (and the comment after the name's) not
// yet looked for: the header is made whole, if at all, while they last.
enum class HeaderDetail : uint8_t { Whole, StoredPaths, StoredBytes };

enum class HeaderStatus {
    Ok,        // `out` holds a member
    End,       // the end mark, or no byte left
    Invalid,   // bytes that are no LZH header
    Truncated, // the header runs past the end of the file
    // The header is longer than `available`: call again with at least
    // `out.headerLength` (= `out.nextPosition - position`) bytes; a level-1
    // chain of extended headers may ask more than once.
    NeedMore,
};

// Longest header accepted; anything claiming more is taken for garbage.
constexpr uint32_t kMaxHeaderLength = 1u << 20;

// Decodes the header at `position` from `bytes` (`available` bytes read there;
// `fileLength` the archive's size). Never reads past `available`. NeedMore is
// only returned while bytes after `available` remain in the file.
HeaderStatus decodeHeader(const uint8_t* bytes, size_t available, uint64_t position, uint64_t fileLength,
                          MemberHeader& out, PathBytes pathBytes = PathBytes::Single,
                          HeaderDetail detail = HeaderDetail::Whole);
// Splits the paths and works out the stamp that StoredPaths left undone.
void completeHeader(MemberHeader& header);
// The split completeHeader would make of a file's paths left as stored,
// when every byte of them is printable ASCII or a separator (a listing of
// such names needs no strings of its own): `name` a view into the stored name,
// `dir` one into `room`, which only ever grows. False, `name` and `dir`
// unspecified, for a header already whole or a path with any other byte.
bool splitPrintablePaths(const MemberHeader& header, std::string_view& name, std::string_view& dir,
                         std::string& room);

// The DOS date and time of a Unix time, in local time. DOS dates hold 1980
// to 2107; times outside are pinned to the nearer end.
void dosDateTimeOfUnix(int64_t unixTime, uint16_t& date, uint16_t& time);

// The five bytes of a method field: '-', three printable characters, '-'.
// Inline: every header decoded asks it, and so does every row listed.
inline bool looksLikeMethod(const uint8_t* p) {
    if (p[0] != '-' || p[4] != '-') return false;
    for (int i = 1; i < 4; ++i)
        if (p[i] <= ' ' || p[i] >= 0x7F) return false;
    return true;
}

// PMarc's self-extractor frames its program as a header of method -pms-:
// the members come after it.
bool isPmarcStub(std::span<const uint8_t> start);
// A file whose first bytes look like a member header, a stub's excepted.
bool startsLikeMember(std::span<const uint8_t> start);
