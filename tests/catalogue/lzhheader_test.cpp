#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/lzhheader.h"
#include "support/lzhwriter.h"

namespace {

// Decodes from an exact-size heap copy of the first `available` bytes, so a
// read past them is caught by the address sanitizer.
HeaderStatus decodePrefix(const std::string& bytes, size_t available, uint64_t position, uint64_t fileLength,
                          MemberHeader& out) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[available ? available : 1]);
    std::memcpy(copy.get(), bytes.data(), available);
    return decodeHeader(copy.get(), available, position, fileLength, out);
}

std::vector<LzhMember> membersOfEveryLevel() {
    std::vector<LzhMember> members;
    for (int level = 0; level <= 3; ++level) {
        LzhMember m;
        m.level = level;
        m.method = level == 3 ? "-lh5-" : "-lh0-";
        m.name = level == 0 ? "DOC\\README.TXT" : "README.TXT";
        if (level) m.dir = "DOC";
        m.data = std::string(100 + level, 'x');
        m.unixTime = 1262304000;
        if (level) m.extHeaders = {lzhUnixTimeExt(1262304000), {0x3F, "comment"}};
        members.push_back(m);
    }
    return members;
}

// The positions a byte-for-byte copier needs, for every level.
TEST(MemberHeaderTest, PositionsAndSizesOfEveryLevel) {
    std::vector<LzhMember> members = membersOfEveryLevel();
    LzhArchiveOptions options;
    options.stub = std::string(33, 'S');  // positions need not start at 0
    std::vector<LzhMemberLayout> layout;
    std::string archive = lzhArchive(members, options, &layout);
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const LzhMemberLayout& at = layout[i];
        MemberHeader h;
        std::string rest = archive.substr(at.headerStart);
        ASSERT_EQ(decodeHeader(reinterpret_cast<const uint8_t*>(rest.data()), rest.size(), at.headerStart,
                               archive.size(), h),
                  HeaderStatus::Ok);
        EXPECT_EQ(h.position, at.headerStart);
        EXPECT_EQ(h.headerLength, at.dataStart - at.headerStart);
        EXPECT_EQ(h.dataPosition, at.dataStart);
        EXPECT_EQ(h.packedSize, members[i].data.size());
        EXPECT_EQ(h.nextPosition, at.end);
        EXPECT_EQ(h.level, i);
        EXPECT_EQ(h.name, "README.TXT");
        EXPECT_EQ(h.dirPath, "DOC");
        EXPECT_EQ(h.originalSize, members[i].data.size());
        EXPECT_EQ(h.crc, lzhCrc16(members[i].data));
        EXPECT_STREQ(h.method, members[i].method.c_str());
        EXPECT_EQ(h.checksumOk, i <= 1);
        EXPECT_EQ(h.hasUnixTime, i >= 1);
    }
}

// Every prefix of every header: more is asked for while the file goes on,
// the header is cut when the file ends there, and nothing past the prefix is
// read.
TEST(MemberHeaderTest, EveryPrefixAsksForMoreOrIsCut) {
    for (const LzhMember& m : membersOfEveryLevel()) {
        std::string header = lzhHeader(m);
        SCOPED_TRACE("level " + std::to_string(m.level));
        for (size_t available = 1; available < header.size(); ++available) {
            MemberHeader h;
            EXPECT_EQ(decodePrefix(header, available, 0, header.size() + m.data.size(), h), HeaderStatus::NeedMore)
                << available;
            EXPECT_GT(h.headerLength, available);
            EXPECT_LE(h.headerLength, header.size());
            EXPECT_EQ(decodePrefix(header, available, 0, available, h), HeaderStatus::Truncated) << available;
        }
        MemberHeader h;
        EXPECT_EQ(decodePrefix(header, header.size(), 0, header.size() + m.data.size(), h), HeaderStatus::Ok);
    }
}

TEST(MemberHeaderTest, EndMarkAndNothingLeft) {
    MemberHeader h;
    const std::string zero(1, '\0');
    EXPECT_EQ(decodePrefix(zero, 1, 0, 1, h), HeaderStatus::End);
    EXPECT_EQ(decodePrefix(zero, 0, 0, 0, h), HeaderStatus::End);
    std::string header = lzhHeader(LzhMember{});
    // Bytes read beyond the end of the file are not taken.
    EXPECT_EQ(decodePrefix(header, header.size(), 100, 100, h), HeaderStatus::End);
    EXPECT_EQ(decodePrefix(header, header.size(), 100, 110, h), HeaderStatus::Truncated);
}

