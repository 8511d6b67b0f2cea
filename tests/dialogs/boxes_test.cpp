/*
 * Checks boxes cell by cell on a headless terminal: the frame, shadow and window, then what
 * closing puts back, and last the message box with keys and mouse. The usual course is to open the
 * screen, copy its cells, script the input, run the call and compare. Input has to be scripted
 * before showError, which returns only once something closes it. What the box looked like
 * meanwhile is read from the captured shots, and what it left behind from the live cells.
 */
#include "dialogs/boxes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "mouse/screens.h"
#include "mouse/mouse.h"
#include "platform/keyboard.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "support/screendump.h"
#include "support/screenshots.h"
#include "platform/colours.h"

namespace {

// Each test starts here, since the terminal, colours and hit-test state are global. The colours
// are emptied before the defaults are set, so nothing changed by an earlier test stays. Capturing
// starts last, after the background is filled, and the tests then find the open box in shot 0.
void openScreen(int mode = 3) {
    useHeadlessTerminal(25, mode);
    hitTestReset();
    colours = ColourScheme{};
    defaultColours();
    fillPattern();
    captureScreens();
}

// Screen columns and rows counted from 1, with both edges belonging to the box.
struct Rect {
    int left, top, right, bottom;
};

// 21 columns by 6 rows with the frame, 19 by 4 inside. It stands far enough from the screen's
// edges for the whole shadow to fit.
constexpr Rect kBox{10, 4, 30, 9};

// The line-drawing characters take several bytes in UTF-8, so the std::string(n, c) constructor
// cannot repeat them.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(DrawBox, FrameInHotKeyAttrAndInteriorClearedAsTheWindow) {
    openScreen();
    drawBox(kBox.left, kBox.top, kBox.right, kBox.bottom, false);
    EXPECT_EQ(rowText(4, 10, 30), "┌" + repeat("─", 19) + "┐");
    EXPECT_EQ(rowText(9, 11, 29), repeat("─", 19));
    EXPECT_EQ(rowText(9, 10, 10), "└");
    EXPECT_EQ(rowText(9, 30, 30), "┘");
    for (int row = 5; row <= 8; ++row) {
        EXPECT_EQ(rowText(row, 10, 10), "│");
        EXPECT_EQ(rowText(row, 30, 30), "│");
        EXPECT_EQ(rowText(row, 11, 29), std::string(19, ' '));
        // attrRow turns each attribute into its letter: 0x71 for the two frame cells, 0x70 for the
        // 19 between them.
        EXPECT_EQ(attrRow(row, {{0x71, 'h'}, {0x70, 'b'}}, 10, 30), "h" + std::string(19, 'b') + "h");
    }
    EXPECT_EQ(attrRow(4, {{0x71, 'h'}}, 10, 30), std::string(21, 'h'));
    EXPECT_EQ(attrRow(9, {{0x71, 'h'}}, 10, 30), std::string(21, 'h'));
    // The interior is the window now, with the cursor on its first cell.
    EXPECT_EQ(console.winLeft, 11);
    EXPECT_EQ(console.winTop, 5);
    EXPECT_EQ(console.winRight, 29);
    EXPECT_EQ(console.winBottom, 8);
    // The cursor counts from the window's corner, so 1,1 here is screen column 11, row 5.
    EXPECT_EQ(cursorX(), 1);
    EXPECT_EQ(cursorY(), 1);
    EXPECT_EQ(textAttr(), colours.barAttr);
}

bool inRect(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// The shadow strips: columns right+1, right+2 of rows top+1..bottom, and
// row bottom+1 of columns left+2..right+2.
bool inShadow(int x, int y, const Rect& r) {
    // For kBox these are columns 31 and 32 of rows 5 to 9, and columns 12 to 32 of row 10.
    return inRect(x, y, r.right + 1, r.top + 1, r.right + 2, r.bottom) ||
           inRect(x, y, r.left + 2, r.bottom + 1, r.right + 2, r.bottom + 1);
}

// The parameter is the video mode and whether a shadow is expected in it.
class ShadowByMode : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(ShadowByMode, DarkensBothStripsKeepingTheirCharactersOnlyInModesAboveTwo) {
    const auto [mode, drawn] = GetParam();
    openScreen(mode);
    // Taken after the background is filled and before the box is drawn, so every cell outside the
    // box has a known earlier character and attribute.
    const CellCopy before = copyCells();
    drawBox(kBox.left, kBox.top, kBox.right, kBox.bottom, true);
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            // The box's own cells are left to the test above; this one looks at everything around
            // them.
            if (inRect(x, y, kBox.left, kBox.top, kBox.right, kBox.bottom)) continue;
            // The copy is indexed from 0, row first, while cellAt takes column and row from 1.
            const Cell& was = before.cells[y - 1][x - 1];
            const Cell& now = cellAt(x, y);
            EXPECT_EQ(now.ch, was.ch) << x << "," << y;
            const uint8_t expected = drawn && inShadow(x, y, kBox) ? 0x08 : was.attr;
            EXPECT_EQ(now.attr, expected) << x << "," << y;
        }
}

