// l and v.
#include <gtest/gtest.h>

#include "lhatestkit.h"
#include "support/lzhwriter.h"

namespace {

using namespace std::string_literals;

// An Amiga archiver's comment, stored after the name's NUL: v shows it on
// a line of its own below the name, l does not, and neither shows it as
// part of the name.
TEST(LhaListing, VerboseListShowsTheComment) {
    TempDir dir;
    LzhMember m;
    m.name = "README\0Read me first\x1b[2J"s;
    m.data = "text\n";
    ASSERT_TRUE(writeBytes(dir / "a.lzh", lzhArchive({m})));
    LhaRun v = runLha({"v", dir / "a.lzh"});
    EXPECT_EQ(v.status, 0) << v.output;
    EXPECT_NE(v.output.find(" README\n" + std::string(66, ' ') + "Read me first?[2J\n"), std::string::npos) << v.output;
    LhaRun l = runLha({"l", dir / "a.lzh"});
    EXPECT_NE(l.output.find(" README\n"), std::string::npos) << l.output;
    EXPECT_EQ(l.output.find("Read me"), std::string::npos) << l.output;
}

// The comment extended header of the Amiga archivers, shown alike.
TEST(LhaListing, VerboseListShowsTheCommentHeader) {
    TempDir dir;
    LzhMember m;
    m.level = 2;
    m.name = "NOTES";
    m.extHeaders = {{0x3F, "Written on the Amiga"}};
    m.data = "text\n";
    ASSERT_TRUE(writeBytes(dir / "a.lzh", lzhArchive({m})));
    LhaRun v = runLha({"v", dir / "a.lzh"});
    EXPECT_EQ(v.status, 0) << v.output;
    EXPECT_NE(v.output.find(" NOTES\n" + std::string(66, ' ') + "Written on the Amiga\n"), std::string::npos)
        << v.output;
}

}  // namespace