// A stored name ends at its first NUL: Amiga archivers keep a comment
// behind it. A NUL in a directory header ends that directory.
TEST(MemberHeaderTest, NameEndsAtANulAndTheRestIsTheComment) {
    using namespace std::string_literals;
    struct Case {
        int level;
        std::string name, dir, wantName, wantComment, wantDir;
    };
    const Case cases[] = {
        {0, "README\0A file to read"s, "", "README", "A file to read", ""},
        {0, "DOCS\\KEEP1.TXT\0junk"s, "", "KEEP1.TXT", "junk", "DOCS"},
        {0, "DOCS\0\\KEEP1.TXT"s, "", "DOCS", "\\KEEP1.TXT", ""},  // what follows the NUL is no path
        {1, "KEEP1.TXT\0junk\0more"s, "", "KEEP1.TXT", "junk\0more"s, ""},
        {1, "KEEP1.TXT\0"s, "SUB", "KEEP1.TXT", "", "SUB"},
        {1, "\0only a comment"s, "", "", "only a comment", ""},
        {1, "PLAIN.TXT", "DOCS\0HIDDEN/SUB"s, "PLAIN.TXT", "", "DOCS"},
        {2, "KEEP1.TXT\0junk"s, "", "KEEP1.TXT", "junk", ""},
        {2, "A.TXT", "X/\0Y"s, "A.TXT", "", "X"},
        {3, "KEEP1.TXT\0junk"s, "DIR", "KEEP1.TXT", "junk", "DIR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.wantDir + "|" + c.wantName);
        LzhMember m;
        m.level = c.level;
        m.name = c.name;
        m.dir = c.dir;
        m.data = "payload";
        std::string header = lzhHeader(m);
        MemberHeader h;
        ASSERT_EQ(decodePrefix(header, header.size(), 0, header.size() + m.data.size(), h), HeaderStatus::Ok);
        EXPECT_EQ(h.name, c.wantName);
        EXPECT_EQ(h.comment, c.wantComment);
        EXPECT_EQ(h.dirPath, c.wantDir);
        EXPECT_EQ(h.dataPosition, header.size());  // the whole field is still skipped
    }
}

TEST(MemberHeaderTest, NonsenseIsInvalid) {
    // A level-1 header named FILE.TXT: the size of its first extended header
    // stands at 25 + 8.
    struct Case {
        const char* what;
        void (*spoil)(std::string&);
    };
    const Case cases[] = {
        {"method", [](std::string& h) { h[2] = 'x'; }},
        {"method with a space", [](std::string& h) { h[4] = ' '; }},
        {"level 7", [](std::string& h) { h[20] = 7; }},
        {"name longer than the header", [](std::string& h) { h[21] = static_cast<char>(200); }},
        {"extended header of size 1", [](std::string& h) { h[33] = 1; }},
        {"extended headers beyond the packed size", [](std::string& h) { h[7] = h[8] = h[9] = h[10] = 0; }},
    };
    LzhMember m;
    m.data = "payload";
    m.extHeaders = {{0x3F, "comment"}};
    for (const Case& c : cases) {
        std::string header = lzhHeader(m);
        ASSERT_EQ(static_cast<uint8_t>(header[33]), 1 + 7 + 2);
        c.spoil(header);
        MemberHeader h;
        EXPECT_EQ(decodePrefix(header, header.size(), 0, header.size() + 7, h), HeaderStatus::Invalid) << c.what;
    }
}

}  // namespace

namespace {

MemberHeader decodedWhole(const std::string& bytes) {
    MemberHeader h;
    EXPECT_EQ(decodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, bytes.size(), h),
              HeaderStatus::Ok);
    return h;
}

// OS-9/68k counts a level-2 header from after its size field; no other
// system's header gets the two bytes.
TEST(MemberHeaderTest, Os9Level2HeaderSizeLeavesOutItsSizeField) {
    for (uint8_t os : {uint8_t('K'), uint8_t('U')}) {
        SCOPED_TRACE(os);
        LzhMember m;
        m.level = 2;
        m.osId = os;
        m.data = "data";
        size_t whole = lzhHeader(m).size();
        m.headerSize = uint32_t(os == 'K' ? whole - 2 : whole);
        MemberHeader h = decodedWhole(lzhArchive({m}));
        EXPECT_EQ(h.headerLength, whole);
        EXPECT_EQ(h.packedSize, 4u);
        EXPECT_EQ(h.name, "FILE.TXT");
    }
}

}  // namespace

