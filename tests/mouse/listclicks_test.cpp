/*
 * Checks what pollMouse makes of input on the list screen, where it either returns a key for the
 * browse loop or moves the highlight itself and returns 0. Each test draws a numbered list,
 * scripts clicks, drags, wheel notches or keys, and polls. List rows start at screen row 2,
 * between the key line on row 1 and the path line on the last row, with the scroll bar in column
 * 80. pollScripted and clickOn suit input that may be dropped, since they also read the Esc that
 * ends such a wait; direct pollMouse calls leave a waiting key for the test to read.
 */
#include <gtest/gtest.h>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "mousefixture.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "support/headless.h"

namespace {

using MouseScreen::List;

class ListClicks : public MouseTest {};

TEST_F(ListClicks, LeftClickOnAnotherRowMovesTheHighlightThenTogglesThenRightClickViews) {
    openMouseList(30);
    EXPECT_EQ(clickOn(List, 10, 5), 0);
    // Screen row 5 shows entry 5 - 2 = 3 while the top index is 0. The first click only moves the
    // highlight there, so it takes a second one on the same row to return LeftClickOnCursor.
    EXPECT_EQ(shownView().currentRow(), 3);
    EXPECT_EQ(highlightedRow(), 5);
    EXPECT_EQ(clickOn(List, 10, 5), Key::LeftClickOnCursor);
    EXPECT_EQ(clickOn(List, 40, 5, 2), Key::Enter);
    EXPECT_EQ(clickOn(List, 40, 5, 4), Key::Enter);
    EXPECT_EQ(shownView().currentRow(), 3);
}

TEST_F(ListClicks, OnlyTheLeftButtonAloneToggles) {
    openMouseList(30);
    scriptMouse(MouseAction::Press, 1, 10, 2, 1);
    // The held value 3 means buttons 1 and 2 are down together. The left button is no longer
    // alone, so this press gives Enter instead of another toggle.
    scriptMouse(MouseAction::Press, 2, 10, 2, 3);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::LeftClickOnCursor);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::Enter);  // the second button is a new press
}

TEST_F(ListClicks, TheResultComesWhileTheButtonIsStillDown) {
    openMouseList(30);
    scriptPress(10, 2);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::LeftClickOnCursor);
    // No release was scripted. A poll that waited for one would have run past the end of the
    // script and raised this count.
    EXPECT_EQ(headless.readsPastEnd, 0);
}

TEST_F(ListClicks, ClickBelowTheLastEntryMovesNothing) {
    openMouseList(5);
    // Five entries fill rows 2 to 6, so row 10 would be entry 8, which does not exist. The
    // highlight must stay where it was.
    EXPECT_EQ(clickOn(List, 10, 10), 0);
    EXPECT_EQ(shownView().currentRow(), 0);
    EXPECT_EQ(highlightedRow(), 2);
}

TEST_F(ListClicks, ClickOnARowOfALaterPageUsesTheTopIndex) {
    openMouseList(60);
    shownView().place(20, 20);
    shownView().drawPage();
    EXPECT_EQ(clickOn(List, 3, 24), 0);
    // The entry is the top index plus the row's offset: 20 + (24 - 2) = 42.
    EXPECT_EQ(shownView().currentRow(), 42);
}

struct ReleaseCase {
    const char* where;
    int column, row;
    uint8_t result;
};

class PressOnARow : public ListClicks, public ::testing::WithParamInterface<ReleaseCase> {};

// The highlight moves at the press; what the button does is decided where it
// comes up.
TEST_P(PressOnARow, ActsWhereTheButtonComesUp) {
    const ReleaseCase c = GetParam();
    openMouseList(30);
    scriptPress(10, 5);
    // The drag crosses row 12 on its way, yet the highlight must stay on row 5, because only the
    // press moves it. The release then decides the result, and another list row gives 0.
    scriptMotion(60, 12, 1);
    scriptMotion(c.column, c.row, 1);
    scriptRelease(c.column, c.row);
    EXPECT_EQ(pollScripted(List), c.result);
    EXPECT_EQ(shownView().currentRow(), 3);
    EXPECT_EQ(highlightedRow(), 5);
}

