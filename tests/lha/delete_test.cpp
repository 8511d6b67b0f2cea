// d: the kept members byte for byte, or the archive exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "lhastate.h"
#include "lhatestkit.h"
#include "memberwalk.h"
#include "support/lzhwriter.h"

namespace {

using Paths = std::vector<std::string>;

// The member byte ranges of an archive, by our own walk.
struct Layout {
    std::string stub;
    std::vector<std::string> members;  // header and data of each member
    std::vector<std::string> names;
};

Layout layoutOf(const std::string& path) {
    Layout out;
    ArchiveWalk walk;
    std::string error;
    EXPECT_EQ(openArchive(path.c_str(), walk, error), 0) << error;
    std::string bytes = readFile(path);
    out.stub = bytes.substr(0, size_t(walk.firstHeader));
    for (const MemberHeader& m : walkedMembers(walk)) {
        out.members.push_back(bytes.substr(size_t(m.position), size_t(m.nextPosition - m.position)));
        out.names.push_back(memberPathOf(m));
    }
    return out;
}

class LhaDelete : public ::testing::Test {
protected:
    void SetUp() override {
        std::string corpus = corpusDir();
        if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
        original = readFile(corpus + "/regression/multiple.lzh");
        arc = dir / "multiple.lzh";
        writeFile(arc, original);
        before = layoutOf(arc);
        ASSERT_EQ(before.members.size(), 5u);
    }
    std::string expectedWithout(const std::vector<size_t>& gone) const {
        std::string out = before.stub;
        for (size_t i = 0; i < before.members.size(); ++i)
            if (std::find(gone.begin(), gone.end(), i) == gone.end()) out += before.members[i];
        return out + '\0';
    }
    TempDir dir;
    std::string original, arc;
    Layout before;
};

struct DeleteCase {
    const char* name;
    std::vector<std::string> files;  // "@..." entries become a list file with that content
    std::vector<size_t> gone;
};

const DeleteCase kDeleteCases[] = {
    {"First", {"file1.txt"}, {0}},
    {"Middle", {"FILE2-2.TXT"}, {2}},
    {"Last", {"file4.txt"}, {4}},
    {"Wildcard", {"file2-*"}, {1, 2}},
    {"MarkedThroughListFile", {"@file1.txt file3.txt file4.txt "}, {0, 3, 4}},
};

TEST_F(LhaDelete, KeepsTheOtherMembersByteForByte) {
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(c.name);
        writeFile(arc, original);
        std::vector<std::string> args = {"d", arc};
        for (const std::string& f : c.files) {
            if (f[0] == '@') {
                writeFile(dir / "list", f.substr(1));
                args.push_back("@" + dir.path + "/list");
            } else {
                args.push_back(f);
            }
        }
        LhaRun run = runLha(args);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(readFile(arc), expectedWithout(c.gone)) << run.output;
        EXPECT_EQ(layoutOf(arc).members.size(), before.members.size() - c.gone.size());
        if (haveProgram("lhasa")) {
            EXPECT_EQ(runProgram({"lhasa", "t", arc}).status, 0);
        }
    }
    unlink((dir / "list").c_str());
    EXPECT_EQ(filesBelow(dir.path), Paths{"multiple.lzh"}) << "no work file left";
}

