// e and x on real archives: where members land, what is refused, what is
// never left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "lhastate.h"
#include "workfile.h"
#include "lhatestkit.h"

namespace {

using Paths = std::vector<std::string>;

class LhaExtract : public ::testing::Test {
protected:
    void SetUp() override {
        corpus = corpusDir();
        if (corpus.empty()) GTEST_SKIP() << "LZH_SHARED corpus absent";
    }
    std::string archive(const std::string& name) const { return corpus + "/" + name; }
    std::string corpus;
    TempDir dir;
};

TEST_F(LhaExtract, EPutsMembersUnderTheirBareNames) {
    LhaRun run = runLha({"e", archive("lha213/subdir.lzh"), dir.path + "/", "SUBDIR\\SUBDIR2\\HELLO.TXT"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(entriesBelow(dir.path), Paths{"HELLO.TXT"});
    EXPECT_NE(run.output.find("Melting  SUBDIR\\SUBDIR2\\HELLO.TXT"), std::string::npos) << run.output;
}

TEST_F(LhaExtract, XKeepsDirectoriesAndCreatesTheTarget) {
    std::string target = dir.path + "/new/deeper/";
    LhaRun run = runLha({"x", archive("lha213/subdir.lzh"), target});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(filesBelow(target), Paths{"SUBDIR/SUBDIR2/HELLO.TXT"});
}

TEST_F(LhaExtract, NoTargetMeansTheCurrentDirectory) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    LhaRun run = runLha({"e", archive("lha213/lh5.lzh")});
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(filesBelow(dir.path), Paths{"GPL-2"});
}

struct SelectCase {
    const char* name;
    std::vector<std::string> files;  // FILE arguments; "@" prefixed entries name list contents
    Paths landed;
    int status;
};

// multiple.lzh holds file1.txt file2-1.txt file2-2.txt file3.txt file4.txt.
const SelectCase kSelectCases[] = {
    {"AllWithStarDotStar", {"*.*"}, {"file1.txt", "file2-1.txt", "file2-2.txt", "file3.txt", "file4.txt"}, 0},
    {"Wildcard", {"file2-*"}, {"file2-1.txt", "file2-2.txt"}, 0},
    {"QuestionMark", {"FILE?.TXT"}, {"file1.txt", "file3.txt", "file4.txt"}, 0},
    {"CaseBlindName", {"FILE4.TXT"}, {"file4.txt"}, 0},
    {"ListFileAsTheBrowserWritesIt", {"@file1.txt file3.txt "}, {"file1.txt", "file3.txt"}, 0},
    {"ListFileAndName", {"@file1.txt ", "file4.txt"}, {"file1.txt", "file4.txt"}, 0},
    {"OneUnmatchedStillDone", {"file1.txt", "nothere.txt"}, {"file1.txt"}, 0},
    {"NothingMatched", {"nothere.txt"}, {}, 2},
    {"EmptyListFile", {"@"}, {}, 2},
};

TEST_F(LhaExtract, SelectsMembersByNameWildcardAndListFile) {
    for (const SelectCase& c : kSelectCases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        std::vector<std::string> args = {"e", archive("regression/multiple.lzh"), out.path + "/"};
        for (const std::string& f : c.files) {
            if (f[0] != '@') {
                args.push_back(f);
                continue;
            }
            writeFile(out.path + ".list", f.substr(1));
            args.push_back("@" + out.path + ".list");
        }
        LhaRun run = runLha(args);
        unlink((out.path + ".list").c_str());
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(filesBelow(out.path), c.landed) << run.output;
    }
}

TEST_F(LhaExtract, MissingListFileIsAUsageError) {
    LhaRun run = runLha({"e", archive("regression/multiple.lzh"), dir.path + "/", "@" + dir.path + "/none"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_TRUE(entriesBelow(dir.path).empty());
}

TEST_F(LhaExtract, QuotedListEntryWithABlank) {
    // A member named "a b.txt" of our own making: jlha stores names as given.
    if (!haveProgram("jlha")) GTEST_SKIP() << "jlha absent";
    TempDir src;
    writeFile(src / "a b.txt", "blank in the name\n");
    writeFile(src / "c.txt", "plain\n");
    ASSERT_EQ(runProgram({"sh", "-c", "cd '" + src.path + "' && jlha a arc.lzh 'a b.txt' c.txt"}).status, 0);
    writeFile(src / "list", "\"a b.txt\" ");
    LhaRun run = runLha({"e", src / "arc.lzh", dir.path + "/", "@" + src.path + "/list"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(filesBelow(dir.path), Paths{"a b.txt"});
    EXPECT_EQ(readFile(dir / "a b.txt"), "blank in the name\n");
}

struct HostileCase {
    const char* archive;
    Paths landed;  // below the target; nothing may appear elsewhere
    int status;
};

const HostileCase kHostileCases[] = {
    {"regression/abspath.lzh", {"tmp", "tmp/absolute_path.txt"}, 0},
    {"regression/dotdot.lzh", {}, 1},
    {"regression/symlink1.lzh", {"foo.txt"}, 1},
    {"regression/symlink2.lzh", {"etc", "etc/passwd"}, 1},
    {"regression/symlink3.lzh", {"etc", "etc/passwd"}, 1},
};

TEST_F(LhaExtract, HostileArchivesStayInsideTheTarget) {
    for (const HostileCase& c : kHostileCases) {
        SCOPED_TRACE(c.archive);
        TempDir outer;  // the target is one level down, so that ".." would land in outer
        std::string target = outer / "target";
        LhaRun run = runLha({"x", archive(c.archive), target + "/"});
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(entriesBelow(target), c.landed) << run.output;
        EXPECT_EQ(entriesBelow(outer.path).size(), c.landed.size() + 1) << run.output;
        for (const std::string& entry : entriesBelow(target)) {
            struct stat info;
            ASSERT_EQ(lstat((target + "/" + entry).c_str(), &info), 0);
            EXPECT_FALSE(S_ISLNK(info.st_mode)) << entry;
        }
    }
}

TEST_F(LhaExtract, LinkAlreadyInTheTargetIsNotFollowed) {
    TempDir outside;
    std::string target = dir / "target";
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    ASSERT_EQ(symlink(outside.path.c_str(), (target + "/SUBDIR").c_str()), 0);
    LhaRun run = runLha({"x", archive("lha213/subdir.lzh"), target + "/"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(entriesBelow(outside.path).empty());
    EXPECT_NE(run.output.find("symbolic link"), std::string::npos) << run.output;
}

TEST_F(LhaExtract, ReplacedLinkIsNotWrittenThrough) {
    TempDir outside;
    writeFile(outside / "victim", "precious");
    std::string target = dir / "target";
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    ASSERT_EQ(symlink((outside / "victim").c_str(), (target + "/GPL-2").c_str()), 0);
    LhaRun run = runLha({"e", "/m", archive("lha213/lh5.lzh"), target + "/"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readFile(outside / "victim"), "precious");
    struct stat info;
    ASSERT_EQ(lstat((target + "/GPL-2").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_size, 18092);
}

TEST_F(LhaExtract, CorruptedDataLeavesNoFileAndFails) {
    // One stored and one compressed member, a byte of the data flipped.
    const char* archives[] = {"lha213/lh0.lzh", "lha213/lh5.lzh"};
    for (const char* name : archives) {
        SCOPED_TRACE(name);
        TempDir work;
        std::string bytes = readFile(archive(name));
        ASSERT_GT(bytes.size(), 2000u);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
        writeFile(work / "bad.lzh", bytes);
        LhaRun run = runLha({"x", work / "bad.lzh", work / "out/"});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(entriesBelow(work / "out").empty()) << run.output;
        EXPECT_NE(run.output.find("nothing written"), std::string::npos) << run.output;
    }
}

ssize_t diskFull(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(LhaExtract, WriteFailureLeavesNoFile) {
    LhaRun run = runLha({"x", archive("lha213/lh5.lzh"), dir.path + "/"}, [] { lha.hooks.writeBytes = diskFull; });
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(entriesBelow(dir.path).empty());
    EXPECT_NE(run.output.find("No space left"), std::string::npos) << run.output;
}


ssize_t diskFullNamed(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(LhaExtract, NamedWorkFileWhereUnnamedOnesAreMissing) {
    struct Case {
        const char* what;
        void (*inject)();
        bool existing;
        int status;
        bool landed;
    };
    const Case cases[] = {
        {"new file", [] { lha.hooks.openAt = noUnnamedFiles; }, false, 0, true},
        {"replacing with /m", [] { lha.hooks.openAt = noUnnamedFiles; }, true, 0, true},
        {"disk full",
         [] {
             lha.hooks.openAt = noUnnamedFiles;
             lha.hooks.writeBytes = diskFullNamed;
         },
         false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir out;
        if (c.existing) writeFile(out / "GPL-2", "mine");
        LhaRun run = runLha({"e", "/m", archive("lha213/lh5.lzh"), out.path + "/"}, c.inject);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(readFile(out / "GPL-2").size() == 18092, c.landed) << run.output;
        EXPECT_EQ(filesBelow(out.path), c.existing || c.landed ? Paths{"GPL-2"} : Paths{}) << "no work file left";
    }
}

ssize_t interruptedWrite(int, const void*, size_t) {
    raise(SIGTERM);
    errno = EINTR;
    return -1;
}

// Killed in the middle of a member: the work file goes with the program.
TEST_F(LhaExtract, InterruptedRunLeavesNoWorkFile) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must write where the parent looks
    const std::pair<const char*, bool> modes[] = {{"unnamed work file", false}, {"named work file", true}};
    for (const auto& [what, named] : modes) {
        SCOPED_TRACE(what);
        TempDir out;
        static bool forceNamed;
        forceNamed = named;
        EXPECT_EXIT(
            {
                installWorkFileCleanup();
                runLha({"e", archive("lha213/lh5.lzh"), out.path + "/"}, [] {
                    if (forceNamed) lha.hooks.openAt = noUnnamedFiles;
                    lha.hooks.writeBytes = interruptedWrite;
                });
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGTERM), "");
        EXPECT_TRUE(entriesBelow(out.path).empty());
    }
}

OverwriteAnswer answerYes(const OverwriteQuestion&) { return OverwriteAnswer::Yes; }

struct OverwriteCase {
    const char* name;
    std::vector<std::string> switches;
    OverwriteAnswer (*answer)(const OverwriteQuestion&);  // null: the harness's No
    bool replaced;
    int status;
};

const OverwriteCase kOverwriteCases[] = {
    {"KeptWithoutAnswer", {}, nullptr, false, 1},
    {"ReplacedOnYes", {}, answerYes, true, 0},
    {"SlashM", {"/m"}, nullptr, true, 0},
    {"DashM", {"-m"}, nullptr, true, 0},
};

TEST_F(LhaExtract, ExistingFileIsReplacedOnlyWhenAllowed) {
    static OverwriteAnswer (*answer)(const OverwriteQuestion&) = nullptr;
    for (const OverwriteCase& c : kOverwriteCases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        writeFile(out / "GPL-2", "mine");
        answer = c.answer;
        std::vector<std::string> args = {"e"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        args.push_back(archive("lha213/lh5.lzh"));
        args.push_back(out.path + "/");
        LhaRun run = runLha(args, [] {
            if (answer) lha.hooks.askOverwrite = answer;
        });
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(readFile(out / "GPL-2").size() == 18092, c.replaced) << run.output;
        EXPECT_EQ(filesBelow(out.path), Paths{"GPL-2"}) << "no work file left behind";
    }
}

int questionsAsked = 0;
OverwriteAnswer answerAll(const OverwriteQuestion&) {
    ++questionsAsked;
    return OverwriteAnswer::All;
}

TEST_F(LhaExtract, AllAnswersEveryLaterQuestion) {
    for (const char* name : {"file1.txt", "file3.txt", "file4.txt"}) writeFile(dir / name, "mine");
    questionsAsked = 0;
    LhaRun run = runLha({"e", archive("regression/multiple.lzh"), dir.path + "/"},
                        [] { lha.hooks.askOverwrite = answerAll; });
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(questionsAsked, 1);
    EXPECT_EQ(readFile(dir / "file4.txt").substr(0, 4) == "mine", false);
    EXPECT_EQ(filesBelow(dir.path).size(), 5u);
}

TEST_F(LhaExtract, AsksOnTheTerminal) {
    // One key answers; an Enter after it is not needed and changes nothing.
    const std::pair<const char*, bool> answers[] = {{"y\n", true}, {"n\n", false}, {"\n", false}, {"a\n", true},
                                                    {"Y", true},    {"N", false},    {"A", true}};
    for (const auto& [answer, replaced] : answers) {
        SCOPED_TRACE(answer);
        TempDir out;
        writeFile(out / "GPL-2", "mine");
        LhaRun run = runLhaOnTerminal({"e", archive("lha213/lh5.lzh"), out.path + "/"}, answer);
        EXPECT_NE(run.output.find("Overwrite " + out.path + "/GPL-2? [Y/N/A]"), std::string::npos) << run.output;
        EXPECT_EQ(run.status, replaced ? 0 : 1) << run.output;
        EXPECT_EQ(readFile(out / "GPL-2").size() == 18092, replaced);
    }
}

TEST_F(LhaExtract, HostileNameIsShownWithoutControlBytes) {
    LhaRun run = runLha({"x", archive("regression/badterm.lzh"), dir.path + "/"});
    for (char c : run.output) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    LhaRun list = runLha({"l", archive("regression/badterm.lzh")});
    EXPECT_EQ(list.output.find('\x1b'), std::string::npos);
    EXPECT_NE(list.output.find("?]2;malicious"), std::string::npos) << list.output;
}

TEST_F(LhaExtract, ArchivesLiblhasaAloneCannotWalk) {
    // A self-extractor with a long stub, and members after an empty stored directory.
    LhaRun sfx = runLha({"e", archive("explzh_723/declha_sfx_ansi.exe"), dir / "sfx/"});
    EXPECT_EQ(sfx.status, 0) << sfx.output;
    EXPECT_EQ(readFile(dir / "sfx/gpl-2").size(), 18092u);
    LhaRun dirs = runLha({"x", archive("lha_amiga_122/lh0_dirs_bug.lzh"), dir / "dirs/"});
    EXPECT_EQ(dirs.status, 0) << dirs.output;
    EXPECT_EQ(filesBelow(dir / "dirs").size(), 4u) << dirs.output;
}

}  // namespace
