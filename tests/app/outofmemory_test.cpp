// Running out of memory ends the program with a message, not an abort: the
// built program lists an archive far larger than the address space it is
// allowed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/limitedrun.h"
#include "support/lzhwriter.h"
#include "support/sanitizer.h"

namespace {

// --list writes each row as its header is read: some 40 MB of entries, had
// they been kept, list whole in 28 MB of address space for everything, the
// program's libraries included.
TEST(OutOfMemory, ListingStreamsInLittleMemory) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than any limit leaves";
    const char* bin = std::getenv("LZH_BIN");
    if (!bin || !*bin) GTEST_SKIP() << "LZH_BIN is not set";
    LzhMember member;
    member.name = "F.TXT";
    const std::string one = lzhMemberBytes(member);
    std::string bytes;
    bytes.reserve(one.size() * 400000 + 1);
    for (int i = 0; i < 400000; ++i) bytes += one;
    bytes += '\0';
    const std::string path = tempArchivePath("huge.lzh");
    ASSERT_TRUE(writeBytes(path, bytes));

    RunLimits limits;
    limits.addressSpace = 28u << 20;
    limits.discardOutput = true;
    const LimitedRun run = runLimited({std::string(bin) + "/lzhbrowse", "--list", path}, limits);
    ::unlink(path.c_str());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
}

}  // namespace
