// The Unix mode and symbolic links, as LHa for Unix and others store them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/headerreader.h"
#include "catalogue/lzhheader.h"
#include "support/lzhwriter.h"

namespace {

// The extension holds the mode low byte first: 0100755 is 0x81ED, stored as 0xED, 0x81.
LzhExtHeader modeExt(uint16_t mode) { return {0x50, std::string{char(mode & 0xFF), char(mode >> 8)}}; }

// A level-0 header followed, after its CRC, by `area` (the checksum kept right).
std::string level0WithArea(const std::string& method, const std::string& name, const std::string& area) {
    LzhMember m;
    m.level = 0;
    m.method = method;
    m.name = name;
    // Has the writer leave room for the area, so the header's size already counts it and the
    // replacement below changes no length.
    m.basePadding = area.size();
    std::string header = lzhHeader(m);
    // 22 fixed bytes, the name and a two-byte CRC come before the area: for "A.C" it starts at
    // offset 27.
    header.replace(24 + name.size(), area.size(), area);
    unsigned sum = 0;
    // The sum skips byte 0, the size, and byte 1, the checksum itself. It must follow the
    // replacement, since the writer's checksum was taken over the padding.
    for (size_t i = 2; i < header.size(); ++i) sum += uint8_t(header[i]);
    header[1] = char(sum & 0xFF);
    return header;
}

// LHa for Unix's area: 'U', version 0, time, mode, uid, gid.
std::string unixArea(uint16_t mode, char version = 0) {
    std::string area = {'U', version, 0x00, 0x3B, 0x3D, 0x4B, char(mode & 0xFF), char(mode >> 8)};
    // The uid and gid are both 1000 (0x03E8, low byte first). They bring the area to 12 bytes; the
    // too-short case cuts off the last one.
    return area + std::string{char(0xE8), 0x03, char(0xE8), 0x03};
}

// As OS-9/68k writes it: the level-2 size counts from after the size field.
std::string os9Level2Header(LzhMember m) {
    // The first call only measures: a header of 50 bytes gets the size 48. The second call builds
    // it again with that value.
    m.headerSize = uint32_t(lzhHeader(m).size() - 2);
    return lzhHeader(m);
}

// A crafted header and what decoding it must give. Without a mode the expected value is 0, and
// without a link the target is empty.
struct ModeCase {
    const char* what;
    std::string header;
    bool hasMode;
    uint16_t mode;
    bool isSymlink;
    const char* dirPath;
    const char* name;
    const char* target;
};

// A member counts as a link only when its method is -lhd- and its mode says link; the last two
// cases each break one half of that. The mode itself is still reported for both. In a link, the
// bar parts path from target and the last slash before it parts directory from name:
// "sub/link|../target" gives "sub", "link" and "../target".
std::vector<ModeCase> modeCases() {
    // Octal, with the file type in the top digits: 0100000 is a regular file, 0120000 a symbolic
    // link and 040000 a directory.
    const uint16_t file = 0100755, link = 0120777, dir = 040755;
    return {
        {"level 1, 0x50",
         lzhHeader({.level = 1, .method = "-lh5-", .name = "RUN.SH", .osId = 'U', .extHeaders = {modeExt(file)}}),
         true, file, false, "", "RUN.SH", ""},
        {"level 2, 0x50",
         lzhHeader({.level = 2, .method = "-lh5-", .name = "RUN.SH", .dir = "BIN", .osId = 'U',
                    .extHeaders = {modeExt(file)}}),
         true, file, false, "BIN", "RUN.SH", ""},
        {"level 3, 0x50",
         lzhHeader({.level = 3, .method = "-lh5-", .name = "RUN.SH", .osId = 'U', .extHeaders = {modeExt(04711)}}),
         true, 04711, false, "", "RUN.SH", ""},
        {"level 1, no 0x50",
         lzhHeader({.level = 1, .method = "-lh5-", .name = "A.TXT", .osId = 'U'}),
         false, 0, false, "", "A.TXT", ""},
        {"0x50 of one byte",
         lzhHeader({.level = 2, .method = "-lh5-", .name = "A.TXT", .osId = 'U', .extHeaders = {{0x50, "\x01"}}}),
         false, 0, false, "", "A.TXT", ""},
        {"OS-9/68k bits",
         os9Level2Header({.level = 2, .method = "-lh5-", .name = "A.TXT", .osId = 'K', .extHeaders = {modeExt(file)}}),
         false, 0, false, "", "A.TXT", ""},
        {"level 0, Unix area", level0WithArea("-lh0-", "SRC\\A.C", unixArea(0100644)), true, 0100644, false, "SRC",
         "A.C", ""},
        {"level 0, area of another version", level0WithArea("-lh0-", "A.C", unixArea(0100644, 1)), false, 0, false,
         "", "A.C", ""},
        {"level 0, area too short", level0WithArea("-lh0-", "A.C", unixArea(0100644).substr(0, 11)), false, 0, false,
         "", "A.C", ""},
        {"level 0, PMarc comment", level0WithArea("-pm0-", "A.C", unixArea(0100644)), false, 0, false, "", "A.C", ""},
        {"level 0 link", level0WithArea("-lhd-", "sub/link|../target", unixArea(link)), true, link, true, "sub",
         "link", "../target"},
        {"level 2 link",
         lzhHeader({.level = 2, .method = "-lhd-", .name = "", .dir = "sub/link|/abs/path", .osId = 'U',
                    .extHeaders = {modeExt(link)}}),
         true, link, true, "sub", "link", "/abs/path"},
        // LHa for Unix puts the target's last part into the name field.
        {"level 1 link split over directory and name",
         lzhHeader({.level = 1, .method = "-lhd-", .name = "path", .dir = "sub/link|/abs", .osId = 'U',
                    .extHeaders = {modeExt(link)}}),
         true, link, true, "sub", "link", "/abs/path"},
        {"link without a target",
         lzhHeader({.level = 2, .method = "-lhd-", .name = "", .dir = "sub/link", .osId = 'U',
                    .extHeaders = {modeExt(link)}}),
         true, link, true, "sub", "link", ""},
        // Its mode says directory: the bar is its name's, as liblhasa reads it.
        {"directory with a bar",
         lzhHeader({.level = 2, .method = "-lhd-", .name = "", .dir = "a|b", .osId = 'U',
                    .extHeaders = {modeExt(dir)}}),
         true, dir, false, "a|b", "", ""},
        {"file with a link's mode",
         lzhHeader({.level = 2, .method = "-lh0-", .name = "A.TXT", .osId = 'U', .extHeaders = {modeExt(link)}}),
         true, link, false, "", "A.TXT", ""},
    };
}

// One MemberHeader for all cases, as a walk keeps it: nothing of one member
// may stay for the next.
TEST(UnixModeTest, ModeAndLinksOfCraftedHeaders) {
    MemberHeader h;
    // The second pass decodes the first case after the last one, so that a mode or link left over
    // from the end of the table would show there too.
    for (int pass = 0; pass < 2; ++pass) {
        for (const ModeCase& c : modeCases()) {
            SCOPED_TRACE(c.what);
            const auto* bytes = reinterpret_cast<const uint8_t*>(c.header.data());
            // The header stands alone as the whole file, at position 0. A failed decode ends the
            // test, as the fields would then say nothing about this case.
            ASSERT_EQ(decodeHeader(bytes, c.header.size(), 0, c.header.size(), h), HeaderStatus::Ok);
            EXPECT_EQ(h.hasUnixMode, c.hasMode);
            EXPECT_EQ(h.unixMode, c.mode);
            EXPECT_EQ(h.isSymlink, c.isSymlink);
            EXPECT_EQ(h.dirPath, c.dirPath);
            EXPECT_EQ(h.name, c.name);
            EXPECT_EQ(h.linkTarget, c.target);
        }
    }
}

// "" when the shared corpus is not there, so the corpus cases skip.
std::string corpusFile(const char* name) {
    const char* shared = std::getenv("LZH_SHARED");
    if (!shared || !*shared) return "";
    const std::string dir = std::string(shared) + "/corpus/";
    struct stat info;
    // The presence of expected.tsv decides, not that of the file asked for. An archive missing
    // from a corpus that is there thus makes its test fail instead of skip, and corpusFile("")
    // gives the directory, which serves as the test for presence.
    return stat((dir + "expected.tsv").c_str(), &info) == 0 ? dir + name : "";
}

// Every member header of an archive file, in order.
std::vector<MemberHeader> headersOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<MemberHeader> out;
    HeaderReader reader;
    // The reader only finds where the first header starts; the walk itself goes over the bytes in
    // memory. A file that does not open gives -1, so the loop is not entered and the result is
    // empty.
    int64_t position = reader.open(path.c_str()) == HeaderReader::Opened::Yes ? reader.firstHeader() : -1;
    MemberHeader h;
    // The sign is tested first, because -1 cast to unsigned would be a huge position.
    while (position >= 0 && uint64_t(position) < bytes.size()) {
        const auto* at = reinterpret_cast<const uint8_t*>(bytes.data()) + position;
        // Passes the bytes left from here, then the position and the size of the whole file. The
        // first header that does not decode ends the walk, and the members before it are kept.
        if (decodeHeader(at, bytes.size() - size_t(position), uint64_t(position), bytes.size(), h) != HeaderStatus::Ok)
            break;
        // Stores a copy, since h is decoded into again for the next member.
        out.push_back(h);
        position = int64_t(h.nextPosition);
    }
    return out;
}