TEST_F(LhaDelete, KeepsTheArchivesPermissions) {
    ASSERT_EQ(chmod(arc.c_str(), 0640), 0);
    LhaRun run = runLha({"d", arc, "file3.txt"});
    EXPECT_EQ(run.status, 0) << run.output;
    struct stat info;
    ASSERT_EQ(stat(arc.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(LhaDelete, ReadOnlyArchiveIsNotRewritten) {
    for (const char* file : {"file3.txt", "*.*"}) {  // one member, and every member
        SCOPED_TRACE(file);
        ASSERT_EQ(chmod(arc.c_str(), 0444), 0);
        LhaRun run = runLha({"d", arc, file});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(readFile(arc), original);
        EXPECT_NE(run.output.find("read-only"), std::string::npos) << run.output;
    }
}

TEST_F(LhaDelete, DeletingEveryMemberRemovesTheArchive) {
    LhaRun run = runLha({"d", arc, "*.*"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(exists(arc));
    EXPECT_TRUE(entriesBelow(dir.path).empty());
}

TEST_F(LhaDelete, ThroughALinkTheLinkStays) {
    std::string link = dir / "link.lzh";
    ASSERT_EQ(symlink(arc.c_str(), link.c_str()), 0);
    LhaRun run = runLha({"d", link, "file1.txt"});
    EXPECT_EQ(run.status, 0) << run.output;
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile(arc), expectedWithout({0}));
}

TEST_F(LhaDelete, SelfExtractorKeepsItsStub) {
    std::string stub = "MZ" + std::string(3000, '\x90');
    writeFile(arc, stub + original);
    before = layoutOf(arc);
    ASSERT_EQ(before.stub, stub);
    LhaRun run = runLha({"d", arc, "file3.txt"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readFile(arc), expectedWithout({3}));
}

TEST_F(LhaDelete, AnyWriteFailureLeavesTheArchiveAsItWas) {
    for (const WriteFailureCase& c : kWriteFailureCases) {
        SCOPED_TRACE(c.name);
        LhaRun run = runLha({"d", arc, "file2-1.txt"}, c.inject);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(readFile(arc), original);
        EXPECT_EQ(filesBelow(dir.path), Paths{"multiple.lzh"}) << "no work file left";
        EXPECT_NE(run.output.find("archive unchanged"), std::string::npos) << run.output;
    }
}

TEST_F(LhaDelete, DamagedArchiveIsNotRewritten) {
    // Cut inside the fourth member's header: the fifth would be lost.
    std::string cut = before.stub + before.members[0] + before.members[1] + before.members[2] +
                      before.members[3].substr(0, 10);
    writeFile(arc, cut);
    LhaRun run = runLha({"d", arc, "file1.txt"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(readFile(arc), cut);
}

TEST_F(LhaDelete, NothingMatchedChangesNothing) {
    LhaRun run = runLha({"d", arc, "nothere.txt"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(readFile(arc), original);
}

// Archives written by jlha at each header level, lh5 data: extracted right
// by us, and still read and tested clean by jlha and lhasa after our delete.
TEST(LhaInterop, JlhaArchivesExtractAndSurviveOurDelete) {
    if (!haveProgram("jlha")) GTEST_SKIP() << "jlha absent";
    TempDir src;
    std::string a, b, c;
    for (int i = 0; i < 3000; ++i) a += "line " + std::to_string(i) + " of the first file\n";
    for (int i = 0; i < 5000; ++i) b += std::to_string(i * 7919 % 1000) + ",";
    for (int i = 0; i < 200; ++i) c += "third\n";
    ASSERT_EQ(mkdir((src / "sub").c_str(), 0755), 0);
    writeFile(src / "a.txt", a);
    writeFile(src / "b.csv", b);
    writeFile(src / "sub/c.txt", c);
    for (const char* level : {"0", "1", "2"}) {
        SCOPED_TRACE(std::string("level ") + level);
        TempDir work;
        std::string arc = work / "arc.lzh";
        std::string add = std::string("cd '") + src.path + "' && jlha a" + level + "o5 '" + arc + "' a.txt b.csv sub/c.txt";
        ASSERT_EQ(runProgram({"sh", "-c", add}).status, 0);
        LhaRun x = runLha({"x", arc, work / "out/"});
        EXPECT_EQ(x.status, 0) << x.output;
        EXPECT_EQ(readFile(work / "out/a.txt"), a);
        EXPECT_EQ(readFile(work / "out/b.csv"), b);
        EXPECT_EQ(readFile(work / "out/sub/c.txt"), c);

        LhaRun d = runLha({"d", arc, "b.csv"});
        EXPECT_EQ(d.status, 0) << d.output;
        if (haveProgram("lhasa")) {
            LhaRun test = runProgram({"lhasa", "t", arc});
            EXPECT_EQ(test.status, 0) << test.output;
        }
        std::string again = std::string("cd '") + work.path + "' && mkdir j && cd j && jlha x '" + arc + "'";
        LhaRun jx = runProgram({"sh", "-c", again});
        EXPECT_EQ(jx.status, 0) << jx.output;
        EXPECT_EQ(filesBelow(work / "j"), (Paths{"a.txt", "sub/c.txt"})) << jx.output;
        EXPECT_EQ(readFile(work / "j/a.txt"), a);
        EXPECT_EQ(readFile(work / "j/sub/c.txt"), c);
    }
}

// The browser runs the built program: status and output reach it.
TEST(LhaProgram, RunsAsTheBrowserCallsIt) {
    std::string corpus = corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    TempDir dir;
    writeFile(dir / "x.lzh", readFile(corpus + "/regression/multiple.lzh"));
    writeFile(dir / "list", "file1.txt file4.txt ");
    LhaRun e = runLhaProgram({"e", dir / "x.lzh", dir / "out/", "@" + dir.path + "/list"});
    EXPECT_EQ(e.status, 0) << e.output;
    EXPECT_EQ(filesBelow(dir / "out"), (Paths{"file1.txt", "file4.txt"}));
    LhaRun again = runLhaProgram({"e", dir / "x.lzh", dir / "out/", "file1.txt"});
    EXPECT_EQ(again.status, 1) << "standard input is no terminal: the file is kept\n" << again.output;
    LhaRun d = runLhaProgram({"d", dir / "x.lzh", "@" + dir.path + "/list"});
    EXPECT_EQ(d.status, 0) << d.output;
    EXPECT_NE(d.output.find("Deleting file1.txt"), std::string::npos) << d.output;
    EXPECT_EQ(runLhaProgram({"l", dir / "x.lzh"}).output.find("file1.txt"), std::string::npos);
}

}  // namespace

namespace {

// A FILE that is some member's exact path names that member alone, so that
// deleting the highlighted member never takes others with it.
struct ExactCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> members;  // dir, name
    std::string file;
    std::vector<std::string> left;  // member paths after d
};

TEST(LhaDeleteExact, ExactPathNamesOneMemberOnly) {
    const ExactCase cases[] = {
        {"wildcard in a real name", {{"", "FILE?.TXT"}, {"", "FILE1.TXT"}}, "FILE?.TXT", {"FILE1.TXT"}},
        {"star as a name", {{"", "*"}, {"", "A.TXT"}}, "*", {"A.TXT"}},
        {"names differing in case", {{"", "README"}, {"", "readme"}}, "README", {"readme"}},
        {"bare name also in a directory", {{"", "A.TXT"}, {"SUB", "A.TXT"}}, "A.TXT", {"SUB\\A.TXT"}},
        {"no exact path: DOS matching", {{"", "A.TXT"}, {"SUB", "A.TXT"}}, "a.txt", {}},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<LzhMember> members;
        for (const auto& [d, n] : c.members) {
            LzhMember m;
            m.dir = d;
            m.name = n;
            m.data = "data of " + n;
            members.push_back(m);
        }
        members.push_back(members[0]);  // a keeper, so that the archive stays
        members.back().name = "KEEP.ME";
        std::string arc = dir / "a.lzh";
        ASSERT_TRUE(writeBytes(arc, lzhArchive(members)));
        LhaRun run = runLha({"d", arc, c.file});
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<std::string> left;
        for (const std::string& name : layoutOf(arc).names)
            if (name != "KEEP.ME") left.push_back(name);
        EXPECT_EQ(left, c.left) << run.output;
    }
}

}  // namespace

namespace {

// "@NAME" from the browser may be a member's own path: then that member is
// meant, not a list file of that name in the current directory.
TEST(LhaDeleteExact, AtNameOfAMemberIsThatMember) {
    struct Case {
        bool memberExists;
        std::vector<std::string> left;
    };
    const Case cases[] = {{true, {"other.txt"}}, {false, {"third.txt"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memberExists ? "member @keep.lst" : "no such member");
        TempDir dir;
        writeFile(dir / "keep.lst", "other.txt ");
        std::vector<LzhMember> members(2);
        members[0].name = c.memberExists ? "@keep.lst" : "third.txt";
        members[1].name = "other.txt";
        std::string arc = dir / "a.lzh";
        ASSERT_TRUE(writeBytes(arc, lzhArchive(members)));
        char before[4096];
        ASSERT_NE(getcwd(before, sizeof before), nullptr);
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        LhaRun run = runLha({"d", arc, "@keep.lst"});
        ASSERT_EQ(chdir(before), 0);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(layoutOf(arc).names, c.left) << run.output;
    }
}

}  // namespace