// Modes 2 and 3 stand on either side of the limit.
INSTANTIATE_TEST_SUITE_P(Modes, ShadowByMode,
                         ::testing::Values(std::pair{0, false}, std::pair{1, false}, std::pair{2, false},
                                           std::pair{3, true}, std::pair{7, true}, std::pair{64, true}));

TEST(DrawBox, ShadowLeavesTheFourCornerCellsAndShadesTheFarCorner) {
    openScreen();
    const CellCopy before = copyCells();
    drawBox(kBox.left, kBox.top, kBox.right, kBox.bottom, true);
    const int below = kBox.bottom + 1;
    // The shadow is set off by two columns and one row, so columns 10 and 11 below the box and
    // columns 31 and 32 beside its top row stay as they were.
    for (auto [x, y] : {std::pair{kBox.left, below}, {kBox.left + 1, below}, {kBox.right + 1, kBox.top},
                        {kBox.right + 2, kBox.top}}) {
        EXPECT_EQ(cellAt(x, y).attr, before.cells[y - 1][x - 1].attr) << x << "," << y;
        EXPECT_EQ(cellAt(x, y).ch, before.cells[y - 1][x - 1].ch) << x << "," << y;
    }
    const Cell& corner = cellAt(kBox.right + 2, below);
    EXPECT_EQ(corner.attr, 0x08);
    // Column right + 2 is index right + 1 in the copy.
    EXPECT_EQ(corner.ch, before.cells[below - 1][kBox.right + 1].ch);
}

// The parameter is the video mode and whether the box asks for a shadow. Mode 2 with true is the
// case where one is asked for but not drawn.
class OpenCloseByMode : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(OpenCloseByMode, ClosingPutsBackEveryCellIncludingTheShadowMargin) {
    const auto [mode, shadow] = GetParam();
    openScreen(mode);
    const CellCopy before = copyCells();
    Box box(kBox.left, kBox.top, kBox.right, kBox.bottom, shadow);
    openBox(box);
    EXPECT_EQ(textAttr(), colours.barAttr);
    // Changes the interior after opening, so closing has to bring back the cells from before the
    // box, not merely remove its frame.
    putText("some text in the box");
    closeBox(box);
    EXPECT_TRUE(sameCells(before, copyCells()));
    EXPECT_EQ(console.winLeft, 1);
    EXPECT_EQ(console.winTop, 1);
    EXPECT_EQ(console.winRight, 80);
    EXPECT_EQ(console.winBottom, 25);
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenCloseByMode,
                         ::testing::Values(std::pair{3, true}, std::pair{3, false}, std::pair{2, true},
                                           std::pair{7, true}));

TEST(SaveArea, CoversTheShadowMarginWhetherOrNotItIsDrawn) {
    // With a shadow the area grows by two columns and one row: 9 to 71 is 63 columns, 65 with the
    // margin, and 5 to 11 is 7 rows, so 8. Without one it is the box alone: 44 to 80 is 37 columns
    // by 9 rows.
    EXPECT_EQ(saveAreaSize(9, 5, 71, 11, true), 65 * 8);
    EXPECT_EQ(saveAreaSize(44, 1, 80, 9, false), 37 * 9);
    EXPECT_EQ(saveAreaSize(58, 2, 77, 6, true), 22 * 6);
}

// A text with the box and the button column it must lead to.
struct MessageCase {
    const char* text;
    Rect box;
    int buttonColumn;
};

