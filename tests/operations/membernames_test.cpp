// Member names come from the archive: one that the archiver would read as a
// switch, a response file or a target directory reaches it through the list
// file instead, in every operation that names a single member.
#include "app/settings.h"
#include "catalogue/entries.h"
#include "operations/archiver.h"
#include "operations/operations.h"
#include "operations/opsfixture.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "support/headless.h"

namespace {

using Words = std::vector<std::string>;

struct NameCase {
    std::string name, dir;
    bool throughListFile;
    std::string listBytes;
};

const NameCase kNames[] = {
    {"READ.ME", "DOCS", false, ""},
    {"-m", "", true, "-m "},
    {"--help", "", true, "--help "},
    {"/m", "", true, "/m "},
    {"@x", "", true, "@x "},
    {"", "DOCS", true, "DOCS\\ "},
    {"A B.TXT", "", false, ""},
    {"-A B", "", true, "\"-A B\" "},
};

class MemberNameTest : public OperationsTest {
protected:
    // Checks the last run's file argument against the case.
    void expectFileArgument(const NameCase& c, const std::string& path) {
        ASSERT_FALSE(children.runs.empty()) << path;
        const ChildRun& run = children.runs.back();
        EXPECT_EQ(run.argv.back(), c.throughListFile ? "@" + listFile() : path) << path;
        EXPECT_EQ(run.listFileThere, c.throughListFile) << path;
        EXPECT_EQ(run.listFileBytes, c.listBytes) << path;
        EXPECT_FALSE(fileThere(listFile())) << path;
        EXPECT_EQ(currentDir(), home);
    }
};

TEST_F(MemberNameTest, WordsThatPassAsMemberPaths) {
    for (const NameCase& c : kNames) {
        const std::string path = c.dir.empty() ? c.name : c.dir + "\\" + c.name;
        EXPECT_EQ(passesAsWord(path), !c.throughListFile) << path;
    }
}

TEST_F(MemberNameTest, ExtractOfTheHighlightedMember) {
    for (const NameCase& c : kNames) {
        showEntries({member(c.name, c.dir), member("OTHER.TXT")});
        children.runs.clear();
        scriptKeys({Key::Enter, ' '});
        extractFiles('H');
        expectFileArgument(c, memberPath(catalogue.currentEntry));
    }
}

TEST_F(MemberNameTest, DeleteOfTheHighlightedMember) {
    for (const NameCase& c : kNames) {
        showEntries({member(c.name, c.dir), member("OTHER.TXT")});
        children.runs.clear();
        scriptKeys({Key::Enter, ' '});
        const std::string path = memberPath(catalogue.currentEntry);
        deleteFiles();  // the archive is not there to read again
        expectFileArgument(c, path);
    }
}

TEST_F(MemberNameTest, ViewOfTheHighlightedMember) {
    for (const NameCase& c : kNames) {
        if (c.name.empty() || c.name.find('/') != std::string::npos) continue;  // never viewed
        showEntries({member(c.name, c.dir)});
        children.runs.clear();
        viewOrRun(ViewRunMode::View);
        ASSERT_EQ(children.runs.size(), 1u) << c.name;  // nothing extracted, nothing shown
        expectFileArgument(c, memberPath(catalogue.currentEntry));
    }
}

TEST_F(MemberNameTest, PerMemberRunsOfAnArchiverNamedLharc) {
    for (const NameCase& c : kNames) {
        if (c.name.empty()) continue;
        showEntries({member(c.name, c.dir, true)});
        settings.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79", programs + "/LHARC.EXE"};
        children.runs.clear();
        scriptKeys({Key::Enter, ' '});
        extractFiles('M');
        ASSERT_EQ(children.runs.size(), 1u);
        const ChildRun& run = children.runs[0];
        EXPECT_EQ(run.argv.back(), c.throughListFile ? "@" + listFile() : c.name) << c.name;
        EXPECT_EQ(run.listFileBytes, c.throughListFile ? c.listBytes : "") << c.name;
        EXPECT_EQ(run.cwd, programs);
    }
}

}  // namespace
