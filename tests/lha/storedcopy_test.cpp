// Stored members (-lh0-, -lz4-, -pm0-) are copied by us, not by liblhasa's
// null decoder: the same bytes and the same outcome for every shape of
// member, sound or not, and the same lines and status from x and t.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "lhatestkit.h"
#include "memberdecode.h"
#include "memberwalk.h"
#include "support/lzhwriter.h"

namespace {

constexpr const char* kStoredMethods[] = {"-lh0-", "-lz4-", "-pm0-"};

struct Copy {
    Decoded outcome;
    std::string bytes;
};

Copy copyWith(int fd, const PackedMember& member, PackedDecoder decoder) {
    Copy copy{};
    copy.outcome = decodePacked(
        fd, member,
        [&](const uint8_t* bytes, size_t n) {
            copy.bytes.append(reinterpret_cast<const char*>(bytes), n);
            return true;
        },
        decoder);
    return copy;
}

// Bytes that differ from block to block, so that a block handed over twice
// or out of order shows.
std::string varied(size_t size) {
    std::string out(size, '\0');
    uint32_t seed = 2024;
    for (char& c : out) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return out;
}

struct StoredCase {
    const char* what;
    LzhMember member;
    Decoded outcome;
};

std::vector<StoredCase> storedCases() {
    const std::string big = varied(700 * 1024 + 17);  // past two of our blocks
    return {
        {"a small member", {.data = "some stored data\n"}, Decoded::Good},
        {"an empty member", {.data = ""}, Decoded::Good},
        {"a member of several blocks", {.data = big}, Decoded::Good},
        {"an empty member with a CRC", {.data = "", .crc = 0x1234}, Decoded::CrcError},
        {"a wrong CRC", {.data = big, .crc = uint16_t(lzhCrc16(big) ^ 0x8000)}, Decoded::CrcError},
        // The file is longer than its data: what there is comes out, then damage.
        {"an original size past the data", {.data = big, .originalSize = uint32_t(big.size() + 10)}, Decoded::Damaged},
        // More data than the file: the original size is taken, the rest left.
        {"an original size short of the data",
         {.data = big, .originalSize = uint32_t(big.size() - 1000), .crc = lzhCrc16(big.substr(0, big.size() - 1000))},
         Decoded::Good},
    };
}

TEST(LhaStoredCopy, EveryShapeComesOutAsLiblhasasNullDecoderMakesIt) {
    for (const char* method : kStoredMethods)
        for (StoredCase c : storedCases()) {
            SCOPED_TRACE(std::string(method) + ": " + c.what);
            c.member.method = method;
            TempDir dir;
            ASSERT_TRUE(writeBytes(dir / "s.lzh", lzhArchive({c.member})));
            ArchiveWalk walk;
            std::string error;
            ASSERT_EQ(openArchive((dir / "s.lzh").c_str(), walk, error), 0) << error;
            std::vector<MemberHeader> members = walkedMembers(walk);
            ASSERT_EQ(members.size(), 1u);
            const PackedMember packed = packedMemberOf(members[0]);
            Copy ours = copyWith(walk.headers.fd(), packed, PackedDecoder::Best);
            Copy theirs = copyWith(walk.headers.fd(), packed, PackedDecoder::Lhasa);
            EXPECT_EQ(ours.outcome, c.outcome);
            EXPECT_EQ(theirs.outcome, c.outcome);
            EXPECT_EQ(ours.bytes.size(), theirs.bytes.size());
            EXPECT_TRUE(ours.bytes == theirs.bytes);
        }
}

// An archive cut inside the last member's data: the walk still hands the
// member over, and both copies stop where the file does.
TEST(LhaStoredCopy, ACutArchiveIsDamagedAfterWhatItHolds) {
    const std::string data = varied(300 * 1024);
    for (const char* method : kStoredMethods) {
        SCOPED_TRACE(method);
        const LzhMember m{.method = method, .data = data};
        std::vector<LzhMemberLayout> layout;
        std::string whole = lzhArchive({m}, {}, &layout);
        TempDir dir;
        ASSERT_TRUE(writeBytes(dir / "cut.lzh", whole.substr(0, layout[0].dataStart + 1000)));
        ArchiveWalk walk;
        std::string error;
        ASSERT_EQ(openArchive((dir / "cut.lzh").c_str(), walk, error), 0) << error;
        std::vector<MemberHeader> members = walkedMembers(walk);
        ASSERT_EQ(members.size(), 1u);
        const PackedMember packed = packedMemberOf(members[0]);
        Copy ours = copyWith(walk.headers.fd(), packed, PackedDecoder::Best);
        Copy theirs = copyWith(walk.headers.fd(), packed, PackedDecoder::Lhasa);
        EXPECT_EQ(ours.outcome, Decoded::Damaged);
        EXPECT_EQ(theirs.outcome, Decoded::Damaged);
        EXPECT_TRUE(ours.bytes == data.substr(0, 1000));
        EXPECT_TRUE(theirs.bytes == ours.bytes);
    }
}

TEST(LhaStoredCopy, AnOutputThatFailsEndsTheCopyWithItsError) {
    TempDir dir;
    ASSERT_TRUE(writeBytes(dir / "s.lzh", lzhArchive({{.data = varied(600 * 1024)}})));
    ArchiveWalk walk;
    std::string error;
    ASSERT_EQ(openArchive((dir / "s.lzh").c_str(), walk, error), 0) << error;
    const PackedMember packed = packedMemberOf(walkedMembers(walk).at(0));
    for (PackedDecoder decoder : {PackedDecoder::Best, PackedDecoder::Lhasa}) {
        size_t calls = 0;
        errno = 0;
        Decoded outcome = decodePacked(
            walk.headers.fd(), packed,
            [&](const uint8_t*, size_t) {
                ++calls;
                errno = ENOSPC;
                return false;
            },
            decoder);
        EXPECT_EQ(outcome, Decoded::OutputFailed);
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(calls, 1u);
    }
}

// Every stored member of the corpus: the same bytes and a good outcome.
TEST(LhaStoredCopy, CorpusMembersComeOutAsLiblhasasDo) {
    std::string corpus = corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    size_t seen = 0;
    for (const std::string& name : filesBelow(corpus)) {
        ArchiveWalk walk;
        std::string error;
        if (openArchive((corpus + "/" + name).c_str(), walk, error) != 0) continue;
        for (const MemberHeader& header : walkedMembers(walk)) {
            const PackedMember packed = packedMemberOf(header);
            if (header.isDirectory || std::string(packed.method) != "-lh0-") continue;
            SCOPED_TRACE(name);
            ++seen;
            Copy ours = copyWith(walk.headers.fd(), packed, PackedDecoder::Best);
            Copy theirs = copyWith(walk.headers.fd(), packed, PackedDecoder::Lhasa);
            EXPECT_EQ(ours.outcome, theirs.outcome);
            EXPECT_TRUE(ours.bytes == theirs.bytes);
        }
    }
    EXPECT_GT(seen, 0u);
}

bool says(const LhaRun& run, const std::string& line) {
    return ("\n" + run.output).find("\n" + line + "\n") != std::string::npos;
}

// A good, a wrong-CRC and a cut member of each stored method: x and t name
// the bad ones as they always did, write only the good one and end with 1.
TEST(LhaStoredCopy, DamagedMembersEndAsTheyDidThroughLiblhasa) {
    for (const char* method : kStoredMethods) {
        SCOPED_TRACE(method);
        const std::string bad = varied(5000);
        const LzhMember good{.method = method, .name = "GOOD.TXT", .data = "good data\n"};
        const LzhMember badCrc{.method = method, .name = "BADCRC.TXT", .data = bad, .crc = uint16_t(lzhCrc16(bad) ^ 1)};
        const LzhMember cut{.method = method, .name = "CUT.TXT", .data = varied(400 * 1024)};
        std::vector<LzhMemberLayout> layout;
        std::string whole = lzhArchive({good, badCrc, cut}, {}, &layout);
        TempDir dir;
        ASSERT_TRUE(writeBytes(dir / "d.lzh", whole.substr(0, layout[2].dataStart + 4096)));

        LhaRun test = runLha({"t", dir / "d.lzh"});
        EXPECT_EQ(test.status, 1) << test.output;
        for (const char* line : {"Tested   GOOD.TXT", "Failed   BADCRC.TXT: CRC error",
                                 "Failed   CUT.TXT: data damaged or cut off", "LHA: 3 members tested, 2 bad"})
            EXPECT_TRUE(says(test, line)) << line << "\n" << test.output;

        LhaRun extract = runLha({"x", dir / "d.lzh", dir / "out/"});
        EXPECT_EQ(extract.status, 1) << extract.output;
        for (const char* line :
             {"Failed   BADCRC.TXT: CRC error, nothing written", "Failed   CUT.TXT: data damaged or cut off, nothing written"})
            EXPECT_TRUE(says(extract, line)) << line << "\n" << extract.output;
        EXPECT_EQ(filesBelow(dir / "out"), std::vector<std::string>{"GOOD.TXT"});
        EXPECT_EQ(readFile(dir / "out/GOOD.TXT"), "good data\n");
    }
}

}  // namespace