class MessageBox : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageBox, ShowsTheTextAndButtonThenRestoresAfterAKey) {
    const MessageCase c = GetParam();
    openScreen();
    const CellCopy before = copyCells();
    scriptKey('x');
    showError(c.text);
    // Everything below reads shot 0, so there must be one.
    ASSERT_GE(shotCount(), 1);
    const int len = static_cast<int>(std::strlen(c.text));
    // The frame corners.
    EXPECT_EQ(shotRowText(0, 5, c.box.left, c.box.left), "┌");
    EXPECT_EQ(shotRowText(0, 5, c.box.right, c.box.right), "┐");
    EXPECT_EQ(shotRowText(0, 11, c.box.left, c.box.left), "└");
    EXPECT_EQ(shotRowText(0, 11, c.box.right, c.box.right), "┘");
    // The text starts four columns right of the frame's left edge: with the edge at 16, its 39
    // characters fill columns 20 to 58.
    EXPECT_EQ(shotRowText(0, 7, c.box.left + 4, c.box.left + 3 + len), c.text);
    EXPECT_EQ(shotAttrRow(0, 7, {{0x70, 'b'}}, c.box.left + 1, c.box.right - 1),
              std::string(c.box.right - c.box.left - 1, 'b'));
    EXPECT_EQ(shotRowText(0, 9, c.buttonColumn, c.buttonColumn + 28), "[ Press Any Key To Continue ]");
    EXPECT_EQ(shotAttrRow(0, 9, {{0x4F, 'a'}}, c.buttonColumn, c.buttonColumn + 28), std::string(29, 'a'));
    EXPECT_EQ(shotRowText(0, 9, c.buttonColumn - 1, c.buttonColumn - 1), " ");
    // The shadow reaches row 12 and column right + 2.
    EXPECT_EQ(shot(0).cellAt(c.box.right + 2, 12).attr, 0x08);
    EXPECT_TRUE(sameCells(before, copyCells()));
    EXPECT_EQ(console.winRight, 80);
    EXPECT_EQ(console.winBottom, 25);
}

// The box is nine columns wider than its text: two for the frame, three blanks before the text and
// four after. So 39 characters give 48 columns, 16 to 63. The 29-column button is centred, and the
// odd half column goes to the left: 25 in that box, 26 in the two others.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBox,
    ::testing::Values(MessageCase{"Unable to print.  Please check printer.", {16, 5, 63, 11}, 25},
                      MessageCase{"This file is not an LZH archive.", {20, 5, 60, 11}, 26},
                      MessageCase{"A text of fifty-four characters, just as long as that.", {9, 5, 71, 11}, 26}));

TEST(MessageBox, TheKeyThatClosesItIsNotSeenAfterwards) {
    openScreen();
    scriptKeys({'x', 'y'});
    showError("Unable to read entire file.");
    // Getting y shows that the box took x and nothing more; the count below shows that it did not
    // read on past the script.
    EXPECT_EQ(readKey(), 'y');
    EXPECT_EQ(headless.readsPastEnd, 0);
}

// A message may come while another dialog's interior is the window (a
// member the archiver cannot be given, refused under the delete box): the
// message box still stands in its own place, and closing it gives the
// dialog back.
TEST(MessageBox, StandsInItsPlaceOverAnotherOpenDialog) {
    openScreen();
    Box confirmation = deleteConfirmBox();
    openBox(confirmation);
    // Copied with the confirmation already open, so the comparison at the end asks for that dialog
    // back, not for the screen beneath it.
    const CellCopy under = copyCells();
    scriptKey('x');
    showError("Unable to print.  Please check printer.");
    EXPECT_EQ(shotRowText(0, 5, 16, 16), "┌");
    EXPECT_EQ(shotRowText(0, 5, 63, 63), "┐");
    EXPECT_EQ(shotRowText(0, 11, 16, 16), "└");
    EXPECT_EQ(shotRowText(0, 7, 20, 58), "Unable to print.  Please check printer.");
    EXPECT_EQ(shotRowText(0, 9, 25, 53), "[ Press Any Key To Continue ]");
    EXPECT_TRUE(sameCells(under, copyCells()));
}

TEST(MessageBox, FitsTheLongestTextWithinTheScreen) {
    openScreen();
    // 69 characters make a box of 78 columns, 1 to 78, and its shadow takes the last two. One more
    // would push the shadow off the screen.
    const std::string text(69, 'W');
    const CellCopy before = copyCells();
    scriptKey(' ');
    showError(text.c_str());
    EXPECT_EQ(shotRowText(0, 5, 1, 1), "┌");
    EXPECT_EQ(shotRowText(0, 5, 78, 78), "┐");
    EXPECT_EQ(shot(0).cellAt(80, 6).attr, 0x08);  // the shadow ends in column 80
    EXPECT_EQ(shot(0).cellAt(80, 12).attr, 0x08);
    EXPECT_TRUE(sameCells(before, copyCells()));
}

}  // namespace