INSTANTIATE_TEST_SUITE_P(Releases, PressOnARow,
                         ::testing::Values(ReleaseCase{"DownArrow", 80, 24, Key::Down},
                                           ReleaseCase{"UpArrow", 80, 2, Key::Up},
                                           ReleaseCase{"TrackBelowThumb", 80, 15, Key::PgDn},
                                           ReleaseCase{"KeyLineF10", 75, 1, Key::F10},
                                           ReleaseCase{"KeyLineSeparator", 10, 1, 0},
                                           ReleaseCase{"AnotherRow", 30, 12, 0},
                                           ReleaseCase{"PathLine", 30, 25, 0}),
                         [](const auto& info) { return std::string(info.param.where); });

TEST_F(ListClicks, ScrollBarArrowsAndTrackAroundTheThumb) {
    openMouseList(101);
    shownView().place(39, 39);
    shownView().drawPage();
    shownView().placeThumb();
    // With 23 list rows, 101 - 23 = 78, and 39 is half of that, so the thumb stands in the middle
    // of the track rows 3 to 23. The cases below rely on row 13: rows 12 and 14 are its direct
    // neighbours, and rows 3 and 23 are the ends of the track.
    ASSERT_EQ(shownView().scrollBar().thumbRow(), 13);
    struct Case {
        int row;
        uint8_t result;
    };
    const Case cases[] = {{2, Key::Up}, {24, Key::Down}, {3, Key::PgUp}, {12, Key::PgUp}, {14, Key::PgDn}, {23, Key::PgDn}};
    for (const Case& c : cases) EXPECT_EQ(clickOn(List, 80, c.row), c.result) << "row " << c.row;
    // pollMouse only names the key for a scroll bar click. The scrolling is left to the caller, so
    // the top index has not changed and every case above met the same thumb position.
    EXPECT_EQ(shownView().top(), 39);
}

TEST_F(ListClicks, ShortListThumbDoesNothingArrowsStillWork) {
    openMouseList(5);
    EXPECT_EQ(clickOn(List, 80, 3), 0);
    EXPECT_EQ(shownView().top(), 0);
    EXPECT_EQ(shownView().scrollBar().thumbRow(), 3);
    EXPECT_EQ(clickOn(List, 80, 2), Key::Up);
    EXPECT_EQ(clickOn(List, 80, 24), Key::Down);
}

TEST_F(ListClicks, KeyLineFieldsAndSeparators) {
    openMouseList(30);
    struct Case {
        int column;
        uint8_t result;
    };
    // Fields repeat every ten columns: nine that answer, then a separator that gives 0. The last
    // field has no separator after it, so F10 covers ten columns, 71 to 80.
    const Case cases[] = {{1, Key::Esc},   {9, Key::Esc},  {10, 0},        {11, Key::Enter}, {19, Key::Enter},
                          {20, 0},         {21, Key::F2},  {29, Key::F2},  {30, 0},          {31, Key::F6},
                          {39, Key::F6},   {40, 0},        {41, Key::F7},  {49, Key::F7},    {50, 0},
                          {51, Key::F8},   {59, Key::F8},  {60, 0},        {61, Key::F9},    {69, Key::F9},
                          {70, 0},         {71, Key::F10}, {80, Key::F10}};
    for (const Case& c : cases) EXPECT_EQ(clickOn(List, c.column, 1, 2), c.result) << "column " << c.column;
}

TEST_F(ListClicks, PathLineGivesNothing) {
    openMouseList(30);
    for (int column : {1, 40, 79, 80}) EXPECT_EQ(clickOn(List, column, 25), 0) << "column " << column;
    EXPECT_EQ(shownView().currentRow(), 0);
}

TEST_F(ListClicks, OnFiftyRowsTheBottomRowsAreReachable) {
    openMouseList(100, 50);
    EXPECT_EQ(clickOn(List, 80, 49), Key::Down);
    EXPECT_EQ(clickOn(List, 10, 49), 0);
    // The arrow and the last list row both move down with the screen height: on 50 rows they are
    // on row 49, which shows entry 49 - 2 = 47.
    EXPECT_EQ(shownView().currentRow(), 47);
}

TEST_F(ListClicks, WheelMovesLikeUpAndDownOneNotchAtATime) {
    openMouseList(30);
    scriptWheel(true, 10, 10);
    scriptWheel(true, 10, 10);
    scriptWheel(false, 10, 10);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::Down);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::Down);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::Up);
    EXPECT_EQ(pollScripted(List), 0);
    EXPECT_EQ(shownView().currentRow(), 0);  // the pointer over a row moved nothing
}