namespace {

// The Unix time of a level-0 extended area, and the DOS time made from it.
TEST(MemberHeaderTest, Level0ExtendedAreaTimes) {
    struct Case {
        const char* what;
        std::string method;
        std::string area;
        bool hasTime;
        bool hasMode;
    };
    std::string otherVersion = lzhUnixArea('U', 1262349000, 0100600);
    otherVersion[1] = 1;
    const Case cases[] = {
        {"LHa for Unix", "-lh0-", lzhUnixArea('U', 1262349000, 0100600), true, true},
        {"OS-9/68k", "-lh0-", lzhUnixArea('K', 1262349000, 0100600), true, false},
        {"another version", "-lh0-", otherVersion, false, false},
        {"PMarc comment", "-pm0-", lzhUnixArea('U', 1262349000, 0100600), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LzhMember m;
        m.level = 0;
        m.method = c.method;
        m.level0Area = c.area;
        MemberHeader h = decodedWhole(lzhArchive({m}));
        EXPECT_EQ(h.hasUnixTime, c.hasTime);
        EXPECT_EQ(h.hasUnixMode, c.hasMode);
        if (c.hasTime) {
            EXPECT_EQ(h.unixTime, 1262349000u);
            std::time_t when = 1262349000;
            std::tm local{};
            ASSERT_TRUE(localtime_r(&when, &local));
            EXPECT_EQ(h.dosDate, dosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
            EXPECT_EQ(h.dosTime, dosTime(local.tm_hour, local.tm_min, local.tm_sec));
        } else {
            EXPECT_EQ(h.dosDate, m.dosDate);
        }
    }
}

}  // namespace

namespace {

// The comment header 0x3F, before or after the name's, at any level.
TEST(MemberHeaderTest, CommentHeaderGivesTheComment) {
    using namespace std::string_literals;
    struct Case {
        int level;
        std::vector<LzhExtHeader> ext;
        std::string wantName, wantComment;
    };
    const Case cases[] = {
        {1, {{0x3F, "An Amiga comment"}}, "FILE.TXT", "An Amiga comment"},
        {2, {{0x3F, "before the name"}, lzhNameExt("LATE.TXT")}, "LATE.TXT", "before the name"},
        {2, {lzhNameExt("EARLY.TXT"), {0x3F, "after the name\0junk"s}}, "EARLY.TXT", "after the name"},
        {3, {{0x3F, ""}, lzhNameExt("A.TXT")}, "A.TXT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.wantName);
        LzhMember m;
        m.level = c.level;
        m.autoExt = false;
        m.extHeaders = c.ext;
        MemberHeader h = decodedWhole(lzhArchive({m}));
        EXPECT_EQ(h.name, c.wantName);
        EXPECT_EQ(h.comment, c.wantComment);
    }
}

}  // namespace

namespace {

std::string le64Bytes(uint64_t v) {
    std::string out;
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    return out;
}

// The extended header 0x42: 64-bit packed and original sizes in place of
// the base header's 32-bit ones (level 1: the packed size still counts the
// extended headers, as the base field does).
TEST(MemberHeaderTest, SizesPast4GiBFromTheExtendedHeader0x42) {
    const uint64_t big = 4718592000u;
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LzhMember m;
        m.level = level;
        m.originalSize = uint32_t(big);
        m.packedSize = uint32_t(big);
        uint64_t packed = big;
        m.extHeaders = {{0x42, ""}};
        if (level == 1) {
            size_t extBytes = 1 + 16 + 2;
            packed += extBytes;
        }
        m.extHeaders[0].data = le64Bytes(packed) + le64Bytes(big);
        std::string header = lzhHeader(m);
        MemberHeader h;
        ASSERT_EQ(decodeHeader(reinterpret_cast<const uint8_t*>(header.data()), header.size(), 0,
                               header.size() + big + 1, h),
                  HeaderStatus::Ok);
        EXPECT_TRUE(h.hasLongSizes);
        EXPECT_EQ(h.originalSize, big);
        EXPECT_EQ(h.packedSize, big);
        EXPECT_EQ(h.nextPosition, header.size() + big);
    }
}

}  // namespace

namespace {

// Every field of two decoded headers, as text: what differs shows.
std::string fieldsOf(const MemberHeader& h) {
    std::string text = std::to_string(h.position) + " " + std::to_string(h.dataPosition) + " " +
                       std::to_string(h.headerLength) + " " + std::to_string(h.packedSize) + " " +
                       std::to_string(h.nextPosition) + " " + std::to_string(h.originalSize) + " " +
                       std::to_string(h.hasLongSizes) + " " + std::to_string(h.crc) + " " + std::to_string(h.dosDate) +
                       " " + std::to_string(h.dosTime) + " " + std::to_string(h.unixTime) + " " +
                       std::to_string(h.hasUnixTime) + " " + std::to_string(h.attribute) + " " +
                       std::to_string(h.level) + " " + std::to_string(h.osId) + " " + std::to_string(h.checksumOk) +
                       " " + std::to_string(h.fieldsValid) + " " + std::string(h.method, 5) + " [" + h.name + "] [" +
                       h.comment + "] [" + h.dirPath + "] [" + h.storedName + "] [" + h.storedDir + "] " +
                       std::to_string(int(h.pathBytes)) + " " + std::to_string(h.nonAsciiPath) + " " +
                       std::to_string(h.splitsOtherwiseInShiftJis) + " " + std::to_string(h.isDirectory) + " " +
                       std::to_string(h.unixMode) + " " + std::to_string(h.hasUnixMode) + " " +
                       std::to_string(h.isSymlink) + " [" + h.linkTarget + "] " + std::to_string(h.pathsDeferred);
    return text;
}

}  // namespace

// A header decoded with its paths as stored, then made whole, is the
// header decoded whole: at every level, for files, directories and links,
// paths of every separator, bytes above 0x7F (0xFF a separator among
// them), Shift-JIS characters ending in 0x5C, and times from a Unix time.
TEST(MemberHeaderTest, StoredPathsMadeWholeAreTheWholeHeader) {
    using namespace std::string_literals;
    std::vector<LzhMember> members = membersOfEveryLevel();
    const std::pair<std::string, std::string> paths[] = {
        {"MAIN.C", ""},          {"SRC\\LIB\\MAIN.C", ""},  {"SRC/MAIN.C", "ONE"},   {"MAIN.C", "A\xFF" "B\xFF"},
        {"\x95\x5C.TXT", "\x93\xFA\x96\x7B"}, {"caf\xE9.TXT", "D\xFF"}, {"TRAIL\\", ""},
        {"X.TXT\0comment"s, "\\ABS\\\\DIR"},
    };
    for (int level = 0; level <= 2; ++level)
        for (const auto& [name, dir] : paths)
            members.push_back(LzhMember{.level = level, .name = name, .dir = dir, .unixTime = 1711846800u + 1800u});
    members.push_back(LzhMember{.level = 1, .method = "-lhd-", .name = "", .dir = "DOCS"});
    LzhMember link{.level = 1, .method = "-lhd-", .name = "LINK|../target", .dir = ""};
    link.extHeaders = {{0x50, "\xFF\xA1"s}};  // 0120777: a symbolic link
    members.push_back(link);
    for (const PathBytes pathBytes : {PathBytes::Single, PathBytes::ShiftJis}) {
        for (const LzhMember& m : members) {
            for (const HeaderDetail detail : {HeaderDetail::StoredPaths, HeaderDetail::StoredBytes}) {
                const std::string bytes = lzhArchive({m});
                MemberHeader whole{}, stored{};
                const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
                ASSERT_EQ(decodeHeader(b, bytes.size(), 0, bytes.size(), whole, pathBytes), HeaderStatus::Ok) << m.name;
                ASSERT_EQ(decodeHeader(b, bytes.size(), 0, bytes.size(), stored, pathBytes, detail), HeaderStatus::Ok)
                    << m.name;
                if (detail == HeaderDetail::StoredPaths) {
                    EXPECT_EQ(stored.nonAsciiPath, whole.nonAsciiPath) << m.name;
                }
                completeHeader(stored);
                EXPECT_EQ(fieldsOf(stored), fieldsOf(whole)) << "level " << m.level << " " << m.name;
            }
        }
    }
}

// A directory entry's '|' starts a link's target unless its mode says it
// is a directory (as liblhasa reads it): LHA stores an empty directory
// "A|B" with its mode, and it must come back as that directory.
TEST(MemberHeaderTest, ADirectoryEntrysBarIsALinksOnlyWhenNoModeSaysDirectory) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::vector<LzhExtHeader> mode;
        const char* name;
        const char* dirPath;
        bool isSymlink;
        const char* linkTarget;
    };
    const Case cases[] = {
        {"a directory's mode", {{0x50, "\xED\x41"s}}, "", "A|B", false, ""},    // 040755
        {"a link's mode", {{0x50, "\xFF\xA1"s}}, "A", "", true, "B"},           // 0120777
        {"no mode", {}, "A", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int level : {1, 2}) {
            LzhMember m{.level = level, .method = "-lhd-", .name = "", .dir = "A|B", .osId = 'U'};
            m.extHeaders = c.mode;
            const MemberHeader h = decodedWhole(lzhHeader(m));
            EXPECT_TRUE(h.isDirectory);
            EXPECT_EQ(h.name, c.name) << "level " << level;
            EXPECT_EQ(h.dirPath, c.dirPath) << "level " << level;
            EXPECT_EQ(h.isSymlink, c.isSymlink) << "level " << level;
            EXPECT_EQ(h.linkTarget, c.linkTarget) << "level " << level;
        }
    }
}

