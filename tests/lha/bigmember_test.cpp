// A member past 4 GiB, its size in the extended header 0x42, in a sparse
// file the test makes: listed in full, tested (length and CRC), and the
// member after it extracted and kept by a delete around the big one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "lhatestkit.h"
#include "support/lzhwriter.h"

namespace {

constexpr uint64_t kBig = 4718592000u;  // 4.4 GiB of zero bytes: CRC 0

std::string le64Bytes(uint64_t v) {
    std::string out;
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    return out;
}

const LzhMember kBefore{
    .level = 2, .name = "BEFORE.TXT", .data = "BEFORE.TXT beside a big one\n", .unixTime = 739000000};
const LzhMember kAfter{.level = 2, .name = "AFTER.TXT", .data = "AFTER.TXT beside a big one\n", .unixTime = 739000000};

// BEFORE.TXT, DVD.ISO (kBig zero bytes, never written: a hole), AFTER.TXT.
// False when the file system cannot hold it.
bool writeBigArchive(const std::string& path) {
    const LzhMember big{.level = 2,
                        .name = "DVD.ISO",
                        .originalSize = uint32_t(kBig),  // the low 32 bits, as archivers write them
                        .packedSize = uint32_t(kBig),
                        .crc = 0,
                        .unixTime = 739000000,
                        .extHeaders = {{0x42, le64Bytes(kBig) + le64Bytes(kBig)}}};
    const std::string head = lzhMemberBytes(kBefore) + lzhHeader(big);
    const std::string tail = lzhMemberBytes(kAfter) + std::string(1, '\0');
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size()) &&
              pwrite(fd, tail.data(), tail.size(), off_t(head.size() + kBig)) == ssize_t(tail.size());
    close(fd);
    return ok;
}

class LhaBigMember : public ::testing::Test {
protected:
    void SetUp() override {
        archive = dir / "big.lzh";
        if (!writeBigArchive(archive)) GTEST_SKIP() << "no room for a sparse file of 4.4 GiB";
    }
    TempDir dir;
    std::string archive;
};

TEST_F(LhaBigMember, ListsTheWholeSize) {
    LhaRun list = runProgram({binDir() + "/lzhbrowse", "--list", archive});
    EXPECT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("\n DVD.ISO        4718592000  6-02-93  5:46a -lh0-\n"), std::string::npos)
        << list.output;
    EXPECT_NE(list.output.find("\n AFTER.TXT            27  6-02-93  5:46a -lh0-\n"), std::string::npos) << list.output;
    LhaRun l = runLha({"l", archive});
    EXPECT_NE(l.output.find("4718592000 4718592000 100.0% 1993-06-02"), std::string::npos) << l.output;
}

TEST_F(LhaBigMember, TestsTheBigMemberAndExtractsTheOneAfterIt) {
    LhaRun t = runLha({"t", archive, "DVD.ISO"});
    EXPECT_EQ(t.status, 0) << t.output;
    EXPECT_NE(t.output.find("Tested   DVD.ISO\n"), std::string::npos) << t.output;
    LhaRun x = runLha({"x", archive, dir / "out/", "AFTER.TXT"});
    EXPECT_EQ(x.status, 0) << x.output;
    EXPECT_EQ(readFile(dir / "out/AFTER.TXT"), "AFTER.TXT beside a big one\n");
}

TEST_F(LhaBigMember, DeletingTheBigMemberKeepsTheOthers) {
    LhaRun d = runLha({"d", archive, "DVD.ISO"});
    EXPECT_EQ(d.status, 0) << d.output;
    std::string bytes = readFile(archive);
    EXPECT_EQ(bytes, lzhArchive({kBefore, kAfter}));
}

}  // namespace
