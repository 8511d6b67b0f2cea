// Member names come from the archive. Whatever bytes a name holds, an
// operation names that member to the archiver and no other: our LHA gets it
// by header offset and exact path in a member list; another archiver gets a
// path only when it takes it unchanged and it names no other member, and is
// refused otherwise, with a message, before anything runs.
#include <sys/stat.h>

#include "catalogue/entries.h"
#include "catalogue/memberlist.h"
#include "catalogue/memberpath.h"
#include "listscreen/listscreen.h"
#include "operations/archiver.h"
#include "operations/memberargs.h"
#include "operations/operations.h"
#include "operations/opsfixture.h"
#include "operations/viewrun.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "support/headless.h"
#include "operations/runpaths.h"

namespace {

using Words = std::vector<std::string>;

struct NameCase {
    std::string name, dir;
    bool passesToOthers;  // another archiver may be given it as a word
};

// Beside every case the list holds "KEEP1.TXT" and "docs\keep2.txt".
const NameCase kNames[] = {
    {"READ.ME", "DOCS", true},
    {"-m", "", false},
    {"--help", "", false},
    {"/m", "", false},
    {"@x", "", false},
    {"", "DOCS", false},  // a directory entry: "DOCS\"
    {"A B.TXT", "", false},
    {"-\r*.*", "", false},
    {"X\" \"KEEP1.TXT", "", false},
    {"EVIL\n*.*", "", false},
    {"TAB\tX", "", false},
    {"*.*", "", false},
    {"A?C", "", false},
    {"..", "", false},
    {"X", "..", false},
    {"X", "A\\.", false},
    {"\x81\x40.TXT", "", false},  // not ASCII: another archiver's code page may differ
    {"keep1.txt", "", false},   // KEEP1.TXT differs only in case
    {"KEEP2.TXT", "", false},   // a bare name that docs\keep2.txt also has
    {"KEEP2.TXT", "OTHER", true},
};

class MemberNameTest : public OperationsTest {
protected:
    void showCase(const NameCase& c, bool marked) {
        showEntries({member("KEEP1.TXT", "", false), member(c.name, c.dir, marked), member("keep2.txt", "docs")});
        shownView().place(shownView().top(), 1);
        children.runs.clear();
        headless.recordScreens = true;
        headless.screensAtWaits.clear();
    }
    void useOurArchiver() {
        writeFileBytes(programs + "/LHA", "#!/bin/sh\n");
        ::chmod((programs + "/LHA").c_str(), 0700);
    }
    bool refusalShown() const {
        for (const std::string& screen : headless.screensAtWaits)
            if (screen.find("cannot be named exactly to LHA") != std::string::npos) return true;
        return false;
    }
    // The run named the case's member alone, in the archiver's form.
    void expectNamed(const NameCase& c, bool ours, bool marked, const std::string& label) {
        const std::string path = c.dir.empty() ? c.name : c.dir + "\\" + c.name;
        const bool runs = ours || c.passesToOthers;
        EXPECT_EQ(refusalShown(), !runs) << label;
        if (!runs) {
            EXPECT_TRUE(children.runs.empty()) << label;
            return;
        }
        ASSERT_FALSE(children.runs.empty()) << label;
        const ChildRun& run = children.runs.back();
        const Words& argv = run.argv;
        if (ours) {
            EXPECT_EQ(argv.back(), std::string("@") + listFile()) << label;
            EXPECT_EQ(run.listFileBytes, std::string(kMemberListMagic) + memberListLine(100, joinMemberPath(c.dir, c.name)))
                << label;
            EXPECT_NE(std::find(argv.begin(), argv.end(), "--"), argv.end()) << label;
        } else if (marked) {
            EXPECT_EQ(argv.back(), std::string("@") + listFile()) << label;
            EXPECT_EQ(run.listFileBytes, path + " ") << label;
        } else {
            EXPECT_EQ(argv.back(), path) << label;
            EXPECT_EQ(std::find(argv.begin(), argv.end(), "--"), argv.end()) << label;
        }
        EXPECT_FALSE(fileThere(listFile())) << label;
        EXPECT_EQ(currentDir(), home);
    }
};

TEST_F(MemberNameTest, ExtractAndDeleteNameTheMemberAlone) {
    for (bool ours : {false, true}) {
        for (const NameCase& c : kNames) {
            for (bool marked : {false, true}) {
                for (bool deleting : {false, true}) {
                    const std::string label = std::string(ours ? "ours " : "other ") + (marked ? "marked " : "") +
                                              (deleting ? "d " : "e ") + c.dir + "|" + c.name;
                    showCase(c, marked);
                    if (ours) useOurArchiver();
                    scriptKeys({Key::Enter, ' '});
                    if (deleting) deleteFiles(shownArchive);  // the archive is not there to read again
                    else extractFiles(shownArchive, marked ? 'M' : 'H');
                    expectNamed(c, ours, marked, label);
                }
            }
        }
    }
}

TEST_F(MemberNameTest, ViewNamesTheMemberAlone) {
    for (bool ours : {false, true}) {
        for (const NameCase& c : kNames) {
            if (!isBareName(c.name.c_str())) continue;  // never viewed
            showCase(c, false);
            if (ours) useOurArchiver();
            scriptKey(' ');
            viewOrRun(shownArchive, ViewRunMode::View);
            expectNamed(c, ours, false, (ours ? "ours " : "other ") + c.dir + "|" + c.name);
        }
    }
}

TEST_F(MemberNameTest, AllMembersIsNoFileForOurArchiver) {
    showEntries({member("*.*"), member("B.TXT")});
    scriptKeys({Key::Enter, ' '});
    extractFiles(shownArchive, 'A');
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(children.runs[0].argv.back(), "*.*");
    useOurArchiver();
    children.runs.clear();
    scriptKeys({Key::Enter, ' '});
    extractFiles(shownArchive, 'A');
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(children.runs[0].argv.back(), arcDir + "/");  // target last: no file means every member
}

TEST_F(MemberNameTest, PerMemberRunsOfAnArchiverNamedLharc) {
    for (const NameCase& c : kNames) {
        if (c.name.empty()) continue;
        showCase(c, true);
        testRun.paths.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79", programs + "/LHARC.EXE"};
        scriptKeys({Key::Enter, ' '});
        extractFiles(shownArchive, 'M');
        // A bare name stands for the member in any directory.
        const bool passes = passesExactly(c.name) && c.name != "KEEP2.TXT" && c.name != "keep1.txt";
        EXPECT_EQ(refusalShown(), !passes) << c.name;
        if (!passes) {
            EXPECT_TRUE(children.runs.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(children.runs.size(), 1u);
        EXPECT_EQ(children.runs[0].argv.back(), c.name) << c.name;
        EXPECT_EQ(children.runs[0].cwd, programs);
    }
}

TEST(PassesExactly, WordsAnotherArchiverTakesUnchanged) {
    for (const char* path : {"READ.ME", "DOCS\\READ.ME", "A-B.TXT", "X@Y", "$QZ.$$$"}) EXPECT_TRUE(passesExactly(path));
    for (const char* path : {"", "-m", "@x", "/m", "DOCS\\", "A B", "A\"B", "*.*", "A?", "..", "A\\..\\B", "A\\\\B",
                             "A/B", "\xFF"})
        EXPECT_FALSE(passesExactly(path)) << path;
}

}  // namespace