// A method field is '-', three printable characters other than the blank,
// '-': every byte value at every place of it, and two odd bytes at once.
TEST(MemberHeaderTest, MethodsAreADashThreePrintablesADash) {
    const auto printable = [](unsigned byte) { return byte > 0x20 && byte < 0x7F; };
    for (int place = 0; place < 5; ++place) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            uint8_t method[5] = {'-', 'l', 'h', '5', '-'};
            method[place] = static_cast<uint8_t>(byte);
            const bool expected = place == 0 || place == 4 ? byte == '-' : printable(byte);
            EXPECT_EQ(looksLikeMethod(method), expected) << "byte " << byte << " at " << place;
            uint8_t two[5] = {'-', static_cast<uint8_t>(byte), static_cast<uint8_t>(255 - byte),
                              static_cast<uint8_t>(byte ^ 0x80), '-'};
            EXPECT_EQ(looksLikeMethod(two), printable(byte) && printable(255 - byte) && printable(byte ^ 0x80))
                << "bytes around " << byte;
        }
    }
}

// A name field's NUL and the comment after it are looked for only as the
// header is made whole: the comment is the one decoded whole whichever of
// the name field and a comment header comes last, with two name fields
// (the first one's comment stands), and a directory ends at its NUL.
TEST(MemberHeaderTest, CommentsAfterANulMadeWholeAreTheWholeHeaders) {
    using namespace std::string_literals;
    const std::string nameWithComment = "A.TXT\0of the name"s, comment = "of its own";
    const struct {
        const char* what;
        std::vector<LzhExtHeader> headers;
        const char *name, *comment, *dir;
    } cases[] = {
        {"the comment header before the name", {{0x3F, comment}, {0x01, nameWithComment}}, "A.TXT", "of the name", ""},
        {"the comment header after the name", {{0x01, nameWithComment}, {0x3F, comment}}, "A.TXT", "of its own", ""},
        {"a comment header between two names", {{0x01, nameWithComment}, {0x3F, comment}, {0x01, "B.TXT"}}, "B.TXT",
         "of its own", ""},
        {"a name with a comment, then one without", {{0x01, nameWithComment}, {0x01, "B.TXT"}}, "B.TXT",
         "of the name", ""},
        {"two names with comments", {{0x01, nameWithComment}, {0x01, "B.TXT\0second"s}}, "B.TXT", "second", ""},
        {"a directory with a NUL", {{0x01, "C.TXT"}, {0x02, "DIR\xFF\0MORE\xFF"s}}, "C.TXT", "", "DIR"},
        {"a comment header with a NUL", {{0x01, "D.TXT"}, {0x3F, "shown\0not shown"s}}, "D.TXT", "shown", ""},
    };
    for (const auto& c : cases) {
        for (const int level : {1, 2}) {
            LzhMember m{.level = level, .name = level == 1 ? "" : "X", .unixTime = 1711846800u};
            m.autoExt = false;
            m.extHeaders = c.headers;
            const std::string bytes = lzhArchive({m});
            const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
            MemberHeader whole{};
            ASSERT_EQ(decodeHeader(b, bytes.size(), 0, bytes.size(), whole), HeaderStatus::Ok) << c.what;
            EXPECT_EQ(whole.name, c.name) << c.what << ", level " << level;
            EXPECT_EQ(whole.comment, c.comment) << c.what << ", level " << level;
            EXPECT_EQ(whole.dirPath, c.dir) << c.what << ", level " << level;
            for (const HeaderDetail detail : {HeaderDetail::StoredPaths, HeaderDetail::StoredBytes}) {
                MemberHeader stored{};
                ASSERT_EQ(decodeHeader(b, bytes.size(), 0, bytes.size(), stored, PathBytes::Single, detail),
                          HeaderStatus::Ok);
                completeHeader(stored);
                EXPECT_EQ(fieldsOf(stored), fieldsOf(whole)) << c.what << ", level " << level;
            }
        }
    }
}

