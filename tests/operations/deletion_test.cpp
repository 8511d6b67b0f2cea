#include <functional>

#include "catalogue/entries.h"
#include "platform/textcodec.h"
#include "catalogue/reader.h"
#include "dialogs/boxes.h"
#include "listscreen/listscreen.h"
#include "operations/archiver.h"
#include "operations/deletion.h"
#include "operations/openarchive.h"
#include "operations/operations.h"
#include "operations/opsfixture.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "support/lzhwriter.h"
#include "support/screendump.h"
#include "support/screenshots.h"
#include "operations/runpaths.h"
#include "platform/colours.h"

namespace {

using Words = std::vector<std::string>;

std::vector<LzhMember> numbered(int count) {
    std::vector<LzhMember> members;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "FILE%04d.DAT", i);
        members.push_back({.name = name, .data = "data of " + std::string(name)});
    }
    return members;
}

// Row 9 of the screen the first time the program waited: the message row of
// the confirmation box.
std::string messageRow;
std::string buttonRow;
void captureConfirmation() {
    if (messageRow.empty()) {
        messageRow = rowBytes(9);
        buttonRow = rowBytes(11);
    }
    clearDirty();
}

class DeleteTest : public OperationsTest {
protected:
    void SetUp() override {
        OperationsTest::SetUp();
        openListScreen();
        useTestSettings();
        openArchive({{.name = "READ.ME", .dir = "DOCS", .data = "data of READ.ME"},
                     {.name = "A.TXT", .data = "data of A.TXT"},
                     {.name = "B.TXT", .data = "data of B.TXT"},
                     {.name = "C.TXT", .data = "data of C.TXT"}});
    }
    void openArchive(const std::vector<LzhMember>& members) {
        ASSERT_TRUE(writeBytes(archive, lzhArchive(members)));
        catalogue.clear();
        ASSERT_EQ(readArchive(catalogue, archive.c_str(), std::nullopt), 1);
        shownArchive.readStamp = fileStamp(archive);  // read as the browser reads it
        shownView().place(0, 0);
        shownView().drawScreen();
    }
    void highlight(int32_t index) {
        shownView().jumpTo(index);
        ASSERT_EQ(shownView().currentRow(), index);
    }
    void mark(int32_t index) { entryAt(index)->markChar = kMarkedChar; }
    // The archiver rewrites the archive with these members.
    void archiverLeaves(const std::vector<LzhMember>& members) {
        const std::string bytes = lzhArchive(members);
        const std::string path = archive;
        children.act = [bytes, path](const ChildRun&) {
            writeBytes(path, bytes);
            changeDir("/");
        };
    }
};

TEST_F(DeleteTest, HighlightedOrMarkedMembersAreDeletedInOneRun) {
    struct Case {
        std::vector<int32_t> marks;
        int32_t highlight;
        std::string message;
        int messageColumn;    // screen column of its first character
        std::string fileArg;  // "@" for the list file
        std::string listBytes;
    };
    const Case cases[] = {
        {{}, 0, "Deleting READ.ME From X.LZH", 32, "DOCS\\READ.ME", ""},
        {{}, 2, "Deleting B.TXT From X.LZH", 33, "B.TXT", ""},
        {{1, 3, 0}, 2, "Deleting Marked Files from X.LZH.", 29, "@", "DOCS\\READ.ME A.TXT C.TXT "},
    };
    for (const Case& c : cases) {
        // Each run reads the archive again, every member unmarked.
        for (int32_t index : c.marks) mark(index);
        highlight(c.highlight);
        children.runs.clear();
        messageRow.clear();
        terminal.present = captureConfirmation;
        scriptKeys({Key::Enter, ' '});
        deleteFiles(shownArchive);
        ASSERT_EQ(children.runs.size(), 1u) << c.message;
        const ChildRun& run = children.runs[0];
        const std::string file = c.fileArg == "@" ? "@" + listFile() : c.fileArg;
        EXPECT_EQ(run.argv, (Words{"LHA", "d", archive, file}));
        EXPECT_EQ(run.program, "LHA");
        EXPECT_TRUE(run.searchPath);
        EXPECT_EQ(run.listFileThere, c.fileArg == "@");
        EXPECT_EQ(run.listFileBytes, c.listBytes);
        EXPECT_EQ(messageRow.substr(static_cast<size_t>(c.messageColumn - 1), c.message.size()), c.message);
        EXPECT_EQ(messageRow[static_cast<size_t>(c.messageColumn - 2)], ' ');
        EXPECT_EQ(buttonRow.substr(18, 53), "[    Enter for OK    ]         [  Escape to CANCEL  ]");
        EXPECT_EQ(currentDir(), home);
        EXPECT_FALSE(fileThere(listFile()));
        EXPECT_TRUE(headless.script.empty());
    }
}