namespace {

// The mouse has to be declared present before initMouse looks for it. A failed ASSERT in a helper
// leaves only the helper; the calling test goes on.
void openMouseScreen() {
    openScreen();
    headless.hasMouse = true;
    ASSERT_EQ(initMouse(), 1);
}

// A button held from before the box opened: pressed and seen down already.
void holdButton(int column, int row) {
    scriptMouse(MouseAction::Press, 1, column, row, 1);
    uint16_t buttons, x, y;
    // Reading takes the press out of the script, so showError starts with the button already down
    // and has no new press to see.
    mouseRead(buttons, x, y);
    ASSERT_EQ(buttons, 1);
}

TEST(MessageBoxMouse, AButtonHeldWhenItOpensDoesNotCloseIt) {
    openMouseScreen();
    holdButton(40, 9);
    scriptMouse(MouseAction::Release, 1, 40, 9);
    // Two keys tell the outcomes apart: had the release closed the box, x would still be waiting
    // and readKey would return it.
    scriptKeys({'x', 'y'});
    showError("Unable to read entire file.");
    EXPECT_EQ(readKey(), 'y');  // the release did not close it; x did
}

TEST(MessageBoxMouse, AKeyPressedWhileTheButtonIsStillHeldClosesItAndIsRead) {
    openMouseScreen();
    holdButton(40, 9);
    // No release is scripted, so the box must accept a key without first waiting for the button to
    // come up.
    scriptKeys({'x', 'y'});
    showError("Unable to read entire file.");
    EXPECT_EQ(readKey(), 'y');  // x closed it and is not seen afterwards
}

TEST(MessageBoxMouse, ReleasingThenPressingAgainClosesIt) {
    openMouseScreen();
    const CellCopy before = copyCells();
    holdButton(40, 9);
    scriptMouse(MouseAction::Release, 1, 40, 9);
    // After the release this is a fresh press, which may close the box. Otherwise the box would
    // have taken k, and the last check would fail.
    scriptClick(40, 9);
    scriptKey('k');
    showError("Unable to read entire file.");
    EXPECT_TRUE(sameCells(before, copyCells()));
    EXPECT_EQ(readKey(), 'k');  // the click left no key behind
}

TEST(MessageBoxMouse, AClickClosesItAndLeavesNoKeyBehind) {
    for (uint8_t button : {1, 2, 4}) {
        openMouseScreen();
        // Row 20 lies below the box, which ends at row 11, so a click need not hit the button or
        // even the box. Each of the three mouse buttons is tried alone.
        scriptClick(10, 20, button);
        scriptKey('k');
        showError("Unable to print.  Please check printer.");
        EXPECT_EQ(readKey(), 'k') << int(button);
        EXPECT_EQ(headless.readsPastEnd, 0);
        EXPECT_EQ(mouse.visibility, 0) << "the pointer is shown again";
    }
}

TEST(MessageBoxMouse, WithoutAMouseOnlyAKeyClosesIt) {
    openScreen();
    // Nothing here announces or starts a mouse, so the scripted click must go unnoticed. If it
    // closed the box, x would be read below instead of y.
    scriptClick(40, 9);
    scriptKeys({'x', 'y'});
    showError("Unable to print.  Please check printer.");
    EXPECT_EQ(readKey(), 'y');
}

}  // namespace

namespace {

TEST(MessageBoxMouse, TheClickThatClosesItDoesNotActOnTheListAfterwards) {
    showNumberedList(30);
    headless.hasMouse = true;
    ASSERT_EQ(initMouse(), 1);
    const CellCopy before = copyCells();
    scriptClick(10, 15);  // on the row of entry 13
    scriptKey('k');
    showError("Unable to read entire file.");
    // The list is polled just as after a real message: 0 means that no click was left for it. The
    // checks below confirm that the selection stayed on row 0 and that the screen is unchanged.
    EXPECT_EQ(pollMouse(MouseScreen::List, &shownView()), 0);
    EXPECT_EQ(readKey(), 'k');
    EXPECT_EQ(shownView().currentRow(), 0);
    EXPECT_TRUE(sameCells(before, copyCells()));
}

}  // namespace