// A walk that splits the stored paths itself leaves them where they were
// read; made whole while those bytes last, the header owns its paths and
// keeps them after the bytes are overwritten, as a reader's window is.
TEST(MemberHeaderTest, StoredBytesMadeWholeOutliveTheBytes) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> paths[] = {
        {"MAIN.C", "SRC\\LIB"}, {"X.TXT\0comment"s, "A\xFF" "B"}, {"caf\xE9.TXT", ""}};
    for (int level = 0; level <= 2; ++level) {
        for (const auto& [name, dir] : paths) {
            const LzhMember m{.level = level, .name = name, .dir = dir, .unixTime = 1711846800u};
            std::string bytes = lzhArchive({m});
            const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
            MemberHeader whole{}, stored{};
            ASSERT_EQ(decodeHeader(b, bytes.size(), 0, bytes.size(), whole), HeaderStatus::Ok);
            ASSERT_EQ(decodeHeader(b, bytes.size(), 0, bytes.size(), stored, PathBytes::Single,
                                   HeaderDetail::StoredBytes),
                      HeaderStatus::Ok);
            SCOPED_TRACE("level " + std::to_string(level) + " " + name);
            EXPECT_TRUE(stored.storedName.empty());
            // The whole fields: their NULs are looked for as they are made whole.
            EXPECT_EQ(stored.storedNameBytes, name);
            EXPECT_EQ(stored.storedNameBytes.substr(0, stored.storedNameBytes.find('\0')), whole.storedName);
            EXPECT_EQ(stored.storedDirBytes, whole.storedDir);
            MemberHeader copy = stored;
            completeHeader(copy);
            std::fill(bytes.begin(), bytes.end(), 'Z');
            EXPECT_EQ(fieldsOf(copy), fieldsOf(whole));
            EXPECT_EQ(copy.storedName, whole.storedName);
            EXPECT_EQ(copy.storedDir, whole.storedDir);
        }
    }
}

