// Archives from other archivers and systems, one small fixture per quirk:
// listed by the browser's --list and extracted by LHA, both the built
// programs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "lhatestkit.h"
#include "support/lhencoder.h"
#include "support/lzhwriter.h"

namespace {

struct WildFile {
    std::string path;  // below the target, '/' separators
    std::string data;
    int64_t mtime = -1;  // the time LHA sets on it, where the case says
};

struct WildCase {
    const char* name;
    std::string archive;
    std::vector<std::string> rows;  // --list output, one row a member
    std::vector<WildFile> files;    // what LHA x puts below the target
    std::vector<std::string> shownByV = {};  // text LHA v shows
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// OS-9/68k: a level-2 header size that leaves out the size field itself.
std::string os9Level2() {
    LzhMember m{.level = 2, .name = "OS9.TXT", .data = "written on OS-9/68k\n", .unixTime = 739'000'000, .osId = 'K'};
    m.headerSize = uint32_t(lzhHeader(m).size() - 2);  // unixTime: 1993-06-02 05:46:40 UTC
    LzhMember after{
        .level = 2, .name = "NEXT.TXT", .data = "the member after it\n", .unixTime = 739'000'000, .osId = 'K'};
    after.headerSize = uint32_t(lzhHeader(after).size() - 2);
    return lzhArchive({m, after});
}

// A level-0 member with an extended area after its CRC: the Unix time
// there wins over the DOS time, which is the writer's local time.
LzhMember level0WithTime(const std::string& name, char os, uint32_t unixTime) {
    return {.level = 0, .name = name, .data = name + " of level 0\n", .level0Area = lzhUnixArea(os, unixTime, 0100644)};
}

// The Amiga archivers' comments: after the name's NUL (levels 0 and 1) and
// in the comment extended header.
std::string amigaComments() {
    using namespace std::string_literals;
    const LzhMember nul{.level = 1, .name = "README\0Read this first"s, .data = "read me\n", .osId = 'A'};
    const LzhMember ext{.level = 2,
                        .name = "NOTES",
                        .data = "notes\n",
                        .unixTime = 739000000,
                        .osId = 'A',
                        .extHeaders = {{0x3F, "Comment of the notes"}}};
    return lzhArchive({nul, ext});
}

// Self-extractors of other systems: the program, then the archive.
std::string selfExtractor(const std::string& program, const std::string& method = "-lh0-") {
    const LzhMember a{.level = 1, .method = method, .name = "SFX.TXT", .data = "packed in a program\n"};
    const LzhMember b{
        .level = 2, .method = method, .name = "SFX2.TXT", .data = "and one more\n", .unixTime = 739000000};
    LzhArchiveOptions options;
    options.stub = program;
    return lzhArchive({a, b}, options);
}

// PMarc frames its extractor as a member of method -pms-.
std::string pmarcFrame() {
    return lzhMemberBytes({.level = 0, .method = "-pms-", .name = "", .data = std::string(1200, '\x4E')});
}

// The Unix time of a level-1 0x54 header and of a level-2 header, both
// at an odd second (1993-06-02 05:46:41 UTC), which DOS stamps cannot
// hold: the rows show the minute, the files get the second.
std::string exactTimes() {
    const LzhMember one{.level = 1,
                        .name = "ONE.TXT",
                        .data = "level 1 with a Unix time\n",
                        .dosDate = dosDate(1993, 6, 2),
                        .dosTime = dosTime(5, 46, 40),
                        .osId = 'U',
                        .extHeaders = {lzhUnixTimeExt(739000001)}};
    const LzhMember two{.level = 2, .name = "TWO.TXT", .data = "level 2\n", .unixTime = 739000001, .osId = 'U'};
    return lzhArchive({one, two});
}

// PMarc 2's CP/M extractor: its frame is no header, and the archive after
// the code ends in CP/M's padding of the last record.
std::string pmarcCpmExtractor() {
    std::string bytes = selfExtractor(lzhPmarcFrame(std::string(2000, '\xCD') + "-pm2-"), "-pm0-");
    bytes.resize((bytes.size() + 127) / 128 * 128, '\x1A');
    return bytes;
}

std::vector<WildCase> wildCases() {
    return {
        {"Os9Level2HeaderSize",
         os9Level2(),
         {" OS9.TXT              20  6-02-93  5:46a -lh0-", " NEXT.TXT             20  6-02-93  5:46a -lh0-"},
         {{"NEXT.TXT", "the member after it\n"}, {"OS9.TXT", "written on OS-9/68k\n"}}},
        // 2010-01-01 12:30 UTC; OS-9/68k's 1993-06-02 05:46:40; 1970-06-01,
        // before any DOS date, shown as the first one.
        {"Level0ExtendedAreaTimes",
         lzhArchive({level0WithTime("UNIX.TXT", 'U', 1262349000), level0WithTime("OS9.TXT", 'K', 739000000),
                     level0WithTime("OLD.TXT", 'U', 13046400)}),
         {" UNIX.TXT             20  1-01-110 12:30p -lh0-", " OS9.TXT              19  6-02-93  5:46a -lh0-",
          " OLD.TXT              19  1-01-80  0:00a -lh0-"},
         {{"OLD.TXT", "OLD.TXT of level 0\n", 13046400},
          {"OS9.TXT", "OS9.TXT of level 0\n", 739000000},
          {"UNIX.TXT", "UNIX.TXT of level 0\n", 1262349000}}},
        {"AtariTosSelfExtractor", selfExtractor("\x60\x1A" + std::string(3000, '\x4E')), {" SFX.TXT              20  6-15-93 12:15p -lh0-", " SFX2.TXT             13  6-02-93  5:46a -lh0-"}, {{"SFX.TXT", "packed in a program\n"}, {"SFX2.TXT", "and one more\n"}}},
        {"X68000SelfExtractor", selfExtractor("HU" + std::string(3000, '\x4E')), {" SFX.TXT              20  6-15-93 12:15p -lh0-", " SFX2.TXT             13  6-02-93  5:46a -lh0-"}, {{"SFX.TXT", "packed in a program\n"}, {"SFX2.TXT", "and one more\n"}}},
        {"AnyOtherProgram", selfExtractor("\x7F" "ELF" + std::string(3000, '\x4E')), {" SFX.TXT              20  6-15-93 12:15p -lh0-", " SFX2.TXT             13  6-02-93  5:46a -lh0-"}, {{"SFX.TXT", "packed in a program\n"}, {"SFX2.TXT", "and one more\n"}}},
        {"PmarcSelfExtractor",
         selfExtractor(pmarcFrame(), "-pm0-"),
         {" SFX.TXT              20  6-15-93 12:15p -pm0-", " SFX2.TXT             13  6-02-93  5:46a -pm0-"},
         {{"SFX.TXT", "packed in a program\n"}, {"SFX2.TXT", "and one more\n"}}},
        {"ExactUnixTimes",
         exactTimes(),
         {" ONE.TXT              25  6-02-93  5:46a -lh0-", " TWO.TXT               8  6-02-93  5:46a -lh0-"},
         {{"ONE.TXT", "level 1 with a Unix time\n", 739000001}, {"TWO.TXT", "level 2\n", 739000001}}},
        {"PmarcCpmSelfExtractor",
         pmarcCpmExtractor(),
         {" SFX.TXT              20  6-15-93 12:15p -pm0-", " SFX2.TXT             13  6-02-93  5:46a -pm0-"},
         {{"SFX.TXT", "packed in a program\n"}, {"SFX2.TXT", "and one more\n"}}},
        {"AmigaComments",
         amigaComments(),
         {" README                8  6-15-93 12:15p -lh0-", " NOTES                 6  6-02-93  5:46a -lh0-"},
         {{"NOTES", "notes\n"}, {"README", "read me\n"}},
         {" README\n" + std::string(66, ' ') + "Read this first\n",
          " NOTES\n" + std::string(66, ' ') + "Comment of the notes\n"}},
    };
}

TEST(LhaWild, EachQuirkListsAndExtracts) {
    for (const WildCase& c : wildCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string archive = dir / "wild.lzh";
        ASSERT_TRUE(writeBytes(archive, c.archive));
        LhaRun list = runProgram({binDir() + "/lzhbrowse", "--list", archive});
        EXPECT_EQ(list.status, 0) << list.output;
        EXPECT_EQ(lines(list.output), c.rows) << list.output;

        LhaRun run = runLhaProgram({"x", archive, dir / "out/"});
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<std::string> want;
        for (const WildFile& f : c.files) want.push_back(f.path);
        EXPECT_EQ(filesBelow(dir / "out"), want) << run.output;
        for (const WildFile& f : c.files) {
            std::string got = readFile(dir / "out/" + f.path);
            EXPECT_EQ(got.size(), f.data.size()) << f.path;
            EXPECT_EQ(crc16Of(got), lzhCrc16(f.data)) << f.path;
            struct stat info;
            if (f.mtime >= 0 && stat((dir / "out/" + f.path).c_str(), &info) == 0) {
                EXPECT_EQ(int64_t(info.st_mtime), f.mtime) << f.path;
            }
        }
        LhaRun verbose = runLhaProgram({"v", archive});
        for (const std::string& text : c.shownByV) EXPECT_NE(verbose.output.find(text), std::string::npos) << verbose.output;
        LhaRun test = runLhaProgram({"t", archive});
        EXPECT_EQ(test.status, 0) << test.output;
    }
}

}  // namespace

namespace {

// LHark's -lh7- (a level-1 header of OS type ' ') is not the standard one:
// it lists as -lk7- everywhere, and LHA decodes it as LHark's. The same
// bytes under another OS type or level stay -lh7-, and are no standard
// -lh7- stream.

TEST(LhaWild, LharksLh7IsNamedLk7AndDecodedAsLharks) {
    const std::vector<LhCommand> commands = lk7EveryCode();
    const std::string data = lhUnpack(commands), packed = lk7Pack(commands, 1000);
    const LzhMember lhark{.level = 1,
                          .method = "-lh7-",
                          .name = "LHARK.TXT",
                          .data = packed,
                          .originalSize = uint32_t(data.size()),
                          .crc = lzhCrc16(data),
                          .osId = ' '};
    LzhMember dos = lhark;
    dos.name = "DOS.TXT";
    dos.osId = 'M';
    LzhMember level2 = lhark;
    level2.name = "LEVEL2.TXT";
    level2.level = 2;
    level2.unixTime = 739000000;
    TempDir dir;
    std::string archive = dir / "lhark.lzh";
    ASSERT_TRUE(writeBytes(archive, lzhArchive({lhark, dos, level2})));

    LhaRun list = runProgram({binDir() + "/lzhbrowse", "--list", archive});
    std::vector<std::string> rows = lines(list.output);
    ASSERT_EQ(rows.size(), 3u) << list.output;
    EXPECT_NE(rows[0].find("-lk7-"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("-lh7-"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("-lh7-"), std::string::npos) << rows[2];

    for (const char* command : {"l", "v"}) {
        LhaRun shown = runLhaProgram({command, archive});
        EXPECT_NE(shown.output.find("-lk7-"), std::string::npos) << command << "\n" << shown.output;
    }
    LhaRun test = runLhaProgram({"t", archive, "LHARK.TXT"});
    EXPECT_EQ(test.status, 0) << test.output;
    EXPECT_NE(test.output.find("Tested   LHARK.TXT"), std::string::npos) << test.output;
    LhaRun extract = runLhaProgram({"x", archive, dir / "out/", "LHARK.TXT"});
    EXPECT_EQ(extract.status, 0) << extract.output;
    std::string got = readFile(dir / "out/LHARK.TXT");
    EXPECT_EQ(got.size(), data.size());
    EXPECT_EQ(crc16Of(got), lzhCrc16(data));
    for (const char* standard : {"DOS.TXT", "LEVEL2.TXT"}) {
        LhaRun asLh7 = runLhaProgram({"t", archive, standard});
        EXPECT_EQ(asLh7.status, 1) << standard << "\n" << asLh7.output;
    }
}

// Damaged copies of an LHark member end as a CRC error or damage, the
// member named, and leave no file.
TEST(LhaWild, DamagedLharkMembersFailWithoutACrash) {
    const std::vector<LhCommand> commands = lk7EveryCode();
    const std::string data = lhUnpack(commands), good = lk7Pack(commands, 1000);
    struct Damage {
        const char* what;
        std::string packed;
    };
    auto flipped = [&good](size_t at, char mask) {
        std::string s = good;
        s[at] = char(s[at] ^ mask);
        return s;
    };
    std::string zeroed = good;
    std::fill(zeroed.begin() + std::ptrdiff_t(zeroed.size() / 3), zeroed.end(), '\0');
    const Damage damages[] = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"a flipped bit in the first block's codes", flipped(3, 0x08)},
        {"a flipped byte in the middle", flipped(good.size() / 2, '\xFF')},
        {"a flipped bit a quarter in", flipped(good.size() / 4, 0x04)},
        {"zeros from a third on", zeroed},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        std::string archive = dir / "damaged.lzh";
        const LzhMember lhark{.level = 1,
                              .method = "-lh7-",
                              .name = "LHARK.TXT",
                              .data = d.packed,
                              .originalSize = uint32_t(data.size()),
                              .crc = lzhCrc16(data),
                              .osId = ' '};
        ASSERT_TRUE(writeBytes(archive, lzhArchive({lhark})));
        LhaRun test = runLhaProgram({"t", archive});
        EXPECT_EQ(test.status, 1) << test.output;
        EXPECT_TRUE(test.output.find("LHARK.TXT: CRC error") != std::string::npos ||
                    test.output.find("LHARK.TXT: data damaged or cut off") != std::string::npos)
            << test.output;
        LhaRun extract = runLhaProgram({"x", archive, dir / "out/"});
        EXPECT_EQ(extract.status, 1) << extract.output;
        EXPECT_FALSE(exists(dir / "out/LHARK.TXT"));
    }
}

}  // namespace

namespace {

// Entries that name the directory the archive was made in: jlha's "." for
// `jlha a x.lzh .` (an empty name and the directory "."), OS-9/68k's
// directory header without a name. Extracting them is nothing to do.
std::string jlhaDotDirectory() {
    const LzhMember dot{.level = 2,
                        .method = "-lhd-",
                        .name = "",
                        .unixTime = 739000000,
                        .osId = 'J',
                        .autoExt = false,
                        .extHeaders = {lzhNameExt(""), lzhDirExt(".")}};
    const LzhMember file{.level = 2,
                         .name = "B.TXT",
                         .data = "made in the dot\n",
                         .unixTime = 739000000,
                         .osId = 'J',
                         .autoExt = false,
                         .extHeaders = {lzhNameExt("B.TXT"), lzhDirExt(".")}};
    return lzhArchive({dot, file});
}

std::string os9NamelessDirectory() {
    LzhMember dir{.level = 2, .method = "-lhd-", .name = "", .unixTime = 739000000, .osId = 'K'};
    dir.headerSize = uint32_t(lzhHeader(dir).size() - 2);
    LzhMember file{
        .level = 2, .name = "OS9.TXT", .data = "beside the directory header\n", .unixTime = 739000000, .osId = 'K'};
    file.headerSize = uint32_t(lzhHeader(file).size() - 2);
    return lzhArchive({dir, file});
}

// An empty stored member named "." (no directory method at all).
std::string emptyDotMember() {
    return lzhArchive({{.level = 0, .name = "."}, {.level = 0, .name = "AFTER.TXT", .data = "after the dot\n"}});
}

TEST(LhaWild, EntriesNamingTheTargetItselfAreNothingToExtract) {
    struct Case {
        const char* name;
        std::string archive;
        std::string file, data;
    };
    const Case cases[] = {
        {"jlha's dot", jlhaDotDirectory(), "B.TXT", "made in the dot\n"},
        {"OS-9/68k's nameless directory", os9NamelessDirectory(), "OS9.TXT", "beside the directory header\n"},
        {"an empty member named '.'", emptyDotMember(), "AFTER.TXT", "after the dot\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string archive = dir / "dot.lzh";
        ASSERT_TRUE(writeBytes(archive, c.archive));
        for (const char* command : {"x", "e"}) {
            const std::string out = dir / (std::string(command) + "/");
            LhaRun run = runLhaProgram({command, archive, out});
            EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
            EXPECT_EQ(run.output.find("Refused"), std::string::npos) << command << "\n" << run.output;
            EXPECT_EQ(entriesBelow(out), std::vector<std::string>{c.file}) << command << "\n" << run.output;
            EXPECT_EQ(readFile(out + c.file), c.data);
        }
        LhaRun test = runLhaProgram({"t", archive});
        EXPECT_EQ(test.status, 0) << test.output;
    }
}

}  // namespace

namespace {

// With data under it, such a name has nowhere to go: still refused.
TEST(LhaWild, MemberWithDataNamedDotIsStillRefused) {
    TempDir dir;
    const std::string archive = dir / "dot.lzh";
    ASSERT_TRUE(writeBytes(archive, lzhArchive({{.level = 0, .name = ".", .data = "data with no name\n"}})));
    LhaRun run = runLhaProgram({"x", archive, dir / "out/"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Refused  .: unsafe path"), std::string::npos) << run.output;
    EXPECT_EQ(entriesBelow(dir / "out"), std::vector<std::string>{});
}

}  // namespace

namespace {

// A member whose path holds no name (empty, or separators only) is a
// directory only while it is empty: data under it has nowhere to go, and
// the run must not say it went well.
TEST(LhaWild, MemberWithDataAndNoNameIsRefused) {
    struct Case {
        const char* name;
        LzhMember member;
    };
    const std::string data = "data with no name\n";
    const Case cases[] = {
        {"level 0, empty", {.level = 0, .name = "", .data = data}},
        {"level 1, empty", {.level = 1, .name = "", .data = data}},
        {"level 2, empty", {.level = 2, .name = "", .data = data}},
        {"level 2, empty under a directory", {.level = 2, .name = "", .dir = "SUB", .data = data}},
        {"level 0, a slash", {.level = 0, .name = "/", .data = data}},
        {"level 0, a backslash", {.level = 0, .name = "\\", .data = data}},
        {"level 2, two slashes", {.level = 2, .name = "//", .data = data}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string archive = dir / "noname.lzh";
        ASSERT_TRUE(writeBytes(archive, lzhArchive({c.member, {.level = 0, .name = "AFTER.TXT", .data = "after\n"}})));
        for (const char* command : {"x", "e"}) {
            const std::string out = dir / (std::string(command) + "/");
            LhaRun run = runLhaProgram({command, archive, out});
            EXPECT_EQ(run.status, 1) << command << "\n" << run.output;
            EXPECT_NE(run.output.find("Refused"), std::string::npos) << command << "\n" << run.output;
            EXPECT_NE(run.output.find("1 file written"), std::string::npos) << command << "\n" << run.output;
            EXPECT_NE(run.output.find("1 failed"), std::string::npos) << command << "\n" << run.output;
            EXPECT_EQ(readFile(out + "AFTER.TXT"), "after\n") << command;
        }
    }
}

}  // namespace
