// The header reader: every header where the archive has it, through one
// window however the headers and the data fall across it; the first header
// after a stub; what it opens; a file that shrinks while it is read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "catalogue/headerreader.h"
#include "support/lzhwriter.h"

namespace {

class HeaderReaderTest : public ::testing::Test {
protected:
    void SetUp() override { path_ = tempArchivePath("headers.lzh"); }
    void TearDown() override { unlink(path_.c_str()); }
    HeaderReader& open(const std::string& bytes) {
        EXPECT_TRUE(writeBytes(path_, bytes));
        EXPECT_EQ(reader_.open(path_.c_str()), HeaderReader::Opened::Yes);
        return reader_;
    }
    std::string path_;
    HeaderReader reader_;
};

TEST_F(HeaderReaderTest, EveryHeaderWhereTheLayoutHasIt) {
    std::vector<LzhMember> members(8);
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].level = int(i % 4);
        members[i].name = "M" + std::to_string(i) + ".TXT";
        if (i % 4) members[i].dir = "SUB/DIR" + std::to_string(i);
        members[i].data = "data";
    }
    members[0].data = std::string(65536 - 40, 's');  // the next header straddles the window's end
    members[2].data = std::string(300000, 'b');       // far past one window
    members[5].extHeaders = {{0x3F, std::string(60000, 'c')}, {0x3F, std::string(60000, 'c')}};
    members[6].extHeaders = {{0x3F, std::string(65000, 'c')}};  // a header longer than the window
    std::vector<LzhMemberLayout> layout;
    const std::string bytes = lzhArchive(members, {}, &layout);
    HeaderReader& reader = open(bytes);
    ASSERT_EQ(reader.firstHeader(), 0);
    const MemberHeader& h = reader.header();
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE("member " + std::to_string(i));
        ASSERT_EQ(i ? reader.next() : reader.at(0), HeaderStatus::Ok);
        EXPECT_EQ(h.position, layout[i].headerStart);
        EXPECT_EQ(h.dataPosition, layout[i].dataStart);
        EXPECT_EQ(h.nextPosition, layout[i].end);
        EXPECT_EQ(h.name, members[i].name);
        EXPECT_EQ(h.dirPath, i % 4 ? "SUB\\DIR" + std::to_string(i) : "");
    }
    EXPECT_EQ(reader.next(), HeaderStatus::End);
    // Back to an earlier one, and to a position past the end.
    EXPECT_EQ(reader.at(layout[3].headerStart), HeaderStatus::Ok);
    EXPECT_EQ(h.name, "M3.TXT");
    EXPECT_EQ(reader.at(bytes.size() + 10), HeaderStatus::End);
}

TEST_F(HeaderReaderTest, FirstHeaderOfPlainAndSelfExtractingArchives) {
    LzhMember member;
    member.data = "data";
    const std::string archive = lzhArchive({member});
    const std::string stub = "MZ" + std::string(70000, '\x90') + "-lh5-";  // a window and more, a method's name
    struct Case {
        const char* what;
        std::string bytes;
        int64_t first;
    };
    const Case cases[] = {
        {"a plain archive", archive, 0},
        {"a self-extractor", stub + archive, int64_t(stub.size())},
        {"a program without an archive", stub, -1},
        {"text", "hello, world", -1},
        {"an empty file", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open(c.bytes).firstHeader(), c.first);
        if (c.first >= 0) {
            EXPECT_EQ(reader_.at(uint64_t(c.first)), HeaderStatus::Ok);
        }
    }
}

// A stub of any system: known programs, PMarc's -pms- frame and any other
// file, as long as the chain after it runs to the end. A known program's
// archive may be cut short; in any other file such a chain is no archive.
TEST_F(HeaderReaderTest, StubsOfEverySystem) {
    LzhMember member;
    member.data = "data";
    const std::string archive = lzhArchive({member, member});
    const std::string cut = archive.substr(0, archive.size() - 20);  // the second header is cut
    LzhMember frame;
    frame.level = 0;
    frame.method = "-pms-";
    frame.name = "";
    frame.data = std::string(900, '\x4E') + "-pm0-";
    const std::string pmarc = lzhMemberBytes(frame);
    const std::string tos = "\x60\x1A" + std::string(400, '\x4E');
    const std::string x68k = "HU" + std::string(400, '\x4E');
    const std::string elf = "\x7F" "ELF" + std::string(400, '\x4E') + "-lh5-";
    struct Case {
        const char* what;
        std::string stub, archive;
        bool found;
    };
    const Case cases[] = {
        {"Atari TOS", tos, archive, true},       {"X68000", x68k, archive, true},
        {"PMarc", pmarc, archive, true},         {"any other program", elf, archive, true},
        {"Atari TOS, cut", tos, cut, true},      {"any other program, cut", elf, cut, false},
        {"text that names a method", "Packed with -lh5-, level 2.\n", archive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open(c.stub + c.archive).firstHeader(), c.found ? int64_t(c.stub.size()) : -1);
    }
}

// Random bytes hold no archive, whatever their first bytes say.
TEST_F(HeaderReaderTest, RandomFilesHoldNoHeader) {
    std::mt19937 random(1993);
    for (const char* start : {"", "MZ", "\x60\x1A"}) {
        for (int file = 0; file < 4; ++file) {
            std::string bytes(1 << 20, '\0');
            for (char& b : bytes) b = char(random());
            bytes.replace(0, std::strlen(start), start);
            SCOPED_TRACE(std::string(start) + " " + std::to_string(file));
            EXPECT_EQ(open(bytes).firstHeader(), -1);
        }
    }
}

// The file shrinks after it was opened: the reader says cut, never shows
// the bytes of a read that came up short.
TEST_F(HeaderReaderTest, AFileCutWhileItIsReadIsTruncated) {
    std::vector<LzhMember> members(3);
    members[0].data = std::string(100000, 'a');
    std::vector<LzhMemberLayout> layout;
    HeaderReader& reader = open(lzhArchive(members, {}, &layout));
    ASSERT_EQ(reader.at(0), HeaderStatus::Ok);
    ASSERT_EQ(truncate(path_.c_str(), off_t(layout[1].headerStart + 10)), 0);
    EXPECT_EQ(reader.next(), HeaderStatus::Truncated);
    EXPECT_FALSE(reader.header().fieldsValid);
    EXPECT_EQ(reader.header().position, layout[1].headerStart);
}

TEST_F(HeaderReaderTest, OpensRegularFilesAlone) {
    const std::string fifo = path_ + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* path;
        HeaderReader::Opened opened;
    };
    const Case cases[] = {
        {"/nonexistent/archive.lzh", HeaderReader::Opened::Failed},
        {"/tmp", HeaderReader::Opened::Directory},
        {"/dev/null", HeaderReader::Opened::NotRegularFile},
        {fifo.c_str(), HeaderReader::Opened::NotRegularFile},  // without a writer, and not waited on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HeaderReader reader;
        errno = 0;
        EXPECT_EQ(reader.open(c.path), c.opened);
        if (c.opened == HeaderReader::Opened::Failed) {
            EXPECT_EQ(errno, ENOENT);
        }
        EXPECT_LT(reader.fd(), 0);
    }
    unlink(fifo.c_str());
}

}  // namespace
