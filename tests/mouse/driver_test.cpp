/*
 * Exercises the mouse driver itself: set-up, the pointer's visibility, reads, peeks and moves.
 * Tests that begin with openListScreen decide for themselves whether a mouse answers, while
 * openMouseScreen also runs initMouse and puts in the fake clock. Input is written to the headless
 * script first, then taken by mouseRead or pollMouse, and what stays in the script shows how far
 * the driver read. Scripts and the overlay count cells from 1, but the driver reports units of
 * eight from 0, so column 11 is x 80.
 */
#include <gtest/gtest.h>

#include <string>

#include "mouse/mouse.h"
#include "mousefixture.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "support/headless.h"
#include "support/listfixture.h"

namespace {

class MouseDriver : public MouseTest {};

TEST_F(MouseDriver, WithoutMouseReportsNothingIsSetUpAndPollReturnsAtOnce) {
    openListScreen();
    headless.hasMouse = false;
    scriptClick(10, 5);
    EXPECT_EQ(detectMouse(), 0);
    EXPECT_EQ(initMouse(), 0);
    EXPECT_FALSE(mouse.mousePresent);
    EXPECT_FALSE(headless.mouseReporting);
    EXPECT_EQ(pollMouse(MouseScreen::List, &shownView()), 0);
    EXPECT_EQ(headless.script.size(), 2u);  // the click was not even looked at
    EXPECT_EQ(headless.readsPastEnd, 0);
}

TEST_F(MouseDriver, ResetThatNobodyAnswersLeavesTheBlockAlone) {
    openListScreen();
    // A reset goes in with ax 0. With no driver to answer, ax is still 0 afterwards, which reads
    // as no mouse, and the 7 in bx must survive.
    MouseRegs regs{0, 7, 8, 9};
    mouseCall(regs);
    EXPECT_EQ(regs.ax, 0);
    EXPECT_EQ(regs.bx, 7);
}

struct SetUpCase {
    int rows, mode;
    uint16_t maxY, pointerMask;
};

class MouseSetUp : public MouseTest, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(MouseSetUp, RecordsRangesMasksAndSpeedsAndShowsThePointer) {
    const SetUpCase c = GetParam();
    openListScreen(c.rows, c.mode);
    headless.hasMouse = true;
    EXPECT_EQ(initMouse(), 1);
    EXPECT_TRUE(mouse.mousePresent);
    EXPECT_TRUE(headless.mouseReporting);
    EXPECT_EQ(mouse.minX, 0);
    EXPECT_EQ(mouse.maxX, 632);
    EXPECT_EQ(mouse.minY, 0);
    // maxY is rows times 8, such as 43 * 8 = 344, whereas maxX is the start of column 80, (80 - 1)
    // * 8 = 632.
    EXPECT_EQ(mouse.maxY, c.maxY);
    EXPECT_EQ(mouse.screenMask, 0x77FF);
    EXPECT_EQ(mouse.pointerMask, c.pointerMask);
    EXPECT_EQ(mouse.mickeysX, 4);
    EXPECT_EQ(mouse.mickeysY, 15);
    EXPECT_EQ(mouse.visibility, 0);
    EXPECT_EQ(pointerOverlay.screenMask, 0x77FF);
    EXPECT_EQ(pointerOverlay.pointerMask, c.pointerMask);
}

INSTANTIATE_TEST_SUITE_P(Screens, MouseSetUp,
                         ::testing::Values(SetUpCase{25, 3, 200, 0x3800}, SetUpCase{43, 3, 344, 0x3800},
                                           SetUpCase{50, 3, 400, 0x3800}, SetUpCase{25, 7, 200, 0x7700}),
                         [](const auto& info) {
                             // Test names must be unique within a suite. Two cases have 25 rows,
                             // so the mode is needed to tell rows25mode3 from rows25mode7.
                             return "rows" + std::to_string(info.param.rows) + "mode" + std::to_string(info.param.mode);
                         });

TEST_F(MouseDriver, ShowIsCappedSoOneHideAfterTwoShowsHides) {
    openMouseScreen();
    scriptMotion(5, 5, 0);
    uint16_t b, x, y;
    mouseRead(b, x, y);  // the terminal has told where the pointer is
    struct Step {
        void (*call)();
        bool visible;
    };
    // Traced as a count that starts at 0 and cannot rise above it: 0, 0, -1, -2, -1, 0, with the
    // pointer visible at 0. Without the cap, the first hide would leave the pointer on the screen.
    const Step steps[] = {{mouseShow, true}, {mouseShow, true}, {mouseHide, false}, {mouseHide, false},
                          {mouseShow, false}, {mouseShow, true}};
    for (const Step& step : steps) {
        step.call();
        EXPECT_EQ(pointerOverlay.visible, step.visible);
    }
}

TEST_F(MouseDriver, WithoutADriverShowHideAndMoveDoNothing) {
    openListScreen();
    mouseHide();
    mouseMoveTo(80, 80);
    EXPECT_EQ(mouse.visibility, 0);
    EXPECT_EQ(mouse.lastX, 0);
}

TEST_F(MouseDriver, PointerIsDrawnOnlyOnceATerminalReportPlacedIt) {
    openMouseScreen();
    EXPECT_FALSE(pointerOverlay.visible);
    scriptMotion(12, 7, 0);
    uint16_t b, x, y;
    mouseRead(b, x, y);
    EXPECT_TRUE(pointerOverlay.visible);
    EXPECT_EQ(pointerOverlay.column, 12);
    EXPECT_EQ(pointerOverlay.row, 7);
}

TEST_F(MouseDriver, APressAndItsReleaseArrivingTogetherAreSeenByTwoReads) {
    openMouseScreen();
    scriptClick(11, 4, 2);
    uint16_t buttons, x, y;
    // The read stops at the press although the release is already queued. Were both taken at once,
    // the buttons would read 0 and the click would be lost.
    mouseRead(buttons, x, y);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 24);
    mouseRead(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(mouse.presses, 1u);
}

TEST_F(MouseDriver, AReadTakesNoReportQueuedBehindAKey) {
    openMouseScreen();
    scriptKey('a');
    scriptClick(3, 3);
    uint16_t buttons, x, y;
    mouseRead(buttons, x, y);
    // The key stands ahead of the click, so this read must stop there. Once readKey has taken the
    // key, the next read reaches the press.
    EXPECT_EQ(buttons, 0);
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 'a');
    mouseRead(buttons, x, y);
    EXPECT_EQ(buttons, 1);
}

TEST_F(MouseDriver, MoveToSetsThePositionTheNextReadReports) {
    openMouseScreen();
    mouseMoveTo(160, 40);
    uint16_t buttons, x, y;
    mouseRead(buttons, x, y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 40);
    // The overlay follows the move without any report from the terminal: 160 / 8 + 1 = 21 and 40 /
    // 8 + 1 = 6.
    EXPECT_EQ(pointerOverlay.column, 21);
    EXPECT_EQ(pointerOverlay.row, 6);
}

TEST_F(MouseDriver, PeekReportsTheLastStateWithoutTakingAReport) {
    openMouseScreen();
    scriptClick(9, 9);
    uint16_t buttons, x, y;
    mouseRead(buttons, x, y);
    mousePeek(buttons, x, y);
    EXPECT_EQ(buttons, 1);
    mousePeek(buttons, x, y);
    EXPECT_EQ(buttons, 1);
    // The event left is the release. Had either peek taken it, the button would have read 0.
    EXPECT_EQ(headless.script.size(), 1u);
}

}  // namespace