// The question names the member as the list shows it: decoded.
TEST_F(DeleteTest, TheQuestionShowsTheNameDecoded) {
    openArchive({{.name = "\x93\xFA\x96\x7B.TXT", .data = "data of \x93\xFA\x96\x7B.TXT"},
                 {.name = "A.TXT", .data = "data of A.TXT"}});
    catalogue.setNameEncoding(TextEncoding::ShiftJis);
    headless.recordScreens = true;
    scriptKeys({Key::Esc});
    deleteFiles(shownArchive);
    ASSERT_EQ(headless.screensAtWaits.size(), 1u);
    const std::string screen = headless.screensAtWaits[0];
    EXPECT_NE(screen.find("Deleting \u65E5\u672C.TXT From "), std::string::npos) << screen;
    EXPECT_TRUE(children.runs.empty());
}

TEST_F(DeleteTest, OnlyEnterAndEscapeAnswerAndEscapeRunsNothing) {
    mark(1);
    const std::vector<Cell> before = screenCells();
    scriptKeys({'x', Key::Down, Key::Tab, ' ', Key::Esc});
    deleteFiles(shownArchive);
    EXPECT_TRUE(children.runs.empty());
    EXPECT_EQ(headless.suspends, 0);
    EXPECT_TRUE(headless.script.empty());
    EXPECT_EQ(screenCells(), before);
    EXPECT_TRUE(isMarked(entryAt(1)));
    EXPECT_FALSE(fileThere(listFile()));
}

TEST_F(DeleteTest, ListIsReadAgainWithTheFirstMemberHighlightedAtTheTop) {
    openArchive(numbered(40));
    highlight(39);
    mark(3);
    ASSERT_GT(shownView().top(), 0);
    std::vector<LzhMember> left = numbered(40);
    left.erase(left.begin() + 3);
    archiverLeaves(left);
    scriptKeys({Key::Enter, ' '});
    deleteFiles(shownArchive);
    ASSERT_EQ(children.runs.size(), 1u);
    EXPECT_FALSE(shownArchive.gone);
    EXPECT_EQ(catalogue.lastIndex(), 38);
    EXPECT_EQ(shownView().currentRow(), 0);
    EXPECT_EQ(currentEntry(shownArchive), catalogue.firstEntry());
    EXPECT_EQ(shownView().top(), 0);
    EXPECT_STREQ(entryAt(3)->name, "FILE0004.DAT");
    for (int32_t i = 0; i <= catalogue.lastIndex(); ++i) EXPECT_FALSE(isMarked(entryAt(i)));
    EXPECT_NE(rowText(2).find("FILE0000.DAT"), std::string::npos);
    EXPECT_EQ(cellAt(10, 2).attr, colours.cursorAttr);
    EXPECT_EQ(currentDir(), home);
}

TEST_F(DeleteTest, ArchiveGoneAfterTheRunEndsTheBrowsing) {
    const std::string path = archive;
    children.act = [path](const ChildRun&) { std::remove(path.c_str()); };
    const ReaderHooks saved = readerHooks;
    readerHooks.showMessage = showError;
    scriptKeys({Key::Enter, ' ', ' '});  // confirm, pause, the reader's message
    headless.recordScreens = true;
    deleteFiles(shownArchive);
    readerHooks = saved;
    EXPECT_TRUE(shownArchive.gone);
    // The message is shown over the list screen, not over the image of the
    // confirmation box restored after the run.
    ASSERT_EQ(headless.screensAtWaits.size(), 3u);
    const std::string& atMessage = headless.screensAtWaits.back();
    EXPECT_NE(atMessage.find("The archive is empty now and was removed."), std::string::npos);
    EXPECT_EQ(atMessage.find("CANCEL"), std::string::npos) << atMessage;
    EXPECT_EQ(atMessage.find("READ.ME"), std::string::npos) << atMessage;  // nothing is left to show
    EXPECT_TRUE(headless.script.empty());
    EXPECT_EQ(currentDir(), home);
}

