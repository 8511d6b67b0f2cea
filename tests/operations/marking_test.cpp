/*
 * Checks that marking and unmarking change the entry, its drawn row and the highlight together.
 * Tests show a list, move the highlight, call the marking functions on the shown view, then read
 * the marks back from the shared catalogue and the cells from the headless screen. The screen row
 * of an entry is its index minus the view's top, plus 2, and its mark sits in column 2. The menu
 * test queues its keys first, since the menu reads them while it runs.
 */
#include "operations/marking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/keyboard.h"
#include "support/fixtures.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "support/screendump.h"
#include "support/screenshots.h"
#include "platform/colours.h"

namespace {

constexpr uint8_t kCursor = 0x30;  // unlike alertAttr, so the mark cell shows apart

// The colour is set before the redraw, so the cells the tests read carry it.
void showMarkList(int count) {
    showNumberedList(count);
    colours.cursorAttr = kCursor;
    shownView().drawScreen();
}

// Steps down one row at a time, so the page scrolls as it would under the keys; does nothing when
// the highlight is already at or below `index`.
void moveTo(int32_t index) {
    while (shownView().currentRow() < index) shownView().moveTo(shownView().currentRow() + 1);
}

// One character per entry in catalogue order, so entries off the page are included: "..+" means
// only the third is marked.
std::string marks() {
    std::string s;
    for (const ArchiveEntry& e : catalogue) s += isMarked(&e) ? '+' : '.';
    return s;
}

const std::map<uint8_t, char> kLegend{{0x1F, 'L'}, {kCursor, 'C'}, {0x4F, 'a'}};

TEST(Marking, PlusOnTheLastEntryMarksWithoutMovingAndShowsTheMarkInAlertAttr) {
    showMarkList(5);
    moveTo(4);
    markCurrent(shownView(), true);
    EXPECT_EQ(marks(), "....+");
    EXPECT_EQ(shownView().currentRow(), 4);
    EXPECT_EQ(rowText(6, 2, 2), "►");
    EXPECT_EQ(attrRow(6, kLegend, 1, 17), "La" + std::string(15, 'C'));
}

TEST(Marking, WithAdvanceTheHighlightMovesOnAndTheOldRowShowsTheMark) {
    showMarkList(5);
    markCurrent(shownView(), true);
    markCurrent(shownView(), true);
    EXPECT_EQ(marks(), "++...");
    EXPECT_EQ(shownView().currentRow(), 2);
    EXPECT_EQ(rowText(2, 2, 2), "►");
    EXPECT_EQ(rowText(3, 2, 2), "►");
    EXPECT_EQ(attrRow(3, kLegend, 2, 3), "LL");
    EXPECT_EQ(attrRow(4, kLegend, 2, 3), "CC");
    shownView().moveTo(1);
    shownView().moveTo(0);
    // The highlight is back on entry 0, so its mark is cleared and the advance ends on entry 1,
    // which keeps its mark.
    unmarkCurrent(shownView(), true);
    EXPECT_EQ(marks(), ".+...");
    EXPECT_EQ(shownView().currentRow(), 1);
    EXPECT_EQ(rowBytes(2, 2, 2), "\xFF");
}

TEST(Marking, AdvancingFromTheBottomRowScrollsAndTheMarkScrollsWithIt) {
    showMarkList(30);
    moveTo(22);  // the bottom row of 25 rows
    // Entry 22 fits on screen row 24 without scrolling, so the scroll checked below comes from the
    // advance alone.
    ASSERT_EQ(shownView().top(), 0);
    markCurrent(shownView(), true);
    EXPECT_EQ(shownView().currentRow(), 23);
    EXPECT_EQ(shownView().top(), 1);
    EXPECT_EQ(rowText(23, 2, 15), "►FILE0022.DAT ");
    EXPECT_EQ(attrRow(23, kLegend, 2, 3), "LL");
    EXPECT_EQ(rowBytes(24, 2, 2), "\xFF");
    EXPECT_EQ(attrRow(24, kLegend, 2, 3), "CC");
}

TEST(Marking, WithoutAdvanceOnlyTheMarkCellsChange) {
    showMarkList(5);
    moveTo(2);
    const CellCopy before = copyCells();
    markCurrent(shownView(), false);
    EXPECT_EQ(shownView().currentRow(), 2);
    const CellCopy after = copyCells();
    // Characters must match everywhere but the marked cell (column 2, row 4). Attributes in column
    // 2 are left out here; the rows that matter are checked after the loop.
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            if (x == 2 && y == 4) continue;
            EXPECT_EQ(after.cells[y - 1][x - 1].ch, before.cells[y - 1][x - 1].ch) << x << "," << y;
            if (x != 2) {
                EXPECT_EQ(after.cells[y - 1][x - 1].attr, before.cells[y - 1][x - 1].attr) << x << "," << y;
            }
        }
    EXPECT_EQ(rowText(4, 2, 2), "►");
    EXPECT_EQ(attrRow(4, kLegend, 2, 2), "a");
    EXPECT_EQ(attrRow(3, kLegend, 2, 2), "L");
}

