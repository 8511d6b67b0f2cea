#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "app/browse.h"
#include "app/settings.h"
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/utf8.h"
#include "support/fixtures.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "support/screendump.h"
#include "support/screenshots.h"

namespace {

void run(std::initializer_list<uint8_t> keys) {
    scriptKeys(keys);
    scriptKey(Key::Esc);
    browseLoop(testSession);
}

int highlightedRow() {
    for (int row = 2; row < screenRows(); ++row)
        if (cellAt(3, row).attr == colours.cursorAttr) return row;
    return 0;
}

TEST(BrowsePageKeys, PgDnMovesThePageAndTheHighlightBySevenOnThirtyEntries) {
    showNumberedList(30);
    run({Key::PgDn});
    EXPECT_EQ(shownView().top(), 7);
    EXPECT_EQ(shownView().currentRow(), 7);
    EXPECT_EQ(rowText(2, 3, 14), "FILE0007.DAT");
    EXPECT_EQ(highlightedRow(), 2);
    EXPECT_EQ(shownView().scrollBar().thumbRow(), 23);
}

TEST(BrowsePageKeys, PgDnWithTheLastEntryShownAndPgUpAtTheTopDoNothing) {
    showNumberedList(20);
    run({Key::Down, Key::Down, Key::PgDn, Key::PgUp});
    EXPECT_EQ(shownView().top(), 0);
    EXPECT_EQ(shownView().currentRow(), 2);
}

TEST(BrowsePageKeys, PgUpKeepsTheHighlightsScreenRow) {
    showNumberedList(100);
    run({Key::PgDn, Key::PgDn, Key::Down, Key::Down, Key::PgUp});
    EXPECT_EQ(shownView().top(), 22);
    EXPECT_EQ(shownView().currentRow(), 24);
    EXPECT_EQ(highlightedRow(), 4);
}

TEST(BrowsePageKeys, EndOnAShortListHighlightsTheLastEntryWithTheTopAtZero) {
    showNumberedList(5);
    run({Key::End});
    EXPECT_EQ(shownView().top(), 0);
    EXPECT_EQ(shownView().currentRow(), 4);
    EXPECT_EQ(highlightedRow(), 6);
}

TEST(BrowsePageKeys, EndAndHomeOnALongList) {
    showNumberedList(100);
    run({Key::End});
    EXPECT_EQ(shownView().top(), 77);
    EXPECT_EQ(shownView().currentRow(), 99);
    EXPECT_EQ(rowText(24, 3, 14), "FILE0099.DAT");
    scriptKey(Key::Home);
    run({});
    EXPECT_EQ(shownView().top(), 0);
    EXPECT_EQ(shownView().currentRow(), 0);
    EXPECT_EQ(shownView().scrollBar().thumbRow(), 3);
}

TEST(BrowseMoves, UpOnTheFirstAndDownOnTheLastDoNothing) {
    showNumberedList(2);
    run({Key::Up, Key::Down, Key::Down, Key::Down});
    EXPECT_EQ(shownView().currentRow(), 1);
}

TEST(BrowseMoves, DownOnTheBottomRowScrollsOneRowInsteadOfRepainting) {
    showNumberedList(30);
    for (int i = 0; i < 22; ++i) scriptKey(Key::Down);
    run({});
    headless.scrolls.clear();
    headless.changedRows.clear();
    run({Key::Down});
    EXPECT_EQ(shownView().top(), 1);
    EXPECT_EQ(shownView().currentRow(), 23);
    EXPECT_EQ(rowText(2, 3, 14), "FILE0001.DAT");
    EXPECT_EQ(rowText(24, 3, 14), "FILE0023.DAT");
    EXPECT_EQ(highlightedRow(), 24);
    ASSERT_EQ(headless.scrolls.size(), 1u);
    const ScrollOp& op = headless.scrolls[0];
    EXPECT_EQ(op.left, 1);
    EXPECT_EQ(op.right, 79);
    EXPECT_EQ(op.top, 2);
    EXPECT_EQ(op.bottom, 24);
    EXPECT_EQ(op.delta, -1);
}

TEST(BrowseMoves, UpOnTheTopRowScrollsBack) {
    showNumberedList(30);
    run({Key::PgDn, Key::Up});
    EXPECT_EQ(shownView().top(), 6);
    EXPECT_EQ(shownView().currentRow(), 6);
    EXPECT_EQ(rowText(2, 3, 14), "FILE0006.DAT");
    EXPECT_EQ(highlightedRow(), 2);
}

TEST(BrowseColumn, F9FlipsAltCAndAltHOnlySwitchToTheirOwnMode) {
    showNumberedList(3);
    run({Key::AltH});
    EXPECT_FALSE(shownView().showsCrc());
    EXPECT_EQ(headless.changedRows.back(), 0) << "Alt-H in the directory mode must not redraw";
    run({Key::AltC});
    EXPECT_TRUE(shownView().showsCrc());
    EXPECT_EQ(rowText(2, 51, 54), "BEEF");
    run({Key::AltC});
    EXPECT_EQ(headless.changedRows.back(), 0) << "Alt-C in the CRC mode must not redraw";
    run({Key::F9});
    EXPECT_FALSE(shownView().showsCrc());
    EXPECT_EQ(rowText(1, 61, 66), "F9 CRC");
}

TEST(BrowseKeys, KeyCodeZeroDoesNothing) {
    showNumberedList(3);
    run({});
    run({0});
    EXPECT_EQ(headless.changedRows.back(), 0);
    EXPECT_EQ(shownView().currentRow(), 0);
}

TEST(BrowseKeys, MinusSearchesFirstThenUnmarksWhereTheSearchEndedAndAdvances) {
    showList({{"A.TXT"}, {"B.TXT"}, {"-X.TXT"}, {"C.TXT"}});
    run({Key::CtrlRight, '-', Key::Esc});
    EXPECT_FALSE(isMarked(entryAt(2)));
    EXPECT_TRUE(isMarked(entryAt(0)));
    EXPECT_TRUE(isMarked(entryAt(3)));
    EXPECT_EQ(shownView().currentRow(), 3);
}

TEST(BrowseKeys, LetterSearchesAndHasNoFurtherEffect) {
    showList({{"A.TXT"}, {"B.TXT"}, {"README.TXT"}});
    run({'r', Key::Enter});
    EXPECT_EQ(shownView().currentRow(), 2);
    EXPECT_FALSE(isMarked(entryAt(2)));
}

TEST(BrowseKeys, SpaceTogglesAndAdvancesTheMouseCodeTogglesInPlace) {
    showNumberedList(4);
    run({Key::Space, Key::LeftClickOnCursor, Key::LeftClickOnCursor});
    EXPECT_TRUE(isMarked(entryAt(0)));
    EXPECT_FALSE(isMarked(entryAt(1)));
    EXPECT_EQ(shownView().currentRow(), 1);
    run({Key::Up, Key::Space});
    EXPECT_FALSE(isMarked(entryAt(0)));
    EXPECT_EQ(shownView().currentRow(), 1);
}

TEST(BrowseResize, LaysTheScreenOutForTheNewHeightKeepingTheHighlight) {
    showNumberedList(100);
    run({Key::PgDn, Key::PgDn});
    ASSERT_EQ(shownView().currentRow(), 44);
    scriptResize(20);
    run({});
    EXPECT_EQ(screenRows(), 20);
    EXPECT_EQ(shownView().pageRows(), 17);
    EXPECT_LE(shownView().top(), 44);
    EXPECT_GE(shownView().top() + shownView().pageRows(), 44);
    EXPECT_EQ(screenText(20, 20), "C:\\ARC\\X.LZH");
    EXPECT_EQ(rowText(19, 80, 80), "▼");
    EXPECT_EQ(cellAt(3, highlightedRow()).attr, colours.cursorAttr);
    EXPECT_EQ(rowText(highlightedRow(), 3, 14), "FILE0044.DAT");
}

TEST(BrowseResize, TheMouseWaitEndsForAResize) {
    showNumberedList(100);
    headless.hasMouse = true;
    captureScreens();
    scriptResize(20);
    browseLoop(testSession);  // the Esc comes only when the program waits after the script
    // The screen the program waited on after the resize, before the Esc.
    ASSERT_GE(shotCount(), 2);
    EXPECT_EQ(shot(-1).screenRows, 20);
    EXPECT_EQ(shotRowText(-1, 20, 1, 12), "C:\\ARC\\X.LZH");
}

TEST(BrowseResize, AHeightFromTheCommandLineStays) {
    showNumberedList(100);
    testSession.settings.rowsFromArgs = true;
    scriptResize(40);
    run({});
    EXPECT_EQ(screenRows(), 25);
}

}  // namespace