// Another program replaced the archive after it was read, with one that
// also holds a B.TXT: no operation acts on what the list no longer shows.
// It says so and shows the archive as it is now.
TEST_F(DeleteTest, AnArchiveChangedSinceItWasReadIsReadAgainInsteadOfActedOn) {
    const struct {
        const char* what;
        std::vector<uint8_t> keys;  // up to and including the one for the message
        std::function<void()> operate;
    } cases[] = {
        {"Delete the highlighted", {Key::Enter, ' '}, [this] { deleteFiles(shownArchive); }},
        {"Extract the highlighted", {Key::Enter, ' '}, [this] { extractFiles(shownArchive, 'H'); }},
        {"Extract all", {Key::Enter, ' '}, [this] { extractFiles(shownArchive, 'A'); }},
        {"View the highlighted", {' '}, [this] { viewOrRun(shownArchive, ViewRunMode::View); }},
    };
    for (const auto& c : cases) {
        openArchive({{.name = "A.TXT", .data = "data of A.TXT"}, {.name = "B.TXT", .data = "data of B.TXT"}});
        highlight(1);
        const std::string other = lzhArchive({{.name = "B.TXT", .data = "another archive's B.TXT"}, {.name = "Z.TXT"}});
        ASSERT_TRUE(writeBytes(archive, other));
        children.runs.clear();
        headless.recordScreens = true;
        headless.screensAtWaits.clear();
        for (uint8_t key : c.keys) scriptKey(key);
        c.operate();
        EXPECT_TRUE(children.runs.empty()) << c.what;
        ASSERT_FALSE(headless.screensAtWaits.empty()) << c.what;
        const std::string& atMessage = headless.screensAtWaits.back();
        EXPECT_NE(atMessage.find("changed since it was read"), std::string::npos) << c.what << "\n" << atMessage;
        EXPECT_TRUE(headless.script.empty()) << c.what;
        EXPECT_FALSE(shownArchive.gone) << c.what;
        ASSERT_EQ(catalogue.lastIndex(), 1) << c.what;
        EXPECT_STREQ(entryAt(1)->name, "Z.TXT") << c.what;
        EXPECT_EQ(readFileBytes(archive), other) << c.what;
        EXPECT_EQ(currentDir(), home) << c.what;
    }
}

// Another program removed the archive while it was shown: nothing runs,
// and the message must not say the run emptied the archive.
TEST_F(DeleteTest, ArchiveGoneBeforeTheRunIsNotSaidToBeEmptied) {
    ASSERT_EQ(std::remove(archive.c_str()), 0);
    const ReaderHooks saved = readerHooks;
    readerHooks.showMessage = showError;
    scriptKeys({Key::Enter, ' '});  // confirm, the message
    headless.recordScreens = true;
    deleteFiles(shownArchive);
    readerHooks = saved;
    EXPECT_TRUE(shownArchive.gone);
    EXPECT_TRUE(children.runs.empty());
    ASSERT_EQ(headless.screensAtWaits.size(), 2u);
    const std::string& atMessage = headless.screensAtWaits.back();
    EXPECT_EQ(atMessage.find("empty now"), std::string::npos) << atMessage;
    EXPECT_NE(atMessage.find("The archive is no longer there."), std::string::npos) << atMessage;
    EXPECT_TRUE(headless.script.empty());
}

// Sorted, filtered or one level at a time, the rows name members by their
// index: once the archive is gone they must name none, since the screen
// under the message is drawn again on a change of the terminal's width.
TEST_F(DeleteTest, ArchiveGoneLeavesNoRowsOfTheMembersThatWent) {
    struct Case {
        const char* what;
        Arrangement arrangement;
    };
    Arrangement sorted, filtered, folders;
    sorted.sortKey = SortKey::Name;
    filtered.filter = "*.TXT";
    folders.folders = true;
    const Case cases[] = {{"sorted", sorted}, {"filtered", filtered}, {"directory view", folders}};
    const std::string path = archive;
    const ReaderHooks saved = readerHooks;
    readerHooks.showMessage = showError;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openArchive({{.name = "A.TXT", .data = "a"}, {.name = "B.TXT", .data = "b"}});
        shownView().arrange(c.arrangement);
        shownArchive.gone = false;
        children.act = [path](const ChildRun&) { std::remove(path.c_str()); };
        scriptKeys({Key::Enter, ' ', ' '});  // confirm, pause, the message
        deleteFiles(shownArchive);
        ASSERT_TRUE(shownArchive.gone);
        ASSERT_EQ(shownView().rowCount(), 0);
        EXPECT_LT(shownView().current(), 0);
        shownView().drawScreen();
        EXPECT_EQ(rowText(2).find("TXT"), std::string::npos) << rowText(2);
    }
    readerHooks = saved;
}