TEST_F(ListClicks, WheelElsewhereIsDropped) {
    openMouseList(30);
    // A click on this cell of the scope menu would choose its second item. The notch must not
    // count as one, so the poll goes on waiting until the Esc after the script.
    scriptWheel(true, 60, 4);
    EXPECT_EQ(pollScripted(MouseScreen::ExtractMenu), 0);
    scriptWheel(true, 60, 4);
    scriptKey('x');
    EXPECT_EQ(pollMouse(MouseScreen::QuickSearch), 0);
    EXPECT_EQ(readKey(), 'x');
}

TEST_F(ListClicks, AKeyTypedBeforeAClickComesFirst) {
    openMouseList(30);
    scriptKey('x');
    scriptClick(10, 6);
    // The poll returns 0 as soon as it meets the key and leaves it unread. The click behind it is
    // handled by the later poll, where row 6 becomes entry 4.
    EXPECT_EQ(pollMouse(List, &shownView()), 0);
    EXPECT_EQ(readKey(), 'x');
    EXPECT_EQ(shownView().currentRow(), 0);
    EXPECT_EQ(pollScripted(List), 0);
    EXPECT_EQ(shownView().currentRow(), 4);
}

// The cursor moves read the pointer before they redraw; a press that such a
// read took is still a click for the list.
TEST_F(ListClicks, APressTakenByAnotherReadIsStillAClick) {
    openMouseList(30);
    scriptClick(10, 8);
    uint16_t buttons, x, y;
    // This read takes the press and leaves the release in the script, so the later poll has to
    // learn of the click from what the driver remembers.
    mouseRead(buttons, x, y);
    ASSERT_EQ(buttons, 1);
    EXPECT_EQ(pollScripted(List), 0);
    EXPECT_EQ(shownView().currentRow(), 6);
}

// One press, one action: a button still down from a click that acted is
// waited out wherever it goes.
TEST_F(ListClicks, AButtonStillDownAfterItsResultActsNoMore) {
    openMouseList(30);
    scriptPress(10, 2);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::LeftClickOnCursor);
    // The press has already given its result here, unlike a press that merely moved the highlight,
    // which still acts at its release. Dragging over row 6 and letting go on F10 must therefore
    // give nothing.
    scriptMotion(10, 6, 1);
    scriptMotion(75, 1, 1);
    scriptRelease(75, 1);
    EXPECT_EQ(pollScripted(List), 0);
    EXPECT_EQ(shownView().currentRow(), 0);
}

}  // namespace

namespace {

// Idle means blocked on the terminal: a poll that finds nothing to do looks
// without waiting no more than a few times per report before it waits.
TEST_F(ListClicks, PointerMovesWithoutButtonsAreWaitedForNotPolledFor) {
    openMouseList(30);
    for (int column = 10; column < 20; ++column) scriptMotion(column, 10, 0);
    EXPECT_EQ(pollScripted(List), 0);
    const FetchCounts counts = fetchCounts();
    // Ten reports allow 3 * 10 looks without waiting, and 3 more are allowed before the wait that
    // ends on Esc.
    EXPECT_LE(counts.polls, 3 * 10 + 3);
    EXPECT_GE(counts.blocking, 1);
    EXPECT_EQ(counts.timed, 0);
}

TEST_F(ListClicks, AButtonHeldWhereItMeansNothingIsWaitedOut) {
    openMouseList(30);
    // Row 25 is the path line and no release follows, so the poll must block until the Esc. A
    // timed wait would mean that a repeat was being measured away from the scroll bar.
    scriptPress(40, 25);
    EXPECT_EQ(pollScripted(List), 0);
    EXPECT_LE(fetchCounts().polls, 6);
    EXPECT_EQ(fetchCounts().timed, 0);
}

}  // namespace

namespace {

// A cursor move reads the mouse before it redraws; a notch that read took is
// still one row for the list.
TEST_F(ListClicks, WheelNotchesTakenByAnotherReadStillCount) {
    openMouseList(30);
    for (int notch = 0; notch < 3; ++notch) scriptWheel(true, 40, 10);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::Down);
    uint16_t buttons, x, y;
    // Two notches are still owed at this point. Whatever this read takes from the script, both
    // polls after it must return Down.
    mouseRead(buttons, x, y);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::Down);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::Down);
    EXPECT_EQ(pollScripted(List), 0);
}

}  // namespace
