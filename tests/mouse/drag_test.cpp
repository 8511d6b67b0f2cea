#include <gtest/gtest.h>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "mousefixture.h"
#include "platform/console.h"
#include "support/fixtures.h"
#include "support/headless.h"
#include "platform/colours.h"
#include "support/screendump.h"

namespace {

using MouseScreen::List;

class ThumbDrag : public MouseTest {
protected:
    // Presses on the thumb, drags it along column 80 to `row` and lets go.
    static void dragThumbTo(int row) {
        const int from = shownView().scrollBar().thumbRow();
        scriptPress(80, from);
        const int step = row > from ? 1 : -1;
        for (int r = from; r != row; r += step) scriptMotion(80, r + step, 1);
        scriptRelease(80, row);
        EXPECT_EQ(pollScripted(List), 0);
    }
};

struct DropCase {
    int row;
    int32_t topIndex;
};

class ThumbDropOnHundredEntries : public ThumbDrag, public ::testing::WithParamInterface<DropCase> {};

// 25 rows: pageRows 22, lastIndex 100, span 78, the track rows 3 to 23.
TEST_P(ThumbDropOnHundredEntries, GivesTheTopOfThePage) {
    const DropCase c = GetParam();
    openMouseList(101);
    dragThumbTo(c.row);
    EXPECT_EQ(shownView().top(), c.topIndex);
    EXPECT_EQ(shownView().scrollBar().thumbRow(), c.row);  // the thumb stays where it was let go
    EXPECT_EQ(shownView().currentRow(), c.topIndex);
    EXPECT_EQ(highlightedRow(), 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, ThumbDropOnHundredEntries,
                         ::testing::Values(DropCase{13, 36}, DropCase{3, 0}, DropCase{4, 0}, DropCase{23, 78},
                                           DropCase{22, 73}),
                         [](const auto& info) { return "row" + std::to_string(info.param.row); });

TEST_F(ThumbDrag, TheThumbFollowsThePointerOnTheTrack) {
    openMouseList(101);
    scriptPress(80, 3);
    scriptMotion(80, 9, 1);
    scriptMotion(80, 24, 1);  // the down arrow is no track row
    scriptRelease(80, 24);
    EXPECT_EQ(pollScripted(List), 0);
    EXPECT_EQ(shownView().scrollBar().thumbRow(), 9);
    for (int row = 3; row <= 23; ++row) {
        EXPECT_EQ(cellByte(80, row), 0xB0);
        EXPECT_EQ(cellAt(80, row).attr, row == 9 ? alertAttr() : colours.barAttr) << "row " << row;
    }
    EXPECT_EQ(cellByte(80, 24), 0x1F);
}

TEST_F(ThumbDrag, LeavingColumn80EndsTheDrag) {
    openMouseList(101);
    scriptPress(80, 3);
    scriptMotion(80, 13, 1);
    scriptMotion(79, 13, 1);
    scriptMotion(79, 20, 1);
    scriptRelease(79, 20);
    pollScripted(List);
    EXPECT_EQ(shownView().scrollBar().thumbRow(), 13);
    EXPECT_EQ(shownView().top(), 36);
}

TEST_F(ThumbDrag, TheHighlightStaysWhenItIsStillOnThePage) {
    openMouseList(101);
    shownView().place(30, 40);
    shownView().drawPage();
    shownView().placeThumb();
    ASSERT_EQ(shownView().scrollBar().thumbRow(), 10);
    dragThumbTo(13);
    EXPECT_EQ(shownView().top(), 36);
    EXPECT_EQ(shownView().currentRow(), 40);
    EXPECT_EQ(highlightedRow(), 6);
}

TEST_F(ThumbDrag, TwoThousandEntriesReachTheLastPageFromTheLastTrackRow) {
    openMouseList(2000, 50);
    dragThumbTo(48);
    EXPECT_EQ(shownView().top(), 1999 - 47);
    EXPECT_EQ(shownView().currentRow(), 1999 - 47);
    dragThumbTo(26);
    EXPECT_EQ(shownView().top(), 22 * 1952 / 44);
}

// Seven rows leave no divisor in the drag arithmetic; the drag must still
// land on a page that exists.
TEST_F(ThumbDrag, AScreenTooShortForTheTrackArithmeticDoesNotDivideByZero) {
    openMouseList(40, 6);
    ASSERT_EQ(shownView().pageRows(), 3);
    dragThumbTo(4);
    EXPECT_GE(shownView().top(), 0);
    EXPECT_LE(shownView().top(), 39 - 3);
}

}  // namespace