// A listing takes a file's paths as stored and splits them itself while
// they are printable ASCII: every run, mix and place of separators (0xFF
// among them), at every level, splits as the whole header's; a control
// byte, a byte above 0x7F, a directory entry or a link leaves the split to
// the whole header.
TEST(MemberHeaderTest, PrintablePathsSplitAsTheWholeHeaderSplitsThem) {
    using namespace std::string_literals;
    const std::string names[] = {"MAIN.C", "SRC\\MAIN.C", "SRC/LIB\\MAIN.C", "/ABS/MAIN.C", "\\\\UNC\\X",
                                 "A\xFF" "B\xFF" "C", "TRAIL\\", "\xFF", "", "A//B\\\\C", "SP ACE \\ X ",
                                 "LINK|TARGET", "X.TXT\0comment"s, "CTL\x01.TXT", "DEL\x7F", "caf\xE9", "\x95\x5C.TXT"};
    const std::string dirs[] = {"", "ONE", "ONE\\TWO", "ONE/TWO/", "\\ABS\\\\DIR", "A\xFF" "B\xFF", "\xFF\xFF", "\\",
                                "D\x1F", "\x93\xFA"};
    int fast = 0;
    std::string room = "left over";  // reused, as a listing reuses it
    for (int level = 0; level <= 3; ++level) {
        for (const std::string& name : names) {
            for (const std::string& dir : dirs) {
                if (level == 0 && !dir.empty()) continue;  // level 0 has no directory field
                LzhMember m{.level = level, .method = level == 3 ? "-lh5-" : "-lh0-", .name = name, .dir = dir,
                            .unixTime = 1711846800u};
                if (level == 3) m.data = "x";
                const std::string bytes = lzhArchive({m});
                const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
                MemberHeader whole{}, stored{};
                ASSERT_EQ(decodeHeader(b, bytes.size(), 0, bytes.size(), whole), HeaderStatus::Ok);
                ASSERT_EQ(decodeHeader(b, bytes.size(), 0, bytes.size(), stored, PathBytes::Single,
                                       HeaderDetail::StoredPaths),
                          HeaderStatus::Ok);
                const auto plain = [](std::string_view text) {
                    return std::all_of(text.begin(), text.end(), [](char c) {
                        const auto u = static_cast<unsigned char>(c);
                        return (u >= 0x20 && u < 0x7F) || u == 0xFF;
                    });
                };
                std::string_view splitName, splitDir;
                const bool split = splitPrintablePaths(stored, splitName, splitDir, room);
                SCOPED_TRACE("level " + std::to_string(level) + " name " + name + " dir " + dir);
                EXPECT_EQ(split, plain(whole.storedName) && plain(whole.storedDir));
                if (!split) continue;
                ++fast;
                EXPECT_EQ(splitName, whole.name);
                EXPECT_EQ(splitDir, whole.dirPath);
            }
        }
    }
    EXPECT_GT(fast, 100);
    for (const char* method : {"-lhd-", "-lh0-"}) {
        LzhMember directory{.level = 2, .method = method, .name = "", .dir = "DOCS"};
        if (method[3] == '0') directory.extHeaders = {{0x50, "\xFF\xA1"s}};  // a file's mode says nothing
        const std::string bytes = lzhArchive({directory});
        MemberHeader stored{};
        ASSERT_EQ(decodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, bytes.size(), stored,
                               PathBytes::Single, HeaderDetail::StoredPaths),
                  HeaderStatus::Ok);
        std::string_view splitName, splitDir;
        EXPECT_EQ(splitPrintablePaths(stored, splitName, splitDir, room), method[3] == '0') << method;
    }
}

