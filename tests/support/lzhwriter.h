#pragma once
// A small LZH archive writer for tests: builds member headers of levels 0 to 3
// byte by byte, with stored data, so that tests can craft exactly the archive
// they need -- well formed, or cut, lying or oddly ordered.
//
//   LzhMember m{.name = "MAIN.C", .dir = "SRC/LIB", .data = "int main;"};
//   std::string bytes = lzhArchive({m, {.level = 2, .name = "B.TXT"}});  // with the end mark
//   writeBytes(path, bytes);
//
// A member is built by naming the fields it needs, in the order they are
// declared; the others keep their defaults (level 1, -lh0-, "FILE.TXT", no
// data). Every field has an initialiser, so that a member built this way
// leaves none unset.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One extended header: its type and its data bytes, as written.
struct LzhExtHeader {
    uint8_t type;
    std::string data;
};

// Extended header helpers. A directory is given with '/' between components;
// it is written with 0xFF after every component, as DOS archivers do.
LzhExtHeader lzhNameExt(const std::string& name);
LzhExtHeader lzhDirExt(const std::string& dir);
LzhExtHeader lzhUnixTimeExt(uint32_t unixTime);
LzhExtHeader lzhAttributeExt(uint16_t attribute);
// The 0x42 header: 64-bit packed and original sizes, which replace the base
// header's (level 1: the packed size counts the extended headers too).
LzhExtHeader lzhLongSizesExt(uint64_t packedSize, uint64_t originalSize);
// A level-0 extended area: 'U' (LHa for Unix: version 0, time, mode, uid,
// gid) or 'K' (OS-9/68k, which writes the time twice).
std::string lzhUnixArea(char os, uint32_t unixTime, uint16_t mode);

struct LzhMember {
    int level = 1;               // 0, 1, 2 or 3 (above 3: the level-3 layout, for tests of bad levels)
    std::string method = "-lh0-";  // five bytes are written; shorter is padded with NULs
    // Level 0 and 1: the base header's name field (written as given, so a
    // level-0 path such as "SRC\\MAIN.C" goes here). Level 2 and 3: written
    // as the 0x01 extended header unless empty or autoExt is false.
    std::string name = "FILE.TXT";
    // Level 1, 2, 3: written as a 0x02 extended header when non-empty and
    // autoExt is true. Ignored for level 0.
    std::string dir{};
    std::string data{};  // the packed bytes as stored; for -lh0- the file itself
    std::optional<uint32_t> originalSize{};  // default: data.size()
    std::optional<uint32_t> packedSize{};    // default: the true value (level 1: data + extended headers)
    std::optional<uint16_t> crc{};           // default: CRC-16 of data
    uint16_t dosDate = (13 << 9) | (6 << 5) | 15;  // 1993-06-15
    uint16_t dosTime = (12 << 11) | (15 << 5);     // 12:15:00
    uint32_t unixTime = 0;                         // base time of level 2 and 3
    uint8_t attribute = 0x20;
    uint8_t osId = 'M';
    // Automatic extended headers (level 1: directory; level 2, 3: name then
    // directory) come first; `extHeaders` follow in the order given. With
    // autoExt false only `extHeaders` are written, so a test decides every
    // header and its order.
    bool autoExt = true;
    std::vector<LzhExtHeader> extHeaders{};
    // Extra zero bytes inside the base header (level 0: after the CRC;
    // level 1: after the OS id; level 2, 3: after the extended headers),
    // counted by the header size. Makes a header size above 127 easy.
    size_t basePadding = 0;
    // Level 0: an extended area written after the CRC, before the padding
    // (lzhUnixArea makes LHa for Unix's and OS-9/68k's).
    std::string level0Area{};
    std::optional<uint32_t> headerSize{};  // level 0, 1: byte 0 (low byte written); 2: total; 3: total
};

// Where the parts of one member landed in the archive.
struct LzhMemberLayout {
    size_t headerStart;  // first byte of the member header
    size_t extStart;     // first extended header (level 1, 2, 3); end of the base header for level 0
    size_t dataStart;    // first byte of packed data
    size_t end;          // the byte after the data: next header or end mark
};

struct LzhArchiveOptions {
    bool endMark = true;     // the single 0 byte after the last member
    std::string stub;        // bytes before the first header (a self-extractor's program)
    std::optional<size_t> cutTo;  // keep only the first cutTo bytes
};

// CRC-16 as LZH uses it (polynomial 0xA001, start 0).
uint16_t lzhCrc16(const std::string& bytes);

// The header bytes of one member (no data). Level 0 and 1 get a correct checksum.
std::string lzhHeader(const LzhMember& member);
// Header followed by data.
std::string lzhMemberBytes(const LzhMember& member);
// A whole archive; `layout`, when given, receives one record per member.
std::string lzhArchive(const std::vector<LzhMember>& members, const LzhArchiveOptions& options = {},
                       std::vector<LzhMemberLayout>* layout = nullptr);

// `members` (end mark included) where member `wrapping`, of level 1 or 2,
// carries a 0x42 packed size so large that its data position plus the size
// comes round past 2^64 to `target`: a next header pointed back.
std::string lzhArchiveWrappingTo(std::vector<LzhMember> members, size_t wrapping, uint64_t target);

// The start of PMarc 2's CP/M self-extractor: a frame of header form (its
// size byte, checksum, "-pms-" and the size of the code after it, the
// extractor's banner where a header's other fields would be, so no valid
// level), then the code. Its archive follows.
std::string lzhPmarcFrame(const std::string& code);

// DOS date and time from their parts.
uint16_t dosDate(int year, int month, int day);
uint16_t dosTime(int hour, int minute, int second);

// Writes bytes to a file; true on success.
bool writeBytes(const std::string& path, const std::string& bytes);
// A fresh path under the test temp directory (not created).
std::string tempArchivePath(const std::string& stem);
// Such a path, with whatever file is made there removed when it goes.
struct TempArchive {
    explicit TempArchive(const std::string& stem) : path(tempArchivePath(stem)) {}
    ~TempArchive();
    TempArchive(const TempArchive&) = delete;
    TempArchive& operator=(const TempArchive&) = delete;
    const std::string path;
};