// What one member of a corpus archive must decode to; member counts from 0 in archive order.
struct CorpusMode {
    const char* archive;
    size_t member;
    bool hasMode;
    uint16_t mode;
    const char* dirPath;
    const char* name;
    const char* target;  // null: no link
};

// As `lhasa v` lists them.
const CorpusMode kCorpusModes[] = {
    {"lha_unix114i/h0_symlink.lzh", 0, true, 0120777, "", "symlink", "target"},
    {"lha_unix114i/h1_symlink2.lzh", 0, true, 0120777, "", "symlink", "path/to/target"},
    {"lha_unix114i/h1_symlink3.lzh", 0, true, 0120777, "subdir", "symlink", "/absolute/path"},
    {"lha_unix114i/h2_symlink3.lzh", 0, true, 0120777, "subdir", "symlink", "/absolute/path"},
    {"regression/symlink2.lzh", 0, true, 0120777, "", "etc", "../../etc"},
    {"regression/symlink2.lzh", 1, true, 0100644, "etc", "passwd", nullptr},
    {"lha_unix114i/h0_lh5.lzh", 0, true, 0100444, "", "gpl-2", nullptr},
    {"lha_unix114i/h0_subdir.lzh", 2, true, 0100644, "", "hello.txt", nullptr},
    {"lha_unix114i/h2_subdir.lzh", 1, true, 040555, "subdir\\subdir2", "", nullptr},
    {"lha213/lh5.lzh", 0, false, 0, "", "GPL-2", nullptr},
};

TEST(UnixModeTest, ModeAndLinksOfTheCorpus) {
    if (corpusFile("").empty()) GTEST_SKIP() << "the shared corpus is absent";
    for (const CorpusMode& c : kCorpusModes) {
        SCOPED_TRACE(std::string(c.archive) + " member " + std::to_string(c.member));
        std::vector<MemberHeader> headers = headersOf(corpusFile(c.archive));
        // Guards the index below, and also catches an archive that could not be read, which gives
        // no headers at all.
        ASSERT_GT(headers.size(), c.member);
        const MemberHeader& h = headers[c.member];
        EXPECT_EQ(h.hasUnixMode, c.hasMode);
        EXPECT_EQ(h.unixMode, c.mode);
        EXPECT_EQ(h.dirPath, c.dirPath);
        EXPECT_EQ(h.name, c.name);
        EXPECT_EQ(h.isSymlink, c.target != nullptr);
        // A null target is turned into "" because a std::string must not be compared with a null
        // pointer.
        EXPECT_EQ(h.linkTarget, c.target ? c.target : "");
    }
}

}  // namespace
