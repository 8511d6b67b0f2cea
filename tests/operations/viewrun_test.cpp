#include <sys/stat.h>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "operations/archiver.h"
#include "operations/openarchive.h"
#include "operations/operations.h"
#include "operations/opsfixture.h"
#include "operations/viewrun.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "support/headless.h"
#include "operations/runpaths.h"

namespace {

using Words = std::vector<std::string>;

class ViewRunTest : public OperationsTest {
protected:
    void SetUp() override {
        OperationsTest::SetUp();
        showEntries({member("READ.ME", "DOCS"), member("GAME.EXE", "BIN"), member("game.exe"),
                     member("A.B.EXE"), member("../EVIL.TXT")});
        // The archiver double extracts the member named last into the
        // directory argument; the viewer double notes what it found.
        children.act = [this](const ChildRun& run) {
            if (run.shell) {
                seenByChild.push_back(readFileBytes(home + "/" + highlightedName()));
                return;
            }
            if (run.argv.size() > 1 && run.argv[1] == "e") {
                if (extracts) writeFileBytes(home + "/" + highlightedName(), "member bytes");
                changeDir("/");
            } else {
                seenByChild.push_back(readFileBytes(run.cwd + "/" + run.argv.at(2)));  // after "--"
                seenAside = fileThere(ownFile(kSetAsideName)) ? readFileBytes(ownFile(kSetAsideName)) : "-";
            }
        };
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
        OperationsTest::TearDown();
    }
    // A program named dosbox along PATH, and a display driver that needs no
    // display, as the tests of the real DOSBox use.
    void useFakeDosbox() {
        writeFileBytes(programs + "/dosbox", "#!/bin/sh\n");
        ::chmod((programs + "/dosbox").c_str(), 0700);
        ::setenv("PATH", (programs + ":" + savedPath).c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    std::string highlightedName() const { return currentEntry(shownArchive)->name; }
    void highlight(int32_t index) {
        shownView().place(shownView().top(), index);
    }
    bool extracts = true;
    std::vector<std::string> seenByChild;
    std::string seenAside;
};

TEST_F(ViewRunTest, ViewExtractsIntoTheWorkDirectoryShowsAndDeletes) {
    const std::vector<Cell> before = screenCells();
    viewOrRun(shownArchive, ViewRunMode::View);
    ASSERT_EQ(children.runs.size(), 2u);
    const ChildRun& extraction = children.runs[0];
    EXPECT_EQ(extraction.argv, (Words{"LHA", "e", archive, home + "/", "DOCS\\READ.ME"}));
    EXPECT_EQ(extraction.program, "LHA");
    EXPECT_TRUE(extraction.searchPath);
    EXPECT_FALSE(extraction.shell);
    const ChildRun& viewer = children.runs[1];
    EXPECT_EQ(viewer.program, programs + "/kopran");
    EXPECT_FALSE(viewer.searchPath);
    EXPECT_EQ(viewer.argv, (Words{programs + "/kopran", "--", "READ.ME"}));
    EXPECT_EQ(viewer.cwd, home);
    EXPECT_EQ(seenByChild, (Words{"member bytes"}));
    EXPECT_FALSE(fileThere(home + "/READ.ME"));
    EXPECT_EQ(currentDir(), home);
    EXPECT_EQ(screenCells(), before);
    EXPECT_EQ(console.cursorShape, CursorShape::Hidden);
    EXPECT_TRUE(headless.script.empty());
}

TEST_F(ViewRunTest, ViewerGetsArgumentsTwoToSixAsFarAsGiven) {
    struct Case {
        Words args;  // after the program and the archive
        Words passed;
    };
    const Case cases[] = {
        {{}, {}},
        {{"112", "31", "25", "113", "79"}, {"112", "31", "25", "113", "79"}},
        {{"112", "31", "25", "113", "79", "/x/LHA"}, {"112", "31", "25", "113", "79"}},
        {{"112", "31"}, {"112", "31"}},
        {{"112", "", "25", "113", "79"}, {"112"}},
    };
    for (const Case& c : cases) {
        children.runs.clear();
        testRun.paths.args = {"lzhbrowse", "X.LZH"};
        testRun.paths.args.insert(testRun.paths.args.end(), c.args.begin(), c.args.end());
        viewOrRun(shownArchive, ViewRunMode::View);
        ASSERT_EQ(children.runs.size(), 2u);
        Words expected{programs + "/kopran", "--", "READ.ME"};
        expected.insert(expected.end(), c.passed.begin(), c.passed.end());
        EXPECT_EQ(children.runs[1].argv, expected);
    }
}

TEST_F(ViewRunTest, SameNamedFileIsSetAsideAndReturned) {
    writeFileBytes(home + "/READ.ME", "the user's file");
    writeFileBytes(ownFile(kSetAsideName), "an old set-aside");
    viewOrRun(shownArchive, ViewRunMode::View);
    ASSERT_EQ(children.runs.size(), 2u);
    EXPECT_EQ(seenByChild, (Words{"member bytes"}));
    EXPECT_EQ(seenAside, "the user's file");
    EXPECT_EQ(readFileBytes(home + "/READ.ME"), "the user's file");
    EXPECT_FALSE(fileThere(ownFile(kSetAsideName)));
}

TEST_F(ViewRunTest, NothingExtractedMeansNothingShownAndTheFileReturns) {
    extracts = false;
    writeFileBytes(home + "/READ.ME", "the user's file");
    viewOrRun(shownArchive, ViewRunMode::View);
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_EQ(readFileBytes(home + "/READ.ME"), "the user's file");
    EXPECT_FALSE(fileThere(ownFile(kSetAsideName)));
    EXPECT_EQ(currentDir(), home);
}

TEST_F(ViewRunTest, ArchiverFromArgumentSevenRunsInItsDirectory) {
    testRun.paths.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79", programs + "/LHA.EXE"};
    viewOrRun(shownArchive, ViewRunMode::View);
    ASSERT_EQ(children.runs.size(), 2u);
    EXPECT_EQ(children.runs[0].program, programs + "/LHA.EXE");
    EXPECT_EQ(children.runs[0].argv[0], "LHA.EXE");
    EXPECT_EQ(children.runs[0].cwd, programs);
    EXPECT_EQ(children.runs[1].cwd, home);
}

TEST_F(ViewRunTest, RunStartsOnlyProgramsAndBatchFiles) {
    struct Case {
        const char* name;
        bool runs;
    };
    const Case cases[] = {{"GAME.EXE", true},  {"SETUP.BAT", true},   {"EDIT.COM", true},  {"game.exe", false},
                          {"GAME.Exe", false}, {"README.TXT", false}, {"NODOT", false},    {"A.B.EXE", false},
                          {"GAME.EXE.", false}, {"X.EXEC", false}};
    for (const Case& c : cases) EXPECT_EQ(isRunnable(c.name), c.runs) << c.name;
}

TEST_F(ViewRunTest, RunStartsTheMemberInDosbox) {
    useFakeDosbox();
    const char* userTmp = std::getenv("TMPDIR");
    const std::string tmpBefore = userTmp ? userTmp : "(unset)";
    highlight(1);
    viewOrRun(shownArchive, ViewRunMode::Run);
    ASSERT_EQ(children.runs.size(), 2u);
    EXPECT_EQ(children.runs[0].argv, (Words{"LHA", "e", archive, home + "/", "BIN\\GAME.EXE"}));
    const ChildRun& dosbox = children.runs[1];
    EXPECT_EQ(dosbox.program, "dosbox");
    EXPECT_TRUE(dosbox.searchPath);
    EXPECT_EQ(dosbox.argv, (Words{"dosbox", "-c", "mount c .", "-c", "c:", "-c", "call C:\\GAME.EXE", "-c", "exit"}));
    EXPECT_EQ(dosbox.cwd, home);
    // What DOSBox leaves in its TMPDIR is the work directory's, and goes.
    EXPECT_TRUE(dosbox.captured);
    EXPECT_EQ(dosbox.tmpdir, ownFile(kDosTempName));
    EXPECT_TRUE(dosbox.tmpdirThere);
    EXPECT_FALSE(fileThere(dosbox.tmpdir));
    userTmp = std::getenv("TMPDIR");
    EXPECT_EQ(userTmp ? userTmp : "(unset)", tmpBefore);
    EXPECT_FALSE(fileThere(home + "/GAME.EXE"));
    EXPECT_EQ(console.cursorShape, CursorShape::Hidden);
    EXPECT_EQ(currentDir(), home);

    for (int32_t refused : {0, 2, 3}) {
        children.runs.clear();
        highlight(refused);
        viewOrRun(shownArchive, ViewRunMode::Run);
        EXPECT_TRUE(children.runs.empty()) << refused;
    }
    // DOSBox has a window of its own: the terminal is never handed over.
    EXPECT_EQ(headless.suspends, 0);
}

// What DOSBox prints is caught; a message box shows why it failed, and
// nothing when it ran.
TEST_F(ViewRunTest, AFailedDosboxSaysWhyOnTheListScreen) {
    struct Case {
        const char* output;
        int status;
        const char* message;  // "" when no box is shown
    } cases[] = {
        {"ALSA lib pcm.c:2666: Unknown PCM default\nDOSBox version 0.74-3\n---\n", 0, ""},
        {"DOSBox version 0.74-3\n---\nExit to error: Can't init SDL No available video device\r\n", 0,
         "Could not run GAME.EXE: Can't init SDL No available video device"},
        {"DOSBox version 0.74-3\n", 134, "Could not run GAME.EXE: DOSBox ended with status 134"},
        {"", -1, "Could not run GAME.EXE: DOSBox could not be started"},
    };
    useFakeDosbox();
    highlight(1);
    for (const Case& c : cases) {
        children.runs.clear();
        children.output = c.output;
        headless.recordScreens = true;
        headless.screensAtWaits.clear();
        const std::vector<Cell> before = screenCells();
        const bool boxed = *c.message != 0;
        if (boxed) scriptKey(' ');
        // The extraction succeeds; DOSBox ends with the case's status.
        children.act = [this, &c](const ChildRun& run) {
            if (run.argv.size() > 1 && run.argv[1] == "e") writeFileBytes(home + "/" + highlightedName(), "MZ");
            children.status = run.argv[0] == "dosbox" ? c.status : 0;
        };
        children.status = 0;
        viewOrRun(shownArchive, ViewRunMode::Run);
        ASSERT_EQ(children.runs.size(), 2u) << c.output;
        EXPECT_TRUE(children.runs[1].captured);
        EXPECT_EQ(headless.suspends, 0);
        ASSERT_EQ(headless.screensAtWaits.size(), boxed ? 1u : 0u) << c.output;
        if (boxed) {
            EXPECT_NE(headless.screensAtWaits[0].find(c.message), std::string::npos) << headless.screensAtWaits[0];
        }
        EXPECT_EQ(screenCells(), before);
        EXPECT_TRUE(headless.script.empty());
    }
}

// The hidden extraction's output is caught, never shown on the terminal;
// when it gives no file, its first error line and the member's name are.
TEST_F(ViewRunTest, AFailedExtractionSaysWhyOnTheListScreen) {
    struct Case {
        const char* output;
        int status;
        const char* message;
    } cases[] = {
        {"Failed   DOCS\\READ.ME: data damaged or cut off, nothing written\n", 1,
         "Could not view READ.ME: data damaged or cut off, nothing written"},
        {"Melting  DOCS\\READ.ME\nLHA: X.LZH: damaged header at offset 1000, after 2 members\n", 1,
         "Could not view READ.ME: damaged header at offset 1000, after 2 members"},
        // LHA's summary line counts; it is no reason.
        {"Melting  DOCS\\READ.ME\nLHA: 1 file written to /w/\nLHA: X.LZH: damaged header at offset 1000, after 2 members\n",
         1, "Could not view READ.ME: damaged header at offset 1000, after 2 members"},
        {"Melting  DOCS\\READ.ME\nLHA: 1 file written to /w/\n", 0, "Could not view READ.ME: LHA did not extract it"},
        {"", 2, "Could not view READ.ME: LHA ended with status 2"},
        {"", -1, "Could not view READ.ME: LHA could not be started"},
    };
    extracts = false;
    for (const Case& c : cases) {
        children.runs.clear();
        children.output = c.output;
        children.status = c.status;
        headless.recordScreens = true;
        headless.screensAtWaits.clear();
        const std::vector<Cell> before = screenCells();
        scriptKey(' ');
        viewOrRun(shownArchive, ViewRunMode::View);
        ASSERT_EQ(children.runs.size(), 1u);
        EXPECT_TRUE(children.runs[0].captured);
        EXPECT_EQ(headless.suspends, 0);  // the terminal was never handed over
        ASSERT_EQ(headless.screensAtWaits.size(), 1u);
        EXPECT_NE(headless.screensAtWaits[0].find(c.message), std::string::npos) << headless.screensAtWaits[0];
        EXPECT_NE(headless.screensAtWaits[0].find("READ.ME"), std::string::npos);
        EXPECT_EQ(screenCells(), before);
        EXPECT_TRUE(headless.script.empty());
    }
}

// Without DOSBox, or without a display for its window, nothing is extracted
// and a message says what is missing.
TEST_F(ViewRunTest, RunWithoutDosboxOrDisplaySaysWhatItNeeds) {
    for (bool withDosbox : {false, true}) {
        useFakeDosbox();
        if (withDosbox) ::unsetenv("SDL_VIDEODRIVER");
        else ::setenv("PATH", "/nonexistent", 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        highlight(1);
        children.runs.clear();
        headless.recordScreens = true;
        headless.screensAtWaits.clear();
        scriptKey(' ');
        viewOrRun(shownArchive, ViewRunMode::Run);
        EXPECT_TRUE(children.runs.empty());
        ASSERT_EQ(headless.screensAtWaits.size(), 1u);
        EXPECT_NE(headless.screensAtWaits[0].find("Running GAME.EXE needs DOSBox and a graphical display."),
                  std::string::npos);
    }
}

TEST_F(ViewRunTest, OnlyDosNamesGoToDosbox) {
    for (const char* name : {"GAME.EXE", "A.BAT", "12345678.COM", "$A_B-C~1.EXE", "(X).BAT"})
        EXPECT_TRUE(isDosName(name)) << name;
    for (const char* name : {"TOOLONGNAME.EXE", ".EXE", "A B.BAT", "A&B.BAT", "A|B.BAT", "A>B.BAT", "A%1.BAT",
                             "A;B.BAT", "A.EXEC", "a.BAT", "A\\B.BAT", "A\"B.BAT"})
        EXPECT_FALSE(isDosName(name)) << name;
    useFakeDosbox();
    makeEntriesFrom({member("A&B.BAT")});
    scriptKey(' ');
    viewOrRun(shownArchive, ViewRunMode::Run);
    EXPECT_TRUE(children.runs.empty());
}

TEST_F(ViewRunTest, OnlyBareNamesAreViewedOrRun) {
    struct Case {
        const char* name;
        bool bare;
    };
    const Case cases[] = {{"READ.ME", true}, {"../EVIL.TXT", false}, {"a/b", false}, {".", false},
                          {"..", false},     {"", false},            {"...", true}};
    for (const Case& c : cases) EXPECT_EQ(isBareName(c.name), c.bare) << c.name;
    highlight(4);
    viewOrRun(shownArchive, ViewRunMode::View);
    EXPECT_TRUE(children.runs.empty());
    EXPECT_EQ(headless.suspends, 0);
}

TEST_F(ViewRunTest, RecordingViewerSeesTheExtractedMemberInTheWorkDirectory) {
    installRecorder(programs + "/LHA");
    installRecorder(programs + "/kopran");
    useRealChildren();
    ::setenv("REC_EXTRACT", "1", 1);
    ::setenv("REC_CONTENT", "member bytes", 1);
    ::setenv("REC_SHOW", "1", 1);
    testRun.paths.args = {"lzhbrowse", "X.LZH", "112", "31", "25", "113", "79"};
    viewOrRun(shownArchive, ViewRunMode::View);
    const std::vector<ChildRun> runs = loggedRuns(log);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].argv, (Words{"LHA", "e", "--", archive, home + "/", "@" + listFile()}));
    EXPECT_EQ(runs[1].argv, (Words{programs + "/kopran", "--", "READ.ME", "112", "31", "25", "113", "79"}));
    EXPECT_EQ(runs[1].cwd, home);
    EXPECT_NE(readFileBytes(log).find("show member bytes"), std::string::npos);
    EXPECT_FALSE(fileThere(home + "/READ.ME"));
    EXPECT_EQ(currentDir(), home);
}

TEST_F(ViewRunTest, ViewerInstalledInLibexecIsFoundSecond) {
    const std::string bin = programs + "/bin";
    const std::string libexec = programs + "/libexec/lzhbrowse";
    for (const std::string& dir : {bin, programs + "/libexec", libexec}) ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    installRecorder(libexec + "/kopran");
    testRun.paths.programDir = bin;
    viewOrRun(shownArchive, ViewRunMode::View);
    ASSERT_EQ(children.runs.size(), 2u);
    EXPECT_EQ(children.runs[1].program, bin + "/../libexec/lzhbrowse/kopran");
    // Beside the program it is found first.
    installRecorder(bin + "/kopran");
    children.runs.clear();
    viewOrRun(shownArchive, ViewRunMode::View);
    ASSERT_EQ(children.runs.size(), 2u);
    EXPECT_EQ(children.runs[1].program, bin + "/kopran");
    EXPECT_EQ(children.runs[1].argv[0], bin + "/kopran");
}

}  // namespace
