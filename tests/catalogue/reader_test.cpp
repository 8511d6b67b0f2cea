/*
 * Feeds the reader archives built in memory, whole, cut or spoilt, and checks the list, the
 * messages and the result. A test describes its members, has them written out as bytes, and reads
 * those into the fixture's catalogue; entries() and paths() then show what was listed. The result
 * is 1 once a member is listed and 0 when none is. The probe gathers messages and counts
 * allocations across reads, so a loop that expects messages has to clear it between rounds.
 * Expected offsets come from the writer's layout, not from numbers typed in here.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "readerfixture.h"
#include "support/zonescope.h"

namespace {

// Said of an archive that ends too soon, and also of a path that cannot be read as a file at all.
const char kCut[] = "Unable to read entire file.";
const char kNotLzh[] = "This file is not an LZH archive.";

using Messages = std::vector<std::string>;

// An archive that stops right after its last member is as good as one with the end mark: neither
// may bring a message.
TEST_F(ReaderTest, OneMemberWithOrWithoutEndMarkAtEveryLevel) {
    for (int level = 0; level <= 3; ++level) {
        for (bool endMark : {true, false}) {
            LzhMember m;
            m.level = level;
            m.name = "HELLO.TXT";
            m.data = "hello world\n";
            m.unixTime = 1262304000;  // 2010-01-01 00:00:00 UTC
            LzhArchiveOptions options;
            options.endMark = endMark;
            ASSERT_EQ(readBytes(lzhArchive({m}, options)), 1) << "level " << level;
            EXPECT_TRUE(readerProbe.messages.empty());
            // Ends the test on an empty list, as the lines below go through this pointer.
            ASSERT_NE(catalogue.firstEntry(), nullptr);
            const ArchiveEntry* e = catalogue.firstEntry();
            EXPECT_EQ(catalogue.lastIndex(), 0);
            EXPECT_STREQ(e->name, "HELLO.TXT");
            EXPECT_STREQ(e->dirPath, "");
            EXPECT_STREQ(e->method, "-lh0-");
            EXPECT_EQ(e->originalSize, 12u);
            EXPECT_EQ(e->crc, 0x9778);
            EXPECT_EQ(e->markChar, kUnmarkedChar);
            // Levels 2 and 3 store a Unix time, lower levels a DOS stamp that is taken as it is.
            // The expected midnight holds when the local zone is UTC.
            uint16_t date = level >= 2 ? dosDate(2010, 1, 1) : m.dosDate;
            uint16_t time = level >= 2 ? dosTime(0, 0, 0) : m.dosTime;
            EXPECT_EQ(e->date, date);
            EXPECT_EQ(e->time, time);
        }
    }
}

TEST_F(ReaderTest, MembersAreLinkedInArchiveOrder) {
    ASSERT_EQ(readBytes(lzhArchive(numberedMembers(5))), 1);
    auto list = entries();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(catalogue.lastIndex(), 4);
    EXPECT_EQ(readerProbe.allocations, 5);  // one entry each
    // Entry to index must undo index to entry, over the whole list.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(catalogue.indexOf(list[i]), static_cast<int32_t>(i));
    EXPECT_EQ(paths(), (std::vector<std::string>{"F0001.TXT", "F0002.TXT", "F0003.TXT", "F0004.TXT", "F0005.TXT"}));
}

// Three level-1 members with directories; the file ends inside the
// directory header of one of them.
struct CutCase {
    size_t member;     // the member whose directory header is cut
    size_t keptBytes;  // bytes of the directory data left
    int result = 0;
    const char* dir;   // directory of the cut member, when listed
};

// The directory is stored with 0xFF between its parts, so 4 bytes keep "SRC" and its 0xFF, and 8
// keep "SRC", "LIB" and both. A later member cut there is still listed, with as much of the
// directory as was read. When the first member is cut, nothing is listed and the result is 0, with
// the same message.
TEST_F(ReaderTest, DirectoryRunningPastTheEndStopsTheList) {
    const CutCase cases[] = {
        {2, 4, 1, "SRC"},       // just after the first 0xFF
        {2, 8, 1, "SRC\\LIB"},  // just after the second 0xFF
        {0, 8, 0, nullptr},
        {0, 4, 0, nullptr},
    };
    for (const CutCase& c : cases) {
        std::vector<LzhMember> members = numberedMembers(3);
        for (LzhMember& m : members) m.dir = "SRC/LIB/UTIL";
        std::vector<LzhMemberLayout> layout;
        // Written once in full to learn where the extended header lies, then written again below,
        // cut at that place.
        std::string full = lzhArchive(members, {}, &layout);
        LzhArchiveOptions options;
        options.cutTo = layout[c.member].extStart + 1 + c.keptBytes;  // type byte, then the data
        readerProbe.messages.clear();
        EXPECT_EQ(readBytes(lzhArchive(members, options)), c.result);
        EXPECT_EQ(readerProbe.messages, Messages{kCut});
        if (c.result == 0) {
            EXPECT_EQ(catalogue.firstEntry(), nullptr);
            continue;
        }
        auto list = entries();
        ASSERT_EQ(list.size(), c.member + 1);
        EXPECT_EQ(catalogue.lastIndex(), static_cast<int32_t>(c.member));
        EXPECT_STREQ(list.back()->name, "F0003.TXT");
        EXPECT_STREQ(list.back()->dirPath, c.dir);
        EXPECT_STREQ(list[0]->dirPath, "SRC\\LIB\\UTIL");
    }
}

// The size of a level 0 or 1 header is one byte, and above 127 it would turn negative if read as a
// signed char, sending the walk backwards. A name of 114 characters beside the 22 fixed bytes
// gives at least 136.
TEST_F(ReaderTest, HeaderSizeAbove127MovesToTheNextHeader) {
    for (int level : {0, 1}) {
        std::vector<LzhMember> members = numberedMembers(3, level);
        members[1].basePadding = 130;
        members[2].name = std::string(110, 'L') + ".TXT";  // and a long name does too
        std::string bytes = lzhArchive(members);
        // Checks the premise: if the writer came to make shorter headers, the test would pass
        // without testing anything.
        ASSERT_GT(static_cast<uint8_t>(lzhHeader(members[1])[0]), 127);
        ASSERT_GT(static_cast<uint8_t>(lzhHeader(members[2])[0]), 127);
        ASSERT_EQ(readBytes(bytes), 1) << "level " << level;
        EXPECT_TRUE(readerProbe.messages.empty());
        EXPECT_EQ(paths(), (std::vector<std::string>{"F0001.TXT", "F0002.TXT", members[2].name}));
    }
}

TEST_F(ReaderTest, ExtendedHeadersInAnyOrderGiveTheDirectory) {
    const std::vector<std::vector<LzhExtHeader>> orders = {
        {lzhDirExt("DOCS/MANUAL")},
        {lzhDirExt("DOCS/MANUAL"), lzhUnixTimeExt(1262304000)},
        {lzhAttributeExt(0x20), {0x3F, "a comment"}, lzhDirExt("DOCS/MANUAL")},
        {{0x50, std::string("\xA4\x81", 2)}, lzhDirExt("DOCS/MANUAL"), {0x51, std::string(4, '\x03')}},
    };
    for (int level = 1; level <= 3; ++level) {
        for (const auto& order : orders) {
            LzhMember m;
            m.level = level;
            // Keeps the writer from adding headers of its own, so the chain is just the one given,
            // in that order.
            m.autoExt = false;
            m.extHeaders = order;
            // From level 2 on the base header has no room for a name, so the name travels as one
            // more extended header, here behind the others.
            if (level >= 2) m.extHeaders.push_back(lzhNameExt("INTRO.TXT"));
            else m.name = "INTRO.TXT";
            // The second member shows that the whole chain was stepped over: it is found just if
            // the reader ends up at the right offset.
            std::vector<LzhMember> members = {m, numberedMembers(1, level)[0]};
            ASSERT_EQ(readBytes(lzhArchive(members)), 1);
            EXPECT_TRUE(readerProbe.messages.empty());
            EXPECT_EQ(paths(), (std::vector<std::string>{"DOCS\\MANUAL\\INTRO.TXT", "F0001.TXT"}))
                << "level " << level << ", " << order.size() << " headers";
        }
    }
}

// The size of an extended header counts its type byte, its data and the two-byte size of the next
// one, so two bytes of CRC make 1 + 2 + 2 = 5. A chain without a directory must leave the path
// bare, and the same member again shows that the walk went on from the right place.
TEST_F(ReaderTest, ExtendedHeadersWithoutADirectoryGiveNone) {
    const std::vector<std::vector<LzhExtHeader>> chains = {
        {},                                          // first size 0
        {{0x00, std::string("\x12\x34", 2)}},        // first size 5: the header CRC
        {lzhUnixTimeExt(1262304000), {0x00, std::string(2, '\0')}},
    };
    for (const auto& chain : chains) {
        LzhMember m;
        m.extHeaders = chain;
        ASSERT_EQ(readBytes(lzhArchive({m, m})), 1);
        EXPECT_TRUE(readerProbe.messages.empty());
        EXPECT_EQ(paths(), (std::vector<std::string>{"FILE.TXT", "FILE.TXT"})) << chain.size() << " headers";
    }
}

TEST_F(ReaderTest, EverySeparatorBecomesABackslash) {
    struct Case {
        int level;
        std::string name, dirData, dirPath, entryName;
    };
    // At level 0 the path sits in the name and is split at its last separator; at levels 1 and 2
    // the raw bytes go into a directory header. The bytes 0xFF, slash and backslash all separate.
    // A run of them counts as one and a trailing one is dropped, but a leading one is kept: 0xFF
    // "TMP" 0xFF gives "\TMP".
    const Case cases[] = {
        {0, "SRC\\LIB\\MAIN.C", "", "SRC\\LIB", "MAIN.C"},
        {0, "SRC/LIB/MAIN.C", "", "SRC\\LIB", "MAIN.C"},
        {0, "MAIN.C", "", "", "MAIN.C"},
        {1, "MAIN.C", "SRC\xFFLIB\xFF", "SRC\\LIB", "MAIN.C"},
        {1, "MAIN.C", "SRC/LIB/", "SRC\\LIB", "MAIN.C"},
        {1, "MAIN.C", "SRC\\LIB", "SRC\\LIB", "MAIN.C"},
        {1, "MAIN.C", "SRC\xFF\xFF/LIB", "SRC\\LIB", "MAIN.C"},
        {1, "MAIN.C", "\xFFTMP\xFF", "\\TMP", "MAIN.C"},
        {2, "MAIN.C", "ONE\xFF", "ONE", "MAIN.C"},
    };
    for (const Case& c : cases) {
        LzhMember m;
        m.level = c.level;
        m.name = c.name;
        if (!c.dirData.empty()) m.extHeaders = {{0x02, c.dirData}};
        ASSERT_EQ(readBytes(lzhArchive({m})), 1);
        EXPECT_STREQ(catalogue.firstEntry()->dirPath, c.dirPath.c_str()) << c.name;
        EXPECT_STREQ(catalogue.firstEntry()->name, c.entryName.c_str()) << c.name;
    }
}

TEST_F(ReaderTest, DirectoryEntriesHaveAnEmptyName) {
    struct Case {
        int level;
        const char* name;
        const char* dir;
    };
    // Five ways to store the same directory. The method decides: "DOCS" as the bare name of an
    // "-lhd-" member is a directory, where with a file's method it would be the name.
    const Case cases[] = {{0, "DOCS\\", ""}, {0, "DOCS", ""}, {1, "", "DOCS"}, {1, "DOCS", ""}, {2, "", "DOCS/"}};
    for (const Case& c : cases) {
        LzhMember m;
        m.level = c.level;
        m.method = "-lhd-";
        m.name = c.name;
        m.dir = c.dir;
        ASSERT_EQ(readBytes(lzhArchive({m})), 1);
        EXPECT_STREQ(catalogue.firstEntry()->name, "");
        EXPECT_STREQ(catalogue.firstEntry()->dirPath, "DOCS");
        EXPECT_STREQ(catalogue.firstEntry()->method, "-lhd-");
    }
}

TEST_F(ReaderTest, LinkTargetsStayOutOfTheMemberPath) {
    struct Case {
        const char* name;
        const char* dir;
        const char* path;
    };
    // The bar starts the target of a link. In the second row the stored path as a whole is
    // "BIN/LINK|../../passwd", split at its last slash, so the name is already part of the target.
    // Cutting the name alone would miss that: the cut has to be made in directory and name
    // together.
    const Case cases[] = {
        {"LINK|../../etc/passwd", "", "LINK"},
        {"passwd", "BIN/LINK|../..", "BIN\\LINK"},
        {"", "LINK|/etc", "LINK"},
    };
    for (const Case& c : cases) {
        LzhMember m;
        m.method = "-lhd-";
        m.name = c.name;
        m.dir = c.dir;
        ASSERT_EQ(readBytes(lzhArchive({m})), 1);
        EXPECT_EQ(paths(), std::vector<std::string>{c.path}) << c.name << " in " << c.dir;
    }
}

TEST_F(ReaderTest, OutOfMemoryAtTheFirstAndAtTheFifthMember) {
    struct Case {
        int failAt;
        int result;
        size_t listed;
        const char* message;
    };
    // The first allocation failing leaves nothing to list. The fifth failing leaves four entries,
    // which are kept, and the message then speaks of the entire file.
    const Case cases[] = {
        {1, 0, 0, "There is not enough memory to read the LZH file"},
        {5, 1, 4, "There is not enough memory to read the entire LZH file"},
    };
    for (const Case& c : cases) {
        // A fresh probe resets the count as well as the messages, since failAt is measured from
        // the count.
        readerProbe = ReaderProbe{};
        readerProbe.failAt = c.failAt;
        EXPECT_EQ(readBytes(lzhArchive(numberedMembers(8))), c.result);
        EXPECT_EQ(readerProbe.messages, Messages{c.message});
        // The failing attempt is counted too, and equality shows that the reader does not try
        // again after it.
        EXPECT_EQ(readerProbe.allocations, c.failAt);
        auto list = entries();
        ASSERT_EQ(list.size(), c.listed);
        if (c.listed) {
            EXPECT_EQ(catalogue.lastIndex(), static_cast<int32_t>(c.listed - 1));
        }
    }
}

// A header that makes no sense is damage: the list goes on at the next
// header that holds together, and says what it skipped.
TEST_F(ReaderTest, HeadersThatMakeNoSenseAreSkippedToTheNext) {
    struct Case {
        const char* what;
        void (*spoil)(LzhMember&);
        // Spoilt first and no longer like a header at all, the file is
        // searched as a stub, whose program is nothing said.
        bool searchedAsStub = false;
    };
    // The sizes lie just past a limit where there is one: the fixed part is 26 bytes at level 2
    // and 32 at level 3, so 25 and 31 are one short. A level-2 size of 30 leaves 4 bytes for
    // extended headers, too few for the name's. At level 1 the packed size counts the extended
    // headers too, and the directory's alone is longer than 3.
    const Case cases[] = {
        {"method without dashes", [](LzhMember& m) { m.method = "xlh0x"; }, true},
        {"level 4", [](LzhMember& m) { m.level = 4; }},
        {"header size below its name", [](LzhMember& m) { m.headerSize = 20; }},
        {"level 1 packed size below its extended headers", [](LzhMember& m) { m.packedSize = 3; }},
        {"level 2 header size below the fixed part", [](LzhMember& m) { m.level = 2; m.headerSize = 25; }},
        {"level 2 extended header past the header", [](LzhMember& m) { m.level = 2; m.headerSize = 30; }},
        {"level 3 header size below the fixed part", [](LzhMember& m) { m.level = 3; m.headerSize = 31; }},
        {"level 2 header running past the end of the file", [](LzhMember& m) { m.level = 2; m.headerSize = 60000; }},
    };
    for (const Case& c : cases) {
        // Spoilt first, there is no good header yet to tell that this is an archive; spoilt third,
        // the walk is already under way. A good member follows in both cases, so there is a header
        // to find again.
        for (size_t spoilt : {size_t{0}, size_t{2}}) {
            SCOPED_TRACE(std::string(c.what) + ", member " + std::to_string(spoilt));
            std::vector<LzhMember> members = numberedMembers(4);
            for (LzhMember& m : members) m.dir = "SUB";
            c.spoil(members[spoilt]);
            std::vector<LzhMemberLayout> layout;
            const std::string bytes = lzhArchive(members, {}, &layout);
            readerProbe.messages.clear();
            EXPECT_EQ(readBytes(bytes), 1);
            // The skipped stretch is the spoilt member as a whole, header and data, up to the
            // start of the next header.
            const size_t from = layout[spoilt].headerStart, to = layout[spoilt + 1].headerStart;
            const Messages said = spoilt == 0 && c.searchedAsStub ? Messages{}
                                                                 : Messages{"Skipped " + std::to_string(to - from) +
                                                                            " bytes of damaged data at offset " +
                                                                            std::to_string(from) + "."};
            EXPECT_EQ(readerProbe.messages, said);
            std::vector<std::string> kept = {"SUB\\F0001.TXT", "SUB\\F0002.TXT", "SUB\\F0003.TXT", "SUB\\F0004.TXT"};
            kept.erase(kept.begin() + long(spoilt));
            EXPECT_EQ(paths(), kept);
        }
    }
}

// Each place skipped is said, the first three alone and the rest together,
// so that a thoroughly damaged archive does not bury the list under message
// boxes.
TEST_F(ReaderTest, PlacesSkippedPastTheThirdAreSaidTogether) {
    std::vector<LzhMember> members = numberedMembers(11);
    // Good members stand between the spoilt ones, so these are five separate places and not one
    // long one.
    for (size_t spoilt : {1, 3, 5, 7, 9}) members[spoilt].level = 9;
    std::vector<LzhMemberLayout> layout;
    const std::string bytes = lzhArchive(members, {}, &layout);
    // Looks at the following member's start, so the last member has no length here; the highest
    // index asked for is 9 of 0 to 10.
    auto length = [&](size_t i) { return layout[i + 1].headerStart - layout[i].headerStart; };
    Messages said;
    for (size_t spoilt : {1, 3, 5})
        said.push_back("Skipped " + std::to_string(length(spoilt)) + " bytes of damaged data at offset " +
                       std::to_string(layout[spoilt].headerStart) + ".");
    // The members at 7 and 9 are the fourth and fifth places: their bytes are added up and no
    // offset is given.
    said.push_back("Skipped " + std::to_string(length(7) + length(9)) + " more bytes of damaged data in 2 more places.");
    EXPECT_EQ(readBytes(bytes), 1);
    EXPECT_EQ(readerProbe.messages, said);
    EXPECT_EQ(paths(), (std::vector<std::string>{"F0001.TXT", "F0003.TXT", "F0005.TXT", "F0007.TXT", "F0009.TXT",
                                                 "F0011.TXT"}));
}

// What the search takes for the next header must hold together: a header's
// bytes inside packed data whose checksum fails, or, of level 2, whose
// member is followed by no header, are passed over.
TEST_F(ReaderTest, TheSearchAfterDamagePassesOverHeadersThatDoNotHoldTogether) {
    // Two decoys made from one header. The second byte of a level-1 header is its checksum, and
    // the XOR is sure to change it. The copy is taken before the level is raised to 2 for the
    // other decoy.
    LzhMember fake;
    fake.name = "FAKE.TXT";
    std::string badSum = lzhHeader(fake);
    badSum[1] = char(badSum[1] ^ 0x5A);
    fake.level = 2;
    fake.packedSize = 3;  // its member ends inside the garbage, where no header is
    const std::string loose = lzhHeader(fake) + "garbage";
    struct Case {
        const char* what;
        int level;
        std::string inData;
    };
    const Case cases[] = {
        {"a checksum that fails, level 1", 1, badSum},
        {"a level-2 header followed by no header", 1, loose},
        {"both, among level-2 members", 2, "\x01\x02" + badSum + loose + "\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LzhMember> members = numberedMembers(3, c.level);
        // The search starts at offset 0 and has to pass through this member's data, where the
        // decoys are. Taking one for real would list FAKE.TXT and shorten the skipped stretch.
        members[0].level = 4;  // no header at all
        members[0].data = c.inData;
        std::vector<LzhMemberLayout> layout;
        const std::string bytes = lzhArchive(members, {}, &layout);
        EXPECT_EQ(readBytes(bytes), 1);
        EXPECT_EQ(readerProbe.messages, Messages{"Skipped " + std::to_string(layout[1].headerStart) +
                                                 " bytes of damaged data at offset 0."});
        EXPECT_EQ(paths(), (std::vector<std::string>{"F0002.TXT", "F0003.TXT"}));
        readerProbe.messages.clear();
    }
}

// A size that runs past the end may be the damage, with members after it:
// the search starts where its data does.
TEST_F(ReaderTest, ASizeRunningPastTheEndIsPassedOverToTheNextHeader) {
    // The header of the second member is sound, so it is listed, and the search starts at its
    // data, not at its header. The skipped bytes are therefore just those between its data and the
    // third header.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        std::vector<LzhMember> members = numberedMembers(3, level);
        members[1].packedSize = 0x7FFFFFF0u;
        std::vector<LzhMemberLayout> layout;
        const std::string bytes = lzhArchive(members, {}, &layout);
        readerProbe.messages.clear();
        EXPECT_EQ(readBytes(bytes), 1);
        const size_t from = layout[1].dataStart;
        EXPECT_EQ(readerProbe.messages,
                  Messages{"Skipped " + std::to_string(layout[2].headerStart - from) +
                           " bytes of damaged data at offset " + std::to_string(from) + "."});
        EXPECT_EQ(paths(), (std::vector<std::string>{"F0001.TXT", "F0002.TXT", "F0003.TXT"}));
    }
}

TEST_F(ReaderTest, FilesThatAreNoArchives) {
    // A lone zero byte is an end mark with no member before it, which does not make an archive.
    // The last one starts like a program, so there is a stub but no header behind it.
    const std::string cases[] = {"", std::string(1, '\0'), "hello", std::string(200, 'x'), "MZ" + std::string(5000, '\x90')};
    for (const std::string& bytes : cases) {
        readerProbe.messages.clear();
        EXPECT_EQ(readBytes(bytes), 0);
        EXPECT_EQ(readerProbe.messages, Messages{kNotLzh}) << bytes.size() << " bytes";
        EXPECT_EQ(catalogue.firstEntry(), nullptr);
    }
}

// /dev/null opens and reads as empty, yet it gets the message of an unreadable file, not the "not
// an LZH archive" that an empty regular file gets. What the path is decides, before its contents
// do.
TEST_F(ReaderTest, MissingFileOrDirectoryGivesAMessageAndNothing) {
    // A FIFO without a writer: refused at once, never waited on.
    const std::string fifo = path_ + ".fifo";
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that did not
    // guard against it would hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char* path : {"/nonexistent/archive.lzh", "/tmp", "/dev/null", fifo.c_str()}) {
        readerProbe.messages.clear();
        EXPECT_EQ(readFile(path), 0);
        EXPECT_EQ(readerProbe.messages, Messages{kCut});
        EXPECT_EQ(catalogue.firstEntry(), nullptr);
    }
    ::unlink(fifo.c_str());
}

TEST_F(ReaderTest, DataCutShortKeepsTheMembersSeen) {
    std::vector<LzhMember> members = numberedMembers(3);
    members[1].data = std::string(5000, 'd');
    std::vector<LzhMemberLayout> layout;
    // Called for the layout alone; the bytes are built again below with the cut.
    lzhArchive(members, {}, &layout);
    LzhArchiveOptions options;
    // The header of the second member is whole and just its data is short, so the member stays
    // listed. No header follows the cut, so the message is about the file's end and not about
    // skipped bytes.
    options.cutTo = layout[1].dataStart + 100;
    EXPECT_EQ(readBytes(lzhArchive(members, options)), 1);
    EXPECT_EQ(readerProbe.messages, Messages{kCut});
    EXPECT_EQ(paths(), (std::vector<std::string>{"F0001.TXT", "F0002.TXT"}));
}

// A 0x42 size so large that the next header's offset comes round to an
// earlier header, or to the member itself, is data running past the end.
// Every entry costs an allocation, and the thousandth fails: a walk that
// went round for ever ends there instead.
TEST_F(ReaderTest, APackedSizeThatPointsTheNextHeaderBackEndsTheWalk) {
    struct Case {
        const char* what;
        int level;
        size_t members;  // the last one's size points back
        size_t target;   // at this member's header
    };
    const Case cases[] = {
        {"level 1, back to its own header at 0", 1, 1, 0},
        {"level 2, back to its own header at 0", 2, 1, 0},
        {"level 2, back to its own header", 2, 2, 1},
        {"level 2, back to the first header", 2, 3, 0},
        {"level 1, back to the first header", 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<LzhMember> members = numberedMembers(int(c.members), c.level);
        std::vector<LzhMemberLayout> layout;
        lzhArchive(members, {}, &layout);
        // The plain archive above gave the offset of the target's header; here the last member
        // gets the size that makes the next offset come round to it.
        const std::string bytes = lzhArchiveWrappingTo(members, c.members - 1, layout[c.target].headerStart);
        readerProbe = ReaderProbe{};
        readerProbe.failAt = 1000;
        EXPECT_EQ(readBytes(bytes), 1);
        // A walk that went round would end with the out-of-memory message and 999 entries, so this
        // check and the next would both fail.
        EXPECT_EQ(readerProbe.messages, Messages{kCut});
        EXPECT_EQ(entries().size(), c.members);
    }
}

TEST_F(ReaderTest, HeaderCutShortAfterTheFirst) {
    std::vector<LzhMember> members = numberedMembers(3);
    std::vector<LzhMemberLayout> layout;
    lzhArchive(members, {}, &layout);
    // All four cuts fall inside the third header, from its first two bytes to its tail. A member
    // whose header is incomplete is not listed, unlike one whose data is short.
    for (size_t into : {size_t{2}, size_t{10}, size_t{21}, size_t{30}}) {
        LzhArchiveOptions options;
        options.cutTo = layout[2].headerStart + into;
        readerProbe.messages.clear();
        EXPECT_EQ(readBytes(lzhArchive(members, options)), 1);
        EXPECT_EQ(readerProbe.messages, Messages{kCut}) << into;
        EXPECT_EQ(entries().size(), 2u) << into;
    }
}

// Ten bytes already hold the method, at bytes 2 to 6, which is enough to know an archive. So the
// message says that the file is cut and not that it is no archive, though nothing can be listed.
TEST_F(ReaderTest, FirstHeaderCutShortIsACutArchive) {
    std::vector<LzhMember> members = numberedMembers(2);
    for (size_t into : {size_t{10}, size_t{21}, size_t{25}}) {
        LzhArchiveOptions options;
        options.cutTo = into;
        readerProbe.messages.clear();
        EXPECT_EQ(readBytes(lzhArchive(members, options)), 0);
        EXPECT_EQ(readerProbe.messages, Messages{kCut}) << into;
    }
}

// One byte cannot begin a header, so it counts as the end whatever its value; 0x1A is the
// end-of-file mark of CP/M and DOS. Two bytes left over are a cut header, as the test of cut
// headers above shows.
TEST_F(ReaderTest, OneTrailingByteEndsTheArchiveCleanly) {
    LzhArchiveOptions options;
    options.endMark = false;
    EXPECT_EQ(readBytes(lzhArchive(numberedMembers(2), options) + "\x1A"), 1);
    EXPECT_TRUE(readerProbe.messages.empty());
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(ReaderTest, LongNamesDirectoriesAndSizesAreKeptWhole) {
    LzhMember m;
    // A name of 300 bytes needs this level: at levels 0 and 1 the length of the name is a single
    // byte.
    m.level = 2;
    m.name = std::string(300, 'N');
    m.dir = std::string(100, 'A') + "/" + std::string(150, 'B');
    // Past 2^31, so it would turn negative in a signed 32-bit number.
    m.originalSize = 0x90000000u;
    ASSERT_EQ(readBytes(lzhArchive({m})), 1);
    EXPECT_EQ(std::string(catalogue.firstEntry()->name), m.name);
    EXPECT_EQ(std::string(catalogue.firstEntry()->dirPath), std::string(100, 'A') + "\\" + std::string(150, 'B'));
    EXPECT_EQ(catalogue.firstEntry()->originalSize, 0x90000000u);
}

// 32767 is the largest signed 16-bit number, and an index kept in one would wrap long before
// 39999.
TEST_F(ReaderTest, MoreThan32767MembersListWhole) {
    std::vector<LzhMember> members(40000);
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].level = 0;
        members[i].name = std::to_string(i);
    }
    ASSERT_EQ(readBytes(lzhArchive(members)), 1);
    EXPECT_EQ(catalogue.lastIndex(), 39999);
    EXPECT_STREQ(catalogue[39999].name, "39999");
}

TEST_F(ReaderTest, UnixTimesAreShownInLocalTime) {
    std::vector<LzhMember> members;
    for (int level : {1, 2, 3}) {
        LzhMember m;
        m.level = level;
        m.unixTime = 946728000;  // 2000-01-01 12:00:00 UTC
        // Level 1 has no Unix time in its base header, so it needs the extended one; levels 2 and
        // 3 store it in the fixed part.
        if (level == 1) m.extHeaders = {lzhUnixTimeExt(m.unixTime)};
        members.push_back(m);
    }
    members.push_back(numberedMembers(1, 0)[0]);  // level 0: the DOS time as stored
    int result = 0;
    {
        // The zone holds for the read alone. The times checked below still show 07:00, five hours
        // before 12:00 UTC, so they must be converted while reading and stored, not worked out
        // when looked at.
        ZoneScope zone("EST5");  // five hours west of UTC, no summer time
        result = readBytes(lzhArchive(members));
    }
    ASSERT_EQ(result, 1);
    auto list = entries();
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i]->date, dosDate(2000, 1, 1)) << i;
        EXPECT_EQ(list[i]->time, dosTime(7, 0, 0)) << i;
    }
    EXPECT_EQ(list[3]->date, LzhMember{}.dosDate);
    EXPECT_EQ(list[3]->time, LzhMember{}.dosTime);
}

TEST_F(ReaderTest, UnixTimesOutsideDosDatesArePinned) {
    struct Case {
        uint32_t unixTime;
        uint16_t date, time;
    };
    // DOS dates start at 1980, so 1970 is raised to the first of them, and 315532800 is exactly
    // that first moment. The largest 32-bit time, 06:28:15 in 2106, still fits a DOS date, but its
    // odd second drops to 14. The values hold for UTC as the local zone.
    const Case cases[] = {
        {0, dosDate(1980, 1, 1), dosTime(0, 0, 0)},
        {315532800, dosDate(1980, 1, 1), dosTime(0, 0, 0)},
        {4294967295u, dosDate(2106, 2, 7), dosTime(6, 28, 14)},
    };
    for (const Case& c : cases) {
        LzhMember m;
        m.level = 2;
        m.unixTime = c.unixTime;
        ASSERT_EQ(readBytes(lzhArchive({m})), 1);
        EXPECT_EQ(catalogue.firstEntry()->date, c.date) << c.unixTime;
        EXPECT_EQ(catalogue.firstEntry()->time, c.time) << c.unixTime;
    }
}

TEST_F(ReaderTest, SelfExtractorListsFromTheHeaderAfterItsStub) {
    // A stub that mentions methods, and carries a small archive of its own
    // (as some extractors do for their usage text), before the real one.
    LzhMember usage;
    usage.level = 0;
    usage.name = "USAGE.TXT";
    usage.data = "how to use";
    // Neither method names in plain text nor a small archive that holds together may be taken for
    // the start. The search has to go on over some 43000 bytes of stub to the real one.
    std::string stub = "MZ" + std::string(3000, '\x90') + "-lh5- -lhd- -lh0-" + lzhArchive({usage}) + "\0\0\0\0";
    stub.resize(stub.size() + 40000, '\xCC');
    LzhArchiveOptions options;
    options.stub = stub;
    ASSERT_EQ(readBytes(lzhArchive(numberedMembers(3), options)), 1);
    EXPECT_TRUE(readerProbe.messages.empty());
    EXPECT_EQ(paths(), (std::vector<std::string>{"F0001.TXT", "F0002.TXT", "F0003.TXT"}));
}

// The reader starts where LHA does: a file whose first bytes have a
// method's dashes but no method is searched for the archive after them.
TEST_F(ReaderTest, DashesWithoutAMethodAreAStubToSearch) {
    LzhArchiveOptions options;
    // The dashes stand at bytes 2 and 6, where those of a method such as "-lh0-" would be. The
    // length is given because the second byte is a NUL.
    options.stub = std::string("\x20\x00-\x01\x02\x03-", 7) + std::string(500, '\x90');
    ASSERT_EQ(readBytes(lzhArchive(numberedMembers(2), options)), 1);
    EXPECT_TRUE(readerProbe.messages.empty());
    EXPECT_EQ(paths(), (std::vector<std::string>{"F0001.TXT", "F0002.TXT"}));
}

// PMarc 2's CP/M self-extractor: its frame of the code is no header, and
// CP/M pads the archive after the member to a whole record.
TEST_F(ReaderTest, PmarcsCpmSelfExtractorListsTheMemberAfterItsCode) {
    LzhMember member;
    member.level = 0;
    member.method = "-pm2-";
    member.name = "GPL-2.";
    member.data = std::string(300, '\x5A');
    // Any bytes will do as data, since listing does not unpack them; the size shown is the one the
    // header claims, 900 for 300 packed bytes.
    member.originalSize = 900;
    LzhArchiveOptions options;
    options.stub = lzhPmarcFrame(std::string(2000, '\xCD') + "-pm2-");
    std::string bytes = lzhArchive({member}, options);
    // Rounds up to whole records of 128 bytes: 300 would become 384. The padding after the archive
    // must not count as damage.
    bytes.resize((bytes.size() + 127) / 128 * 128, '\x1A');
    ASSERT_EQ(readBytes(bytes), 1);
    EXPECT_TRUE(readerProbe.messages.empty());
    EXPECT_EQ(paths(), std::vector<std::string>{"GPL-2."});
    EXPECT_STREQ(catalogue.firstEntry()->method, "-pm2-");
    EXPECT_EQ(catalogue.firstEntry()->originalSize, 900u);
    // A position counts from the start of the file, stub included, not from the start of the
    // archive.
    EXPECT_EQ(catalogue.firstEntry()->position, options.stub.size());
}

TEST_F(ReaderTest, HeadersAcrossWindowsAndLongExtendedChains) {
    std::vector<LzhMember> members = numberedMembers(6);
    // A level-1 header with a name of nine characters takes 36 bytes, and 65496 bytes of data
    // bring the next header to 65532, four bytes before the boundary.
    members[0].data = std::string(65536 - 40, 's');  // the next header straddles 64 KiB
    members[2].data = std::string(200000, 'b');       // far past one window
    // The two comments together are longer than 64 KiB, and the directory comes after them, so it
    // is found just if the chain is followed to its end.
    members[3].extHeaders = {{0x3F, std::string(60000, 'c')}, {0x3F, std::string(60000, 'c')}};
    members[3].dir = "AFTER/COMMENTS";
    // The directory is added by hand on the next line, to place it last; the writer's own copy is
    // turned off.
    members[3].autoExt = false;
    members[3].extHeaders.push_back(lzhDirExt(members[3].dir));
    members[4].level = 2;
    // A level-2 header gives its whole length in 16 bits, so one comment of 65000 bytes comes
    // close to the most it can hold.
    members[4].extHeaders = {{0x3F, std::string(65000, 'c')}};
    ASSERT_EQ(readBytes(lzhArchive(members)), 1);
    EXPECT_TRUE(readerProbe.messages.empty());
    EXPECT_EQ(paths(), (std::vector<std::string>{"F0001.TXT", "F0002.TXT", "F0003.TXT", "AFTER\\COMMENTS\\F0004.TXT",
                                                 "F0005.TXT", "F0006.TXT"}));
}

// The second read goes into the same catalogue and must replace the four entries, not add to them:
// the last index is 1, not 5.
TEST_F(ReaderTest, ReadingAgainBuildsAFreshList) {
    ASSERT_EQ(readBytes(lzhArchive(numberedMembers(4))), 1);
    ASSERT_TRUE(writeBytes(path_, lzhArchive(numberedMembers(2))));
    ASSERT_EQ(readArchive(catalogue, path_.c_str(), std::nullopt), 1);
    EXPECT_EQ(catalogue.lastIndex(), 1);
    EXPECT_STREQ(catalogue.firstEntry()->name, "F0001.TXT");
    EXPECT_STREQ(catalogue[1].name, "F0002.TXT");
}

// What the browser opens inside an archive: a file the reader would read
// members from, whatever its name.
TEST_F(ReaderTest, AnArchiveIsKnownByWhereItsMembersStart) {
    struct Case {
        const char* what;
        std::string bytes;
        bool archive;
    };
    LzhArchiveOptions afterStub;
    afterStub.stub = "MZ" + std::string(600, '\x90');
    const Case cases[] = {
        {"an archive", lzhArchive(numberedMembers(2)), true},
        {"a self-extractor's program, then the archive", lzhArchive(numberedMembers(1), afterStub), true},
        {"text", "plain text, no archive at all\r\n", false},
        {"an empty file", "", false},
        // An archive still, a damaged one: reading it says so.
        {"a header cut short", lzhArchive(numberedMembers(1)).substr(0, 10), true},
    };
    // The answer has to agree with what a read would do, so the last row, cut after the method,
    // still counts as an archive. A missing file is simply not one.
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(path_, c.bytes));
        EXPECT_EQ(isLzhArchive(path_.c_str()), c.archive) << c.what;
    }
    EXPECT_FALSE(isLzhArchive((path_ + ".missing").c_str()));
}

// Reading into a second catalogue must leave the first one's entries alone, even though both come
// from the same path. Their generations differ too, so a generation is not a count that starts
// afresh in each catalogue.
TEST_F(ReaderTest, CataloguesReadSideBySideKeepTheirOwnEntries) {
    ASSERT_EQ(readBytes(lzhArchive(numberedMembers(4))), 1);
    ASSERT_TRUE(writeBytes(path_, lzhArchive(numberedMembers(2))));
    Catalogue other;
    ASSERT_EQ(readArchive(other, path_.c_str(), std::nullopt), 1);
    EXPECT_EQ(catalogue.lastIndex(), 3);
    EXPECT_EQ(other.lastIndex(), 1);
    EXPECT_NE(other.generation(), catalogue.generation());
}

}  // namespace

namespace {

// The catalogue names a member as LHA does: the stored name up to its NUL.
TEST_F(ReaderTest, NameWithACommentIsListedByItsName) {
    using namespace std::string_literals;
    // The s suffix keeps the text beyond the NUL; a plain literal would be cut there and the test
    // would lose its point. Without its trailing bytes the first name equals the second, and the
    // directory alone tells the two paths apart.
    std::vector<LzhMember> members(2);
    members[0].name = "KEEP1.TXT\0junk"s;
    members[1].name = "KEEP1.TXT";
    members[1].dir = "docs";
    ASSERT_EQ(readBytes(lzhArchive(members)), 1);
    EXPECT_EQ(paths(), (std::vector<std::string>{"KEEP1.TXT", "docs\\KEEP1.TXT"}));
}

}  // namespace