namespace {

// F1 lists every key of the key map and the mouse; any key closes it and the
// list screen is as it was.
TEST(BrowseHelp, F1ListsTheKeysUntilAKey) {
    showNumberedList(30);
    std::string before = screenText(1, 25);
    headless.recordScreens = true;
    run({Key::F1, 'x'});
    ASSERT_GE(headless.screensAtWaits.size(), 2u);
    const std::string& shown = headless.screensAtWaits[1];
    for (const char* key : {"PgUp", "PgDn", "Home", "End", "Tab", "Space", "+", "-", "Ctrl-", "F6  Alt-K", "Enter",
                            "F7  Alt-R", "F10 Alt-X", "F2  Alt-D", "F8  Alt-P", "F9  Alt-C  Alt-H", "Esc", "Mouse",
                            "wheel"})
        EXPECT_NE(shown.find(key), std::string::npos) << key;
    EXPECT_EQ(screenText(1, 25), before);
    EXPECT_EQ(shownView().currentRow(), 0);  // the 'x' closed the box, it searched nothing
}

}  // namespace

namespace {

// A terminal smaller than the dialogs need shows only the notice and takes
// no command but Esc: F2 then Enter deletes nothing the user never saw.
TEST(BrowseTooSmall, OnlyTheNoticeAndOnlyEscUntilItFits) {
    struct Case {
        int rows, columns;
        const char* notice;
    } cases[] = {
        {8, 80, "Terminal too small: needs at least 80 x 18; it is 80 x 8."},
        {25, 60, "Terminal too small: needs at least 80 x 18; it is 60 x 25."},
        {3, 80, "Terminal too small: needs at least 80 x 18; it is 80 x 3."},
    };
    for (const Case& c : cases) {
        showNumberedList(30, 25);
        scriptResize(c.rows, c.columns);
        headless.recordScreens = true;
        scriptKeys({Key::F2, Key::Enter, Key::Space, Key::F10, 'a', Key::Enter});
        scriptKey(Key::Esc);
        browseLoop(testSession);
        const std::string& shown = headless.screensAtWaits.back();
        EXPECT_EQ(shown.substr(0, shown.find('\n')), c.notice) << shown;
        for (const std::string& screen : headless.screensAtWaits)
            EXPECT_EQ(screen.find("Deleting"), std::string::npos) << screen;
        EXPECT_FALSE(isMarked(entryAt(0)));
        EXPECT_TRUE(headless.script.empty());
    }
}

TEST(BrowseTooSmall, TheListComesBackWhenTheTerminalFitsAgain) {
    showNumberedList(30, 25);
    scriptResize(10, 80);
    scriptKey(Key::Down);  // taken by nothing
    scriptResize(25, 80);
    run({Key::Down});
    EXPECT_EQ(shownView().currentRow(), 1);
    EXPECT_EQ(screenRows(), 25);
    EXPECT_EQ(rowText(3, 3, 14), "FILE0001.DAT");
}

}  // namespace

