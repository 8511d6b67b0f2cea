// t: every member decoded and checked, nothing written, the bad ones named.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "catalogue/memberlist.h"
#include "lhacommand.h"
#include "lhatestkit.h"
#include "support/lzhwriter.h"

namespace {

std::set<std::string> corpusArchives(const std::string& corpus) {
    std::set<std::string> out;
    std::ifstream in(corpus + "/expected.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) out.insert(line.substr(0, line.find('\t')));
    return out;
}

bool says(const LhaRun& run, const std::string& line) {
    return ("\n" + run.output).find("\n" + line + "\n") != std::string::npos;
}

TEST(LhaTest, EveryCorpusArchiveTestsGoodAndNothingIsWritten) {
    std::string corpus = corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    for (const std::string& archive : corpusArchives(corpus)) {
        SCOPED_TRACE(archive);
        TempDir dir;
        LhaRun run = runLha({"t", corpus + "/" + archive, dir.path + "/"});
        EXPECT_TRUE(entriesBelow(dir.path).empty());
        if (archive == "regression/truncated.lzh") {  // its data is cut off
            EXPECT_EQ(run.status, 1) << run.output;
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("Failed"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(" tested, all good\n"), std::string::npos) << run.output;
    }
}

TEST(LhaTest, DamagedCorpusCopyNamesTheBadMember) {
    std::string corpus = corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    TempDir dir;
    std::string bytes = readFile(corpus + "/regression/multiple.lzh");
    ArchiveWalk walk;
    std::string error;
    writeFile(dir / "copy.lzh", bytes);
    ASSERT_EQ(openArchive((dir / "copy.lzh").c_str(), walk, error), 0) << error;
    std::vector<MemberHeader> members = walkedMembers(walk);
    ASSERT_GE(members.size(), 3u);
    const MemberHeader& victim = members[2];
    ASSERT_GT(victim.packedSize, 0u);
    bytes[victim.dataPosition + victim.packedSize / 2] ^= 0x55;
    writeFile(dir / "copy.lzh", bytes);

    LhaRun run = runLha({"t", dir / "copy.lzh"});
    EXPECT_EQ(run.status, 1) << run.output;
    std::string bad = "Failed   " + victim.name + ": ";
    EXPECT_NE(run.output.find(bad), std::string::npos) << run.output;
    EXPECT_TRUE(says(run, "Tested   " + members[0].name)) << run.output;
    EXPECT_NE(run.output.find("tested, 1 bad\n"), std::string::npos) << run.output;
}

struct TestCase {
    const char* name;
    std::vector<LzhMember> members;
    std::vector<std::string> files;  // FILE arguments
    std::vector<std::string> lines;  // expected among the output
    int status;
};

TEST(LhaTest, OneLineAMemberAndASummary) {
    const std::string data = "some stored data\n";
    const LzhMember a{.name = "A.TXT", .data = data};
    const LzhMember badCrc{.name = "B.TXT", .data = data, .crc = uint16_t(lzhCrc16(data) ^ 1)};
    const LzhMember unknown{.method = "-xyz-", .name = "C.TXT", .data = data};
    const LzhMember dir{.method = "-lhd-", .name = "", .dir = "DOCS"};
    const TestCase cases[] = {
        {"AllGood", {a, dir}, {}, {"Tested   A.TXT", "Tested   DOCS", "LHA: 2 members tested, all good"}, 0},
        {"CrcError", {a, badCrc}, {},
         {"Tested   A.TXT", "Failed   B.TXT: CRC error", "LHA: 2 members tested, 1 bad"}, 1},
        {"UnknownMethod", {unknown}, {},
         {"Failed   C.TXT: Unknown method -xyz-", "LHA: 1 member tested, 1 bad"}, 1},
        {"OnlyTheNamedMember", {a, badCrc}, {"a.txt"},
         {"Tested   A.TXT", "LHA: 1 member tested, all good"}, 0},
        {"NothingMatched", {a}, {"none.txt"}, {"LHA: no member to test"}, 2},
        // "@LIST": a member list naming GONE.TXT, at an offset where no member starts.
        {"ListEntryMatchingNothing", {a}, {"@LIST"},
         {"LHA: no member GONE.TXT at offset 9999; the archive has changed", "LHA: 0 members tested, 1 missing"}, 1},
        {"ListEntryMissingBesideAGoodOne", {a}, {"@LIST", "a.txt"},
         {"Tested   A.TXT", "LHA: 1 member tested, 1 missing"}, 1},
    };
    for (const TestCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(writeBytes(dir / "t.lzh", lzhArchive(c.members)));
        std::vector<std::string> args = {"t", dir / "t.lzh"};
        std::vector<std::string> made = {"t.lzh"};
        for (const std::string& file : c.files) {
            if (file != "@LIST") {
                args.push_back(file);
                continue;
            }
            writeFile(dir / "LIST", std::string(kMemberListMagic) + memberListLine(9999, "GONE.TXT"));
            args.push_back(std::string("@") + (dir / "LIST"));
            made.push_back("LIST");
        }
        LhaRun run = runLha(args);
        EXPECT_EQ(run.status, c.status) << run.output;
        for (const std::string& line : c.lines) EXPECT_TRUE(says(run, line)) << line << "\n" << run.output;
        if (c.status != 0) {
            EXPECT_EQ(run.output.find("all good"), std::string::npos) << run.output;
        }
        std::sort(made.begin(), made.end());
        EXPECT_EQ(entriesBelow(dir.path), made);
    }
}

TEST(LhaTest, TheBrowsersLineTakesTheTargetAndIgnoresIt) {
    TempDir dir;
    ASSERT_TRUE(writeBytes(dir / "t.lzh", lzhArchive({{.name = "A.TXT", .data = "some stored data\n"}})));
    LhaRun run = runLhaProgram({"t", "--", dir / "t.lzh", dir / "out/", "*.*"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(says(run, "Tested   A.TXT")) << run.output;
    EXPECT_FALSE(exists(dir / "out"));
}

}  // namespace
