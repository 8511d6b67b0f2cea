#include <gtest/gtest.h>
#include <unistd.h>

#include "app/browse.h"
#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "mousefixture.h"
#include "operations/runpaths.h"
#include "platform/keyboard.h"
#include "support/fixtures.h"
#include "support/headless.h"
#include "support/lzhwriter.h"
#include "support/screendump.h"

namespace {

// The browse loop with the mouse: the script's clicks, then Esc.
class BrowseWithMouse : public MouseTest {
protected:
    void SetUp() override { openMouseList(30); }
    static void browse() {
        scriptKey(Key::Esc);
        browseLoop(testSession);
    }
};

TEST_F(BrowseWithMouse, ClickARowThenClickItAgainToMarkIt) {
    scriptClick(10, 5);
    scriptClick(10, 5);
    browse();
    EXPECT_EQ(shownView().currentRow(), 3);
    EXPECT_TRUE(isMarked(entryAt(3)));
    EXPECT_EQ(highlightedRow(), 5);
    EXPECT_FALSE(isMarked(entryAt(4)));
}

// F3's box closes on a click anywhere, and the click is spent on it: the
// row under it is not highlighted.
TEST_F(BrowseWithMouse, AClickClosesTheMembersDetailsAndIsSpentOnThem) {
    LzhMember first;
    first.name = entryAt(0)->name;
    const std::string path = tempArchivePath("details.lzh");
    ASSERT_TRUE(writeBytes(path, lzhArchive({first})));
    shownArchive.path = path;
    const std::string before = screenText(1, 25);
    headless.recordScreens = true;
    scriptKey(Key::F3);
    scriptClick(10, 8);
    browse();
    unlink(path.c_str());
    bool shown = false;
    for (const std::string& screen : headless.screensAtWaits)
        shown = shown || (screen.find("Member") != std::string::npos && screen.find("Header level  1") != std::string::npos);
    EXPECT_TRUE(shown);
    EXPECT_EQ(headless.readsPastEnd, 0);  // the click closed the box, the Esc left the list
    EXPECT_EQ(shownView().currentRow(), 0);
    EXPECT_EQ(screenText(1, 25), before);
}

TEST_F(BrowseWithMouse, WheelMovesTheHighlightAndScrollsAtTheBottom) {
    for (int notch = 0; notch < 25; ++notch) scriptWheel(true, 40, 10);
    scriptWheel(false, 40, 10);
    browse();
    EXPECT_EQ(shownView().currentRow(), 24);
    EXPECT_EQ(shownView().top(), 3);
}

TEST_F(BrowseWithMouse, TheExitFieldOfTheKeyLineEndsTheLoop) {
    scriptClick(5, 1);
    scriptClick(10, 6);  // never reached
    browseLoop(testSession);
    EXPECT_EQ(shownView().currentRow(), 0);
    EXPECT_EQ(headless.readsPastEnd, 0);
}

TEST_F(BrowseWithMouse, MarkMenuFromTheKeyLineAndItsFirstItem) {
    scriptClick(35, 1);  // F6 MARK
    scriptClick(30, 3);  // Mark
    browse();
    EXPECT_TRUE(isMarked(entryAt(0)));
    EXPECT_EQ(shownView().currentRow(), 1);
}

TEST_F(BrowseWithMouse, ScrollBarClicksPageDownAndUp) {
    scriptClick(80, 20);
    browse();
    EXPECT_EQ(shownView().top(), 7);
    scriptClick(80, 3);
    browse();
    EXPECT_EQ(shownView().top(), 0);
}

// On 132 columns the key line and its menus stand 26 columns in, the
// scroll bar in the last column, and a click on a row anywhere along it
// highlights the row.
TEST_F(BrowseWithMouse, OnAWideScreenClicksFindWhatStandsThere) {
    scriptResize(25, 132);
    browse();
    scriptClick(35 + 26, 1);  // F6 MARK
    scriptClick(30 + 26, 3);  // Mark
    browse();
    EXPECT_TRUE(isMarked(entryAt(0)));
    EXPECT_EQ(shownView().currentRow(), 1);
    scriptClick(132, 20);
    browse();
    EXPECT_EQ(shownView().top(), 7);
    scriptClick(120, 5);
    browse();
    EXPECT_EQ(shownView().currentRow(), 10);
    scriptResize(25, 80);
    browse();
}

}  // namespace
