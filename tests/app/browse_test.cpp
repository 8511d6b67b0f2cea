#include <gtest/gtest.h>

#include "app/browse.h"
#include "app/settings.h"
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/fixtures.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "support/screendump.h"
#include "support/screenshots.h"

namespace {

void run(std::initializer_list<uint8_t> keys) {
    scriptKeys(keys);
    scriptKey(Key::Esc);
    browseLoop();
}

int highlightedRow() {
    for (int row = 2; row < screenRows(); ++row)
        if (cellAt(3, row).attr == colours.cursorAttr) return row;
    return 0;
}

TEST(BrowsePageKeys, PgDnMovesThePageAndTheHighlightBySevenOnThirtyEntries) {
    showNumberedList(30);
    run({Key::PgDn});
    EXPECT_EQ(listScreen.topIndex, 7);
    EXPECT_EQ(listScreen.currentIndex, 7);
    EXPECT_EQ(rowText(2, 3, 14), "FILE0007.DAT");
    EXPECT_EQ(highlightedRow(), 2);
    EXPECT_EQ(listScreen.scrollBar.thumbRow(), 23);
}

TEST(BrowsePageKeys, PgDnWithTheLastEntryShownAndPgUpAtTheTopDoNothing) {
    showNumberedList(20);
    run({Key::Down, Key::Down, Key::PgDn, Key::PgUp});
    EXPECT_EQ(listScreen.topIndex, 0);
    EXPECT_EQ(listScreen.currentIndex, 2);
}

TEST(BrowsePageKeys, PgUpKeepsTheHighlightsScreenRow) {
    showNumberedList(100);
    run({Key::PgDn, Key::PgDn, Key::Down, Key::Down, Key::PgUp});
    EXPECT_EQ(listScreen.topIndex, 22);
    EXPECT_EQ(listScreen.currentIndex, 24);
    EXPECT_EQ(highlightedRow(), 4);
}

TEST(BrowsePageKeys, EndOnAShortListHighlightsTheLastEntryWithTheTopAtZero) {
    showNumberedList(5);
    run({Key::End});
    EXPECT_EQ(listScreen.topIndex, 0);
    EXPECT_EQ(listScreen.currentIndex, 4);
    EXPECT_EQ(highlightedRow(), 6);
}

TEST(BrowsePageKeys, EndAndHomeOnALongList) {
    showNumberedList(100);
    run({Key::End});
    EXPECT_EQ(listScreen.topIndex, 77);
    EXPECT_EQ(listScreen.currentIndex, 99);
    EXPECT_EQ(rowText(24, 3, 14), "FILE0099.DAT");
    scriptKey(Key::Home);
    run({});
    EXPECT_EQ(listScreen.topIndex, 0);
    EXPECT_EQ(listScreen.currentIndex, 0);
    EXPECT_EQ(listScreen.scrollBar.thumbRow(), 3);
}

TEST(BrowseMoves, UpOnTheFirstAndDownOnTheLastDoNothing) {
    showNumberedList(2);
    run({Key::Up, Key::Down, Key::Down, Key::Down});
    EXPECT_EQ(listScreen.currentIndex, 1);
}

TEST(BrowseMoves, DownOnTheBottomRowScrollsOneRowInsteadOfRepainting) {
    showNumberedList(30);
    for (int i = 0; i < 22; ++i) scriptKey(Key::Down);
    run({});
    headless.scrolls.clear();
    headless.changedRows.clear();
    run({Key::Down});
    EXPECT_EQ(listScreen.topIndex, 1);
    EXPECT_EQ(listScreen.currentIndex, 23);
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
    EXPECT_EQ(listScreen.topIndex, 6);
    EXPECT_EQ(listScreen.currentIndex, 6);
    EXPECT_EQ(rowText(2, 3, 14), "FILE0006.DAT");
    EXPECT_EQ(highlightedRow(), 2);
}

TEST(BrowseColumn, F9FlipsAltCAndAltHOnlySwitchToTheirOwnMode) {
    showNumberedList(3);
    run({Key::AltH});
    EXPECT_FALSE(listScreen.showCrc);
    EXPECT_EQ(headless.changedRows.back(), 0) << "Alt-H in the directory mode must not redraw";
    run({Key::AltC});
    EXPECT_TRUE(listScreen.showCrc);
    EXPECT_EQ(rowText(2, 51, 54), "BEEF");
    run({Key::AltC});
    EXPECT_EQ(headless.changedRows.back(), 0) << "Alt-C in the CRC mode must not redraw";
    run({Key::F9});
    EXPECT_FALSE(listScreen.showCrc);
    EXPECT_EQ(rowText(1, 61, 66), "F9 CRC");
}

TEST(BrowseKeys, KeyCodeZeroDoesNothing) {
    showNumberedList(3);
    run({});
    run({0});
    EXPECT_EQ(headless.changedRows.back(), 0);
    EXPECT_EQ(listScreen.currentIndex, 0);
}

TEST(BrowseKeys, MinusSearchesFirstThenUnmarksWhereTheSearchEndedAndAdvances) {
    showList({{"A.TXT"}, {"B.TXT"}, {"-X.TXT"}, {"C.TXT"}});
    run({Key::CtrlRight, '-', Key::Esc});
    EXPECT_FALSE(isMarked(entryAt(2)));
    EXPECT_TRUE(isMarked(entryAt(0)));
    EXPECT_TRUE(isMarked(entryAt(3)));
    EXPECT_EQ(listScreen.currentIndex, 3);
}

TEST(BrowseKeys, LetterSearchesAndHasNoFurtherEffect) {
    showList({{"A.TXT"}, {"B.TXT"}, {"README.TXT"}});
    run({'r', Key::Enter});
    EXPECT_EQ(listScreen.currentIndex, 2);
    EXPECT_FALSE(isMarked(entryAt(2)));
}

TEST(BrowseKeys, SpaceTogglesAndAdvancesTheMouseCodeTogglesInPlace) {
    showNumberedList(4);
    run({Key::Space, Key::LeftClickOnCursor, Key::LeftClickOnCursor});
    EXPECT_TRUE(isMarked(entryAt(0)));
    EXPECT_FALSE(isMarked(entryAt(1)));
    EXPECT_EQ(listScreen.currentIndex, 1);
    run({Key::Up, Key::Space});
    EXPECT_FALSE(isMarked(entryAt(0)));
    EXPECT_EQ(listScreen.currentIndex, 1);
}

TEST(BrowseResize, LaysTheScreenOutForTheNewHeightKeepingTheHighlight) {
    showNumberedList(100);
    run({Key::PgDn, Key::PgDn});
    ASSERT_EQ(listScreen.currentIndex, 44);
    scriptResize(20);
    run({});
    EXPECT_EQ(screenRows(), 20);
    EXPECT_EQ(listScreen.pageRows, 17);
    EXPECT_LE(listScreen.topIndex, 44);
    EXPECT_GE(listScreen.topIndex + listScreen.pageRows, 44);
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
    browseLoop();  // the Esc comes only when the program waits after the script
    // The screen the program waited on after the resize, before the Esc.
    ASSERT_GE(shotCount(), 2);
    EXPECT_EQ(shot(-1).screenRows, 20);
    EXPECT_EQ(shotRowText(-1, 20, 1, 12), "C:\\ARC\\X.LZH");
}

TEST(BrowseResize, AHeightFromTheCommandLineStays) {
    showNumberedList(100);
    settings.rowsFromArgs = true;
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
    EXPECT_EQ(listScreen.currentIndex, 0);  // the 'x' closed the box, it searched nothing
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
        browseLoop();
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
    EXPECT_EQ(listScreen.currentIndex, 1);
    EXPECT_EQ(screenRows(), 25);
    EXPECT_EQ(rowText(3, 3, 14), "FILE0001.DAT");
}

}  // namespace