namespace {

// Ctrl-Z at the list stops the program as a shell job: the terminal is given
// back and taken again around the stop, and on its return the whole screen
// goes out again, as it was, before the next key is taken.
TEST(BrowseStop, CtrlZStopsForTheShellAndRepaintsTheListOnReturn) {
    showNumberedList(30);
    run({Key::Down, Key::Space});
    const std::string before = screenText(1, 25);
    run({Key::CtrlZ});
    EXPECT_EQ(headless.stops, 1);
    EXPECT_EQ(headless.suspends, headless.resumes);
    EXPECT_EQ(headless.handOvers, 0);
    // The wait after the return presents every row, not only what changed.
    ASSERT_FALSE(headless.changedRows.empty());
    EXPECT_EQ(headless.changedRows.back(), 25);
    EXPECT_EQ(screenText(1, 25), before);
    run({Key::Down});  // the list goes on from where it was
    EXPECT_EQ(shownView().currentRow(), 3);
    EXPECT_TRUE(isMarked(entryAt(1)));
}

}  // namespace

namespace {

// The screen text the program showed at its waits, row `row` (1-based).
std::string rowOf(const std::string& screen, int row) {
    size_t at = 0;
    for (int i = 1; i < row && at != std::string::npos; ++i) {
        at = screen.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return std::string();
    return screen.substr(at, screen.find('\n', at) - at);
}

struct OpenBoxCase {
    const char* what;
    std::vector<uint8_t> opening;  // the keys that open the box
    int row;                       // a row of the box
    const char* text;              // and a text it shows there
};

// Every box and menu over the list, each a table row: what opens it, and a
// text of it that must stand where it stood.
const OpenBoxCase kOpenBoxes[] = {
    {"the extract menu", {Key::F10}, 3, "Marked files"},
    {"the Mark menu", {Key::F6}, 3, "Mark"},
    {"the extract dialog", {Key::F10, 'a'}, 6, "Enter directory to extract files to."},
    {"the arguments box over the dialog", {Key::F10, 'a', Key::Tab}, 14, "Enter Command Line Arguments"},
    {"the delete confirmation", {Key::F2}, 11, "Escape to CANCEL"},
    {"the printer's message box", {Key::F8}, 7, "Unable to print."},
    {"the help", {Key::F1}, 3, "move the highlight"},
    {"the quick search", {'f'}, 6, "Press Non Alpha Key To Cancel"},
};

uint8_t printerOff() { return 0; }

int lineCount(const std::string& screen) { return static_cast<int>(std::count(screen.begin(), screen.end(), '\n')) + 1; }

// The first screen from `from` on that `fits` says yes to; -1 when none.
template <typename Test>
int firstScreen(const std::vector<std::string>& screens, int from, Test fits) {
    for (int i = std::max(from, 0); i < static_cast<int>(screens.size()); ++i)
        if (fits(screens[i])) return i;
    return -1;
}

class BrowseResizeUnderBoxes : public ::testing::Test {
protected:
    void SetUp() override { host.printerStatus = printerOff; }
    void TearDown() override { useRealHost(); }
    // Opens the box over a 100-entry list, then the resize; the Esc keys
    // the headless terminal answers once the script has run out close
    // everything. The screens as presented are the shots.
    void runWith(const OpenBoxCase& c, int rows, bool mouse) {
        showNumberedList(100);
        run({Key::PgDn, Key::PgDn});
        headless.hasMouse = mouse;
        captureScreens();
        for (uint8_t key : c.opening) scriptKey(key);
        scriptResize(rows, 80);
        browseLoop(testSession);
    }
    // The shots as screen text, rows joined by '\n', trailing blanks removed.
    static std::vector<std::string> shotScreens() {
        std::vector<std::string> screens;
        for (int i = 0; i < shotCount(); ++i) {
            std::string text;
            for (int row = 1; row <= shot(i).screenRows; ++row) {
                std::string line = shotRowText(i, row);
                while (!line.empty() && line.back() == ' ') line.pop_back();
                text += (row > 1 ? "\n" : "") + line;
            }
            screens.push_back(text);
        }
        return screens;
    }
};

// A resize while a box is open lays the list under it out for the new
// height at once: the path on the new last row, the scroll bar's down arrow
// above it, the box where it stood, as it was; closed, it leaves the list
// of the new height whole.
TEST_F(BrowseResizeUnderBoxes, TheListUnderTheBoxTakesTheNewHeight) {
    for (const OpenBoxCase& c : kOpenBoxes) {
        for (int rows : {20, 40}) {
            // With the mouse the dialogs wait in the mouse's poll.
            runWith(c, rows, rows == 40);
            const std::vector<std::string> screens = shotScreens();
            const auto showsTheBox = [&c](const std::string& screen) {
                return rowOf(screen, c.row).find(c.text) != std::string::npos;
            };
            const int opened = firstScreen(screens, 0, showsTheBox);
            ASSERT_GE(opened, 0) << c.what;
            ASSERT_EQ(lineCount(screens[opened]), 25) << c.what;
            // The first wait on the new height: the box still open over it.
            const int resized = firstScreen(screens, opened, [rows](const std::string& screen) {
                return lineCount(screen) == rows;
            });
            ASSERT_GE(resized, 0) << c.what;
            const std::string& underBox = screens[resized];
            EXPECT_EQ(rowOf(underBox, rows), "C:\\ARC\\X.LZH") << c.what << " " << rows;
            EXPECT_NE(rowOf(underBox, rows - 1).find("▼"), std::string::npos) << c.what << " " << rows;
            // The box is the same as before the resize, cell for cell.
            EXPECT_EQ(rowOf(underBox, c.row), rowOf(screens[opened], c.row)) << c.what << "\n" << underBox;
            // Closed: the list of the new height, the highlight kept.
            EXPECT_EQ(screenRows(), rows) << c.what;
            EXPECT_EQ(shownView().pageRows(), rows - 3) << c.what;
            EXPECT_EQ(screenText(rows, rows), "C:\\ARC\\X.LZH") << c.what;
            EXPECT_EQ(rowText(rows - 1, 80, 80), "▼") << c.what;
            char highlighted[16];
            std::snprintf(highlighted, sizeof highlighted, "FILE%04d.DAT", static_cast<int>(shownView().currentRow()));
            EXPECT_EQ(rowText(highlightedRow(), 3, 14), highlighted) << c.what << " " << rows;
            EXPECT_EQ(screenText(1, rows).find("Enter directory"), std::string::npos) << c.what;
            EXPECT_TRUE(headless.script.empty()) << c.what;
        }
    }
}

// Widened with a box open, the list under it spans the new width and the
// box comes back centred, 26 columns in on 132, as it was; closed, the
// list of the new width is whole, its scroll bar in the last column.
TEST_F(BrowseResizeUnderBoxes, WidenedTheBoxComesBackCentred) {
    for (const OpenBoxCase& c : kOpenBoxes) {
        showNumberedList(100);
        captureScreens();
        for (uint8_t key : c.opening) scriptKey(key);
        scriptResize(25, 132);
        browseLoop(testSession);
        int opened = -1, widened = -1;
        for (int i = 0; i < shotCount(); ++i) {
            if (opened < 0 && shotRowText(i, c.row).find(c.text) != std::string::npos) opened = i;
            if (opened >= 0 && widened < 0 && shot(i).screenCols == 132) widened = i;
        }
        ASSERT_GE(opened, 0) << c.what;
        ASSERT_GE(widened, 0) << c.what;
        // The box's text 26 columns on from where it stood.
        const auto columnOf = [&c](const std::string& row) {
            const size_t at = row.find(c.text);
            return at == std::string::npos ? -1 : static_cast<int>(utf8Text(row.substr(0, at)).size());
        };
        const int before = columnOf(shotRowText(opened, c.row));
        ASSERT_GE(before, 0) << c.what;
        EXPECT_EQ(columnOf(shotRowText(widened, c.row, 1, 132)), before + 26) << c.what;
        EXPECT_EQ(shotRowText(widened, 2, 132, 132), "▲") << c.what;
        EXPECT_EQ(rowText(24, 132, 132), "▼") << c.what;
        EXPECT_EQ(rowText(3, 3, 14), "FILE0001.DAT") << c.what;
        EXPECT_TRUE(headless.script.empty()) << c.what;
        scriptResize(25, 80);
        scriptKey(Key::Esc);
        browseLoop(testSession);
    }
}

// Shrunk below the minimum with a box open, the screen shows the notice
// only, whatever is typed; back at a size that fits, the box is there again
// as it was.
TEST_F(BrowseResizeUnderBoxes, TooSmallShowsTheNoticeAndTheBoxComesBack) {
    for (const OpenBoxCase& c : kOpenBoxes)
        for (bool withMouse : {false, true}) {
            showNumberedList(100);
            headless.hasMouse = withMouse;
            headless.recordScreens = true;
            headless.screensAtWaits.clear();
            for (uint8_t key : c.opening) scriptKey(key);
            scriptResize(10, 80);
            scriptKeys({Key::Enter, 'x'});  // passed over
            scriptResize(25, 60);
            scriptResize(30, 80);
            scriptKeys({Key::Esc, Key::Esc});
            browseLoop(testSession);
            const std::vector<std::string>& screens = headless.screensAtWaits;
            const auto notice = [](const std::string& screen) {
                return rowOf(screen, 1).rfind("Terminal too small: needs at least 80 x 18", 0) == 0;
            };
            const int opened = firstScreen(screens, 0, [&c](const std::string& screen) {
                return rowOf(screen, c.row).find(c.text) != std::string::npos;
            });
            ASSERT_GE(opened, 0) << c.what;
            const int small = firstScreen(screens, opened, notice);
            const int narrow = firstScreen(screens, opened, [](const std::string& screen) {
                return rowOf(screen, 1).find("it is 60 x 25") != std::string::npos;
            });
            const int back = firstScreen(screens, opened, [](const std::string& screen) { return lineCount(screen) == 30; });
            ASSERT_GE(small, 0) << c.what << " " << withMouse;
            ASSERT_GT(narrow, small) << c.what << " " << withMouse;
            ASSERT_GT(back, narrow) << c.what << " " << withMouse;
            // Between the shrink and the size that fits, only the notice.
            for (int i = small; i < back; ++i) EXPECT_TRUE(notice(screens[i])) << c.what << "\n" << screens[i];
            EXPECT_EQ(rowOf(screens[back], c.row), rowOf(screens[opened], c.row)) << c.what << "\n" << screens[back];
            EXPECT_EQ(rowOf(screens[back], 30), "C:\\ARC\\X.LZH") << c.what;
            EXPECT_EQ(screenRows(), 30);
            if (c.opening[0] != 'f') {
                EXPECT_EQ(shownView().currentRow(), 0) << c.what;  // the Enter and the x did nothing
            }
            EXPECT_TRUE(headless.script.empty()) << c.what;
        }
}

}  // namespace

namespace {

// The archiver that deletes the last member removes the archive's file.
std::string archiveFile;
int archiverGone(const char*, const std::vector<std::string>&, bool) {
    std::remove(archiveFile.c_str());
    return 0;
}

// The last member deleted, the archive is gone and a message says so over
// an empty list screen: a resize then lays out the key line and the path
// for the new height, with no rows, and the message comes back over them.
TEST_F(BrowseResizeUnderBoxes, AResizeOverTheEmptyListAfterTheLastDeletion) {
    host.spawn = archiverGone;
    showList({{"A.TXT"}});
    archiveFile = ::testing::TempDir() + "gone-XXXXXX";
    const int fd = ::mkstemp(archiveFile.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    shownArchive.path = archiveFile;
    headless.recordScreens = true;
    scriptKeys({Key::F2, Key::Enter, ' '});  // delete, confirm, the pause's key
    scriptResize(20);
    scriptKey(' ');  // closes the message
    browseLoop(testSession);
    std::remove(archiveFile.c_str());
    shownArchive.path.clear();
    const std::vector<std::string>& screens = headless.screensAtWaits;
    ASSERT_GE(screens.size(), 5u);
    const std::string& resized = screens[4];
    EXPECT_EQ(std::count(resized.begin(), resized.end(), '\n') + 1, 20) << resized;
    EXPECT_EQ(rowOf(resized, 20), "C:\\ARC\\X.LZH") << resized;
    EXPECT_NE(resized.find("The archive is empty now and was removed."), std::string::npos) << resized;
    EXPECT_EQ(resized.find("A.TXT"), std::string::npos) << resized;
    EXPECT_TRUE(headless.script.empty());
}

}  // namespace