TEST(Marking, MarkAllAndUnmarkAllReachEveryEntryOnAndOffThePage) {
    // One entry, a partly filled page, and more than the 23 rows a page shows.
    for (int count : {1, 5, 60}) {
        showMarkList(count);
        moveTo(count / 2);
        markAll(shownView());
        EXPECT_EQ(marks(), std::string(count, '+')) << count;
        const int shown = std::min(count, 23);
        for (int row = 2; row < 2 + shown; ++row) EXPECT_EQ(rowText(row, 2, 2), "►") << count << " row " << row;
        EXPECT_EQ(attrRow(2 + shownView().currentRow() - shownView().top(), kLegend, 2, 3), "aC") << count;
        // A row below the list stays as it was drawn.
        if (count < 23) {
            EXPECT_EQ(rowText(2 + count, 2, 2), " ");
        }
    }
    // Entries off the page show their marks when they come into view.
    showMarkList(60);
    markAll(shownView());
    // Top 37 with 23 rows puts entry 59 on the bottom row, so the page is exactly full.
    shownView().place(37, 59);
    shownView().drawPage();
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(rowText(row, 2, 2), "►") << row;
    unmarkAll(shownView());
    EXPECT_EQ(marks(), std::string(60, '.'));
    // No redraw is asked for after unmarkAll, so it has to repaint the page itself. A cleared mark
    // cell holds 0xFF, not a space.
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(rowBytes(row, 2, 2), "\xFF") << row;
    EXPECT_EQ(shownView().currentRow(), 59);
}

TEST(MarkMenu, EveryKeyActsLikeItsItem) {
    struct Case {
        std::vector<uint8_t> keys;
        std::string startMarks;
        std::string endMarks;
        int32_t endIndex;
    };
    // Marking or unmarking one entry advances to index 1; the items for the whole list leave the
    // highlight at 0. Up from the first item wraps to the last, so Up, Enter unmarks all and Up,
    // Up, Enter marks all.
    const Case cases[] = {
        {{'M'}, "....", "+...", 1},
        {{'m'}, "....", "+...", 1},
        {{'+'}, "....", "+...", 1},
        {{Key::Right}, "....", "+...", 1},
        {{Key::Enter}, "....", "+...", 1},
        {{'U'}, "++++", ".+++", 1},
        {{'-'}, "++++", ".+++", 1},
        {{Key::Left}, "++++", ".+++", 1},
        {{Key::Down, Key::Enter}, "++++", ".+++", 1},
        {{'A'}, "+...", "++++", 0},
        {{Key::CtrlRight}, "....", "++++", 0},
        {{Key::Up, Key::Up, Key::Enter}, "....", "++++", 0},
        {{'L'}, "+.++", "....", 0},
        {{Key::CtrlLeft}, "++++", "....", 0},
        {{Key::Up, Key::Enter}, "++++", "....", 0},
        {{Key::Esc}, "+.+.", "+.+.", 0},
        {{'x', Key::Down, Key::Esc}, "....", "....", 0},
    };
    for (const Case& c : cases) {
        std::vector<EntrySpec> entries;
        for (size_t i = 0; i < c.startMarks.size(); ++i) {
            const std::string number = std::to_string(i);
            EntrySpec entry("E" + number + ".TXT");
            entry.marked = c.startMarks[i] == '+';
            entries.push_back(entry);
        }
        showList(entries);
        const CellCopy before = copyCells();
        for (uint8_t k : c.keys) scriptKey(k);
        markMenu(shownView());
        EXPECT_EQ(marks(), c.endMarks) << int(c.keys.back());
        EXPECT_EQ(shownView().currentRow(), c.endIndex) << int(c.keys.back());
        // The menu must finish on the scripted keys without asking for another.
        EXPECT_EQ(headless.readsPastEnd, 0);
        // True just for the two cases ending in Esc, where the screen under the menu must come
        // back cell for cell.
        if (c.endMarks == c.startMarks) {
            EXPECT_TRUE(sameCells(before, copyCells())) << "Esc changes nothing";
        }
    }
}

}  // namespace
