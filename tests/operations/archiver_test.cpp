#include <sys/stat.h>

#include "catalogue/entries.h"
#include "catalogue/memberlist.h"
#include "catalogue/memberpath.h"
#include "dialogs/boxes.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/archiver.h"
#include "operations/memberargs.h"
#include "operations/opsfixture.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "support/headless.h"
#include "support/screendump.h"
#include "operations/runpaths.h"

namespace {

class ArchiverTest : public OperationsTest {};

struct ChoiceCase {
    const char* argument7;  // nullptr: not given
    const char* program;
    const char* dir;        // "@" stands for the start directory
    bool fromArgs;
};

TEST_F(ArchiverTest, ArgumentSevenChoosesProgramAndDirectory) {
    const ChoiceCase cases[] = {
        {nullptr, "LHA", "", false},
        {"", "LHA", "", false},
        {" /opt/arc/lha", "LHA", "", false},
        {"\x80/opt/arc/lha", "LHA", "", false},
        {"/opt/arc/lharc.exe", "lharc.exe", "/opt/arc", true},
        {"/LHA", "LHA", "/", true},
        {"mylha", "mylha", "", true},
        {"tools/lha", "lha", "@/tools", true},
    };
    showEntries({member("A.TXT")});
    for (const ChoiceCase& c : cases) {
        testRun.paths.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79"};
        if (c.argument7) testRun.paths.args.push_back(c.argument7);
        chooseArchiver(testRun, catalogue.nameEncoding());
        std::string dir = c.dir;
        if (dir[0] == '@') dir = start + dir.substr(1);
        EXPECT_EQ(testRun.archiver.archiverProgram, c.program) << (c.argument7 ? c.argument7 : "(none)");
        EXPECT_EQ(testRun.archiver.archiverDir, dir) << (c.argument7 ? c.argument7 : "(none)");
        EXPECT_EQ(archiverFromArgs(testRun.paths), c.fromArgs) << (c.argument7 ? c.argument7 : "(none)");
    }
}

TEST_F(ArchiverTest, ListFileHoldsMarkedPathsEachFollowedByABlank) {
    struct Case {
        std::vector<EntrySpec> entries;
        std::string bytes;
    };
    const Case cases[] = {
        {{member("READ.ME", "DOCS", true), member("B.TXT"), member("A.TXT", "", true)},
         "DOCS\\READ.ME A.TXT "},
        {{member("C", "X\\Y", true)}, "X\\Y\\C "},
        {{member("A.TXT"), member("B.TXT")}, ""},
    };
    for (const Case& c : cases) {
        showEntries(c.entries);
        // A longer file left from before is truncated, never appended to.
        writeFileBytes(listFile(), std::string(100, 'x'));
        changeDir("/");
        EXPECT_GE(writeListFile(testRun, catalogue), 0);
        EXPECT_EQ(testRun.archiver.listFilePath, listFile());
        EXPECT_EQ(readFileBytes(listFile()), c.bytes);
        EXPECT_EQ(currentDir(), home);
    }
    EXPECT_EQ(std::string("DOCS\\READ.ME A.TXT ").size(), 19u);
}

// A list of many members is written in pieces: whole and in order either
// way, past the size of a piece.
TEST_F(ArchiverTest, ListFileOfManyMembersIsWholeInEitherForm) {
    constexpr int kMembers = 90000;  // some 1.5 MB of list in either form
    std::vector<EntrySpec> specs;
    for (int i = 0; i < kMembers; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%06d.TXT", i);
        specs.push_back(member(name, i % 3 ? "DIR\\SUB" : "", i % 5 != 0));
    }
    showEntries(specs);
    for (bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "ours" : "other");
        if (ours) {
            writeFileBytes(programs + "/LHA", "#!/bin/sh\n");
            ::chmod((programs + "/LHA").c_str(), 0700);
        }
        chooseArchiver(testRun, catalogue.nameEncoding());
        ASSERT_EQ(archiverTakesMemberList(testRun), ours);
        std::string expected = ours ? std::string(kMemberListMagic) : std::string();
        for (int i = 0; i < kMembers; ++i) {
            if (i % 5 == 0) continue;
            const ArchiveEntry* entry = entryAt(i);
            const std::string path = joinMemberPath(entry->dirPath, entry->name);
            expected += ours ? memberListLine(entry->position, path) : path + " ";
        }
        ASSERT_GT(expected.size(), size_t(1) << 20);
        EXPECT_GE(writeListFile(testRun, catalogue), 0);
        EXPECT_TRUE(readFileBytes(listFile()) == expected);
    }
}

TEST_F(ArchiverTest, ListFileThatCannotBeCreatedGivesMinusOne) {
    showEntries({member("A.TXT", "", true)});
    testRun.paths.homeDir = home + "/missing";
    EXPECT_EQ(writeListFile(testRun, catalogue), -1);
}