// The directory view keeps its order and its level through the re-read;
// a level whose members all went gives way to the nearest one above that
// still holds members, where the marked files were.
TEST_F(DeleteTest, TheDirectoryViewAfterTheReadAgainShowsALevelThatIsStillThere) {
    struct Case {
        std::string level;
        std::vector<LzhMember> left;
        std::string shownLevel;
        std::vector<std::string> rows;  // names from the first row on
    };
    const LzhMember deep{.name = "X.TXT", .dir = "DOCS\\SUB", .data = "x"};
    const LzhMember other{.name = "READ.ME", .dir = "DOCS", .data = "r"};
    const LzhMember top{.name = "B.TXT", .data = "b"};
    const Case cases[] = {
        {"DOCS\\SUB", {deep, other, top}, "DOCS\\SUB", {"..", "X.TXT"}},
        {"DOCS\\SUB", {other, top}, "DOCS", {"..", "READ.ME"}},
        {"DOCS\\SUB", {top}, "", {"B.TXT"}},
    };
    for (const Case& c : cases) {
        openArchive({deep, {.name = "Y.TXT", .dir = "DOCS\\SUB", .data = "y"}, other, top});
        Arrangement view;
        view.folders = true;
        view.folder = c.level;
        view.sortKey = SortKey::Name;
        shownView().arrange(view);
        shownView().drawScreen();
        mark(1);
        archiverLeaves(c.left);
        scriptKeys({Key::Enter, ' '});
        deleteFiles(shownArchive);
        ASSERT_FALSE(shownArchive.gone);
        EXPECT_EQ(shownView().arrangement().folder, c.shownLevel) << c.shownLevel;
        EXPECT_EQ(shownView().arrangement().sortKey, SortKey::Name);
        EXPECT_EQ(shownView().rowCount(), static_cast<int32_t>(c.rows.size())) << c.shownLevel;
        for (size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_NE(rowText(static_cast<int>(row) + 2).find(c.rows[row]), std::string::npos) << c.shownLevel << " " << row;
        EXPECT_EQ(shownView().currentRow(), 0);
    }
}

// Nothing runs, and a message box says why, until a key.
TEST_F(DeleteTest, ListFileThatCannotBeWrittenRunsNothingAndSaysSo) {
    expectListFileFaultsSaid([this] {
        mark(0);
        scriptKeys({Key::Enter, ' '});  // the question, then the message box
    }, [] { deleteFiles(shownArchive); });
}

// The member's name comes from the archive: its bytes are shown as glyphs,
// none of them moves the cursor off the message row.
TEST_F(DeleteTest, ControlBytesOfTheNameShowAsGlyphs) {
    openArchive({{.name = "A\nB\rC\bD", .data = "data of A\nB\rC\bD"}});
    messageRow.clear();
    terminal.present = captureConfirmation;
    scriptKey(Key::Esc);
    deleteFiles(shownArchive);
    const std::string message = "Deleting A\nB\rC\bD From X.LZH";  // 27 characters: from column 32
    EXPECT_EQ(messageRow.substr(13, 60), std::string(18, ' ') + message + std::string(15, ' '));
    EXPECT_TRUE(children.runs.empty());
}

// The archive's name is host text, shown as the path line shows it: one
// cell a character, and centred by its characters, not its bytes.
TEST_F(DeleteTest, ArchiveNameOutsideAsciiShowsAsOnThePathLine) {
    shownArchive.path = arcDir + "/\u00DCbung.lzh";
    scriptKey(Key::Esc);
    captureScreens();
    deleteFiles(shownArchive);
    ASSERT_GT(shotCount(), 0);
    const std::string message = "Deleting READ.ME From \u00DCbung.lzh";  // 31 characters: from column 30
    EXPECT_EQ(shotRowText(0, 9, 29, 61), " " + message + " ");
    EXPECT_TRUE(children.runs.empty());
}

TEST_F(DeleteTest, LongNamesAreCutToFitTheBox) {
    const std::string longName(80, 'N');
    EXPECT_EQ(deleteMessage(0, "READ.ME", "X.LZH"), "Deleting READ.ME From X.LZH");
    EXPECT_EQ(deleteMessage(3, "READ.ME", "X.LZH"), "Deleting Marked Files from X.LZH.");
    const std::string cut = deleteMessage(0, longName.c_str(), "X.LZH");
    EXPECT_EQ(cut.size(), 59u);
    EXPECT_EQ(cut.substr(0, 12), "Deleting NNN");
}

TEST_F(DeleteTest, RecordingArchiverRewritesTheArchiveAndTheListFollows) {
    installRecorder(programs + "/LHA");
    useRealChildren();
    const std::string smaller = start + "/smaller.lzh";
    ASSERT_TRUE(writeBytes(
        smaller, lzhArchive({{.name = "A.TXT", .data = "data of A.TXT"}, {.name = "C.TXT", .data = "data of C.TXT"}})));
    ::setenv("REC_REPLACE", smaller.c_str(), 1);
    mark(0);
    mark(2);
    scriptKeys({Key::Enter, ' '});
    deleteFiles(shownArchive);
    const std::vector<ChildRun> runs = loggedRuns(log);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].argv, (Words{"LHA", "d", "--", archive, "@" + listFile()}));
    EXPECT_EQ(catalogue.lastIndex(), 1);
    EXPECT_STREQ(catalogue.firstEntry()->name, "A.TXT");
    EXPECT_EQ(currentDir(), home);
    EXPECT_FALSE(fileThere(listFile()));
}

}  // namespace
