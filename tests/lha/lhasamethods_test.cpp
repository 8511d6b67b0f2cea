// Members of the methods liblhasa decodes for us, several MiB each, so that
// their packed data crosses the packed reader's 64 KiB buffer many times:
// x, e (by a member list, as the browser's View asks) and t give the
// member's bytes, as liblhasa's own reader gives them. The streams come
// from the tests' encoders (LArc's -lz5- and -lzs-, -lhx- in -lh5-'s
// codes) and from jLHA's encoders where java and jLHA are installed
// (-lh1-, and -lz5- and -lzs- a second way); the stored methods, which we
// copy ourselves, go the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <lha_input_stream.h>
#include <lha_reader.h>

#include "catalogue/memberlist.h"
#include "lhatestkit.h"
#include "support/larcencoder.h"
#include "support/lhencoder.h"
#include "support/lzhwriter.h"

namespace {

// A little over 3 MiB: with the matches these words find, about a MiB of
// packed data for the packed methods.
constexpr size_t kMemberSize = 3 * 1024 * 1024 + 4321;

// Words and numbers in lines, from a fixed seed: text that packs as text does.
std::string sampleText(size_t size) {
    static const char* const kWords[] = {"archive", "member", "header", "window", "the",    "of",
                                         "packed",  "level",  "stored", "Huffman", "block", "code",
                                         "LZH",     "Amiga",  "X68000", "CP/M",   "MS-DOS", "and"};
    std::string out;
    uint32_t seed = 1987;
    while (out.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = (seed >> 16) % 24;
        if (pick < std::size(kWords)) out += kWords[pick];
        else out += std::to_string(seed >> 20);
        out += (seed >> 8) % 11 == 0 ? '\n' : ' ';
    }
    out.resize(size);
    return out;
}

const std::string& sample() {
    static const std::string text = sampleText(kMemberSize);
    return text;
}

// -lhx- is -lh7-'s block with more distance codes; a stream in -lh5-'s
// codes with the distances' count in five bits is one.
LhScheme lhxInLh5Codes() {
    LhScheme scheme = kLh4Scheme;
    scheme.distanceCountBits = 5;
    return scheme;
}

// jLHA's encoder of `method` on `original`; nothing where java or jLHA is
// missing.
std::optional<std::string> jlhaPacked(const char* method, const std::string& original) {
    static const std::string jar = "/usr/share/java/jlha.jar";
    const char* source = std::getenv("LZH_SOURCE");
    const std::string tool = std::string(source && *source ? source : LHA_TEST_SOURCE) + "/tests/support/JlhaPack.java";
    if (!exists(jar) || !exists(tool) || !haveProgram("java")) return std::nullopt;
    TempDir dir;
    writeFile(dir / "in", original);
    LhaRun run = runProgram({"env", "HOME=" + dir.path, "java", "-XX:-UsePerfData", "-cp", jar, tool, "pack", method,
                             dir / "in", dir / "out"});
    if (run.status != 0) return std::nullopt;
    return readFile(dir / "out");
}

// What liblhasa's own reader makes of the archive's first member.
std::optional<std::string> lhasaReads(const std::string& archive) {
    FILE* file = std::fopen(archive.c_str(), "rb");
    if (!file) return std::nullopt;
    LHAInputStream* stream = lha_input_stream_from_FILE(file);
    LHAReader* reader = stream ? lha_reader_new(stream) : nullptr;
    std::optional<std::string> out;
    if (reader && lha_reader_next_file(reader)) {
        out.emplace();
        char buffer[65536];
        while (size_t n = lha_reader_read(reader, buffer, sizeof buffer)) out->append(buffer, n);
    }
    if (reader) lha_reader_free(reader);
    if (stream) lha_input_stream_free(stream);
    std::fclose(file);
    return out;
}

struct MethodCase {
    std::string what;
    const char* method;
    std::string packed;
};

std::vector<MethodCase> methodCases() {
    const std::string& text = sample();
    std::vector<MethodCase> cases = {
        {"ours", "-lz5-", lz5Pack(lhCommandsOf(text, 3, 18, 4096))},
        {"ours", "-lzs-", lzsPack(lhCommandsOf(text, 2, 17, 2048))},
        {"ours", "-lhx-", lhPack(lhxInLh5Codes(), lhCommandsOf(text, 3, 256, 8192))},
        {"stored", "-lh0-", text},
        {"stored", "-lz4-", text},
    };
    for (const char* method : {"-lh1-", "-lz5-", "-lzs-"})
        if (std::optional<std::string> packed = jlhaPacked(method, text)) cases.push_back({"jLHA", method, *packed});
    return cases;
}

// The big member, then a small one, so that the walk after it shows too.
std::string archiveOf(const MethodCase& c, const std::string& original) {
    LzhMember big;
    big.name = "BIG.TXT";
    big.method = c.method;
    big.data = c.packed;
    big.originalSize = uint32_t(original.size());
    big.crc = lzhCrc16(original);
    LzhMember after;
    after.name = "AFTER.TXT";
    after.data = "the member after the big one\n";
    return lzhArchive({big, after});
}

TEST(LhaLiblhasaMethods, BigMembersComeOutWholeByEveryCommand) {
    const std::string& original = sample();
    std::vector<MethodCase> cases = methodCases();
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(c.what + " " + c.method);
        ASSERT_GT(c.packed.size(), 8u * 65536);
        TempDir dir;
        const std::string archive = dir / "big.lzh";
        ASSERT_TRUE(writeBytes(archive, archiveOf(c, original)));
        std::optional<std::string> theirs = lhasaReads(archive);
        ASSERT_TRUE(theirs.has_value()) << "liblhasa's reader";
        ASSERT_TRUE(*theirs == original) << "liblhasa's reader gave " << theirs->size() << " bytes";

        LhaRun t = runLha({"t", archive});
        EXPECT_EQ(t.status, 0) << t.output;
        EXPECT_NE(t.output.find("Tested   BIG.TXT\n"), std::string::npos) << t.output;

        LhaRun x = runLha({"x", archive, dir / "x/"});
        EXPECT_EQ(x.status, 0) << x.output;
        EXPECT_TRUE(readFile(dir / "x/BIG.TXT") == original) << x.output;
        EXPECT_EQ(readFile(dir / "x/AFTER.TXT"), "the member after the big one\n");

        // As the browser's View names the member: by its header's offset.
        writeFile(dir / "list", std::string(kMemberListMagic) + memberListLine(0, "BIG.TXT"));
        LhaRun e = runLha({"e", "--", archive, dir / "view/", "@" + dir / "list"});
        EXPECT_EQ(e.status, 0) << e.output;
        EXPECT_TRUE(readFile(dir / "view/BIG.TXT") == original) << e.output;
    }
    if (cases.size() < 8) std::printf("jLHA's encoders not run (java or jLHA missing): -lh1- untried\n");
}

// LHarc 1.13's -lh1- member of 1.2 MB, its packed data over two buffers.
TEST(LhaLiblhasaMethods, CorpusLh1MemberOfAMegabyteTestsAndExtracts) {
    const std::string corpus = corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    const std::string archive = corpus + "/lharc113/long.lzh";
    std::optional<std::string> theirs = lhasaReads(archive);
    ASSERT_TRUE(theirs.has_value());
    ASSERT_EQ(theirs->size(), 1241658u);
    TempDir dir;
    LhaRun t = runLha({"t", archive});
    EXPECT_EQ(t.status, 0) << t.output;
    LhaRun x = runLha({"x", archive, dir / "x/"});
    EXPECT_EQ(x.status, 0) << x.output;
    ASSERT_EQ(filesBelow(dir / "x").size(), 1u) << x.output;
    EXPECT_TRUE(readFile(dir / "x/" + filesBelow(dir / "x")[0]) == *theirs) << x.output;
}

}  // namespace