TEST_F(ArchiverTest, ArchiverFoundBesideTheProgramThenInLibexecThenAlongPath) {
    showEntries({member("A.TXT")});
    const std::string libexec = programs + "/../libexec/lzhbrowse";
    chooseArchiver(testRun, catalogue.nameEncoding());
    // One in the current directory is never taken.
    writeFileBytes(home + "/LHA", "#!/bin/sh\n");
    ::chmod((home + "/LHA").c_str(), 0700);
    EXPECT_EQ(archiverLocation(testRun), "");
    runArchiver(testRun, {"LHA", "e", archive});
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(children.runs[0].program, "LHA");
    EXPECT_TRUE(children.runs[0].searchPath);

    // A file that cannot be run is passed over.
    writeFileBytes(programs + "/LHA", "not a program");
    ::chmod((programs + "/LHA").c_str(), 0600);
    EXPECT_EQ(archiverLocation(testRun), "");
    ::chmod((programs + "/LHA").c_str(), 0700);
    EXPECT_EQ(archiverLocation(testRun), programs + "/LHA");
    runArchiver(testRun, {"LHA", "e", archive});
    ASSERT_EQ(children.runs.size(), 2u);
    EXPECT_EQ(children.runs[1].program, programs + "/LHA");
    EXPECT_FALSE(children.runs[1].searchPath);
    EXPECT_EQ(children.runs[1].argv, (std::vector<std::string>{"LHA", "e", archive}));

    // An argument 7 with a directory runs that program by its path.
    testRun.paths.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79", "/opt/arc/LHARC.EXE"};
    chooseArchiver(testRun, catalogue.nameEncoding());
    EXPECT_EQ(archiverLocation(testRun), "/opt/arc/LHARC.EXE");
}

TEST_F(ArchiverTest, ArchiverInstalledInLibexecIsFoundSecond) {
    showEntries({member("A.TXT")});
    const std::string bin = programs + "/bin";
    const std::string libexec = programs + "/libexec/lzhbrowse";
    ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((programs + "/libexec").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(libexec.c_str(), 0700), 0);
    writeFileBytes(libexec + "/LHA", "#!/bin/sh\n");
    ::chmod((libexec + "/LHA").c_str(), 0700);
    testRun.paths.programDir = bin;
    chooseArchiver(testRun, catalogue.nameEncoding());
    EXPECT_EQ(archiverLocation(testRun), bin + "/../libexec/lzhbrowse/LHA");
}

TEST_F(ArchiverTest, VectorEndsAtItsFirstEmptyArgument) {
    showEntries({member("A.TXT")});
    chooseArchiver(testRun, catalogue.nameEncoding());
    runArchiver(testRun, {"LHA", "e", archive, "", "A.TXT"});
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(children.runs[0].argv, (std::vector<std::string>{"LHA", "e", archive}));
}

// What the screen showed each time the program waited for a key.
std::vector<std::string> shownScreens;
void capturePresent() {
    shownScreens.push_back(screenText(1, 3));
    clearDirty();
}

TEST_F(ArchiverTest, FrameClearsRunsPausesAndRestores) {
    showEntries({member("READ.ME", "DOCS"), member("A.TXT")});
    const std::vector<Cell> before = screenCells();
    shownScreens.clear();
    terminal.present = capturePresent;
    testRun.paths.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79", programs + "/LHA"};
    chooseArchiver(testRun, catalogue.nameEncoding());
    writeFileBytes(listFile(), "left over ");
    uint8_t attrDuringRun = 0;
    std::string plainAtRun;
    children.act = [&](const ChildRun&) {
        attrDuringRun = cellAt(40, 12).attr;
        plainAtRun = headless.plainText;
        // Whatever directory the child makes current is not kept.
        changeDir("/");
    };
    scriptKey('x');
    runFrame(testRun, [] { runArchiver(testRun, {"LHA", "e", "X.LZH"}); });
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(children.runs[0].cwd, programs);
    EXPECT_EQ(children.runs[0].program, programs + "/LHA");
    EXPECT_EQ(attrDuringRun, 0x07);
    ASSERT_FALSE(shownScreens.empty());
    EXPECT_EQ(shownScreens.back(), "\nPress any key to continue.\n");
    EXPECT_EQ(screenCells(), before);
    EXPECT_EQ(currentDir(), home);
    EXPECT_FALSE(fileThere(listFile()));
    EXPECT_TRUE(headless.script.empty());
    // One hand-over from the run to the key of the pause, whose prompt is
    // written on the plain terminal below what the archiver printed; after
    // the key the line is ended, so that the next run's output starts on a
    // line of its own instead of over the prompt.
    EXPECT_EQ(headless.suspends, 1);
    EXPECT_EQ(headless.resumes, 1);
    EXPECT_EQ(headless.plainText, std::string(kPlainClear) + "\nPress any key to continue.\r\n");
    // The run's output stands on a cleared screen of its own, and so does
    // the next run's: a good extraction does not look like the one before.
    EXPECT_EQ(plainAtRun, kPlainClear);
    scriptKey('x');
    runFrame(testRun, [] { runArchiver(testRun, {"LHA", "e", "X.LZH"}); });
    EXPECT_EQ(plainAtRun, std::string(kPlainClear) + "\nPress any key to continue.\r\n" + kPlainClear);
}

// A dialog's button answers at the press, so the button is let go while the
// child has the terminal with mouse reporting off: its release is never
// reported. The next click, made without moving the pointer first, counts.
TEST_F(ArchiverTest, ClickAfterAChildRunCountsThoughItsReleaseWasNeverReported) {
    showEntries({member("A.TXT"), member("B.TXT"), member("C.TXT")});
    headless.hasMouse = true;
    ASSERT_EQ(initMouse(), 1);
    scriptMouse(MouseAction::Press, 1, 10, 4, 1);
    scriptKey(' ');                                       // the key of the pause
    ASSERT_EQ(pollMouse(MouseScreen::DeleteConfirm), 0);  // the press taken, still down
    runFrame(testRun, [] {});
    scriptClick(10, 4);  // the row of entry 2
    scriptKey('k');
    EXPECT_EQ(pollMouse(MouseScreen::List, &shownView()), 0);
    EXPECT_EQ(shownView().currentRow(), 2);
    EXPECT_EQ(readKey(), 'k');
}

}  // namespace