// The same over paths of every length to three words, with a separator, a
// run of them or an odd byte at every place: each byte of a word is looked
// at, and so are the last few of a path that ends inside one.
TEST(MemberHeaderTest, PrintablePathsSplitAsTheWholeHeaderAtEveryPlace) {
    const std::string odd[] = {"/", "\\", "\xFF", "\xFF\xFF", "/\\", "\x1F", "\x7F", "\x80", "\xFE", " ", "~", "\x01"};
    std::string room;
    int fast = 0;
    for (size_t length = 1; length <= 24; ++length) {
        for (size_t place = 0; place < length; ++place) {
            for (const std::string& bytes : odd) {
                std::string path(length, 'A');
                for (size_t i = 0; i < length; ++i) path[i] = static_cast<char>('A' + i % 26);
                path.replace(place, 1, bytes);
                // The directory, the name, or the name's own directory after
                // a stored one (a separator there meets the one between).
                enum class Place { Dir, Name, NameAfterDir };
                for (const Place where : {Place::Dir, Place::Name, Place::NameAfterDir}) {
                    LzhMember m{.level = 2,
                                .name = where == Place::Dir ? "F.TXT" : where == Place::Name ? path : path + "/F.TXT",
                                .dir = where == Place::Dir ? path : where == Place::Name ? "" : "ONE"};
                    const std::string archive = lzhArchive({m});
                    const auto* b = reinterpret_cast<const uint8_t*>(archive.data());
                    MemberHeader whole{}, stored{};
                    ASSERT_EQ(decodeHeader(b, archive.size(), 0, archive.size(), whole), HeaderStatus::Ok);
                    ASSERT_EQ(decodeHeader(b, archive.size(), 0, archive.size(), stored, PathBytes::Single,
                                           HeaderDetail::StoredBytes),
                              HeaderStatus::Ok);
                    SCOPED_TRACE("name " + m.name + " dir " + m.dir);
                    std::string_view splitName, splitDir;
                    const auto u = static_cast<unsigned char>(bytes[0]);
                    const bool printable = (u >= 0x20 && u < 0x7F) || u == 0xFF || u == '/';
                    ASSERT_EQ(splitPrintablePaths(stored, splitName, splitDir, room), printable);
                    if (!printable) continue;
                    ++fast;
                    EXPECT_EQ(splitName, whole.name);
                    EXPECT_EQ(splitDir, whole.dirPath);
                }
            }
        }
    }
    EXPECT_GT(fast, 4000);
}
