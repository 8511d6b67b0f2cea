#include "platform/box.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "support/headless.h"
#include "support/screendump.h"
#include "support/screenshots.h"

namespace {

TEST(BoxKeyAt, AButtonGivesItsKeyOverItsWholeRectangleAndElsewhereFromItsRow) {
    Box box(10, 4, 50, 12, true);
    box.addButton(6, 3, "[ OK ]", 13);              // columns 16 to 21 of row 7
    box.buttons.push_back({11, 9, 49, 10, 'm', nullptr});  // two rows, drawn by its owner
    box.elsewhereKey = 27;
    box.elsewhereFrom = 5;
    struct Case {
        int column, row;
        uint8_t key;
    } cases[] = {
        {16, 7, 13}, {21, 7, 13}, {15, 7, 27}, {22, 7, 27}, {11, 9, 'm'}, {49, 10, 'm'},
        {30, 5, 27}, {70, 20, 27}, {30, 4, 0},  {5, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(box.keyAt(c.column, c.row), c.key) << c.column << "," << c.row;
    EXPECT_EQ(Box().keyAt(40, 12), 0) << "an empty box answers nothing";
}

// The box stands where its rectangle says even when another box's interior
// was the window; its labels are drawn where its buttons answer.
TEST(BoxDraw, StandsInItsPlaceWhateverTheWindowAndDrawsItsLabels) {
    useHeadlessTerminal(25, 3);
    setWindow(20, 10, 40, 15);
    Box box(5, 3, 30, 8, false);
    box.addButton(4, 2, "[ Go ]", 13);
    box.draw({0x71, 0x70, 0x4F});
    EXPECT_EQ(rowText(3, 5, 5), "┌");
    EXPECT_EQ(rowText(8, 30, 30), "┘");
    EXPECT_EQ(rowText(5, 9, 14), "[ Go ]");
    EXPECT_EQ(attrRow(5, {{0x4F, 'a'}, {0x70, 'b'}}, 8, 15), "baaaaaab");
    EXPECT_EQ(box.keyAt(9, 5), 13);
    EXPECT_EQ(box.keyAt(14, 5), 13);
    EXPECT_EQ(console.winLeft, 6);
    EXPECT_EQ(console.winTop, 4);
    EXPECT_EQ(textAttr(), 0x70);
}

TEST(BoxOpen, ClosingGivesBackTheCellsOfTheBoxAndItsShadowMargin) {
    useHeadlessTerminal(25, 3);
    for (int row = 1; row <= 25; ++row) {
        gotoXY(1, row);
        for (int column = 1; column <= 80; ++column) putChar(static_cast<uint8_t>('A' + (row + column) % 26));
    }
    const std::string before = screenText(1, 25);
    Box box(2, 2, 10, 5, true);
    box.open({0x71, 0x70, 0x4F});
    EXPECT_EQ(box.saved.size(), static_cast<size_t>(saveAreaSize(2, 2, 10, 5, true)));
    EXPECT_NE(screenText(1, 25), before);
    box.close();
    EXPECT_EQ(screenText(1, 25), before);
    Box never(2, 2, 10, 5, true);
    never.close();  // never opened: nothing to give back
    EXPECT_EQ(screenText(1, 25), before);
}

// Rows of wide characters under a box with a shadow: the frame and the
// shadow margin part some of them, and closing puts every one back whole,
// in its cells' attributes, whatever column the rows start at.
TEST(BoxOpen, ClosingGivesBackWideCharactersThatItsSidesParted) {
    for (int shift : {0, 1}) {
        useHeadlessTerminal(25, 3);
        for (int row = 1; row <= 25; ++row) {
            textAttr(static_cast<uint8_t>(0x10 + row));
            gotoXY(1 + shift, row);
            for (int column = 1 + shift; column < 80; column += 2) putCodePoint(U'\u4E00' + row * 40 + column);
        }
        const CellCopy before = copyCells();
        Box box(7, 3, 20, 9, true);
        box.open({0x71, 0x70, 0x4F});
        for (int row = 3; row <= 10; ++row)
            for (int column = 1; column <= 80; ++column)
                if (isRightHalf(cellAt(column, row))) {
                    ASSERT_EQ(cellAt(column - 1, row).ch, cellCharacter(cellAt(column, row))) << column << "," << row;
                }
        box.close();
        EXPECT_TRUE(sameCells(before, copyCells())) << "rows from column " << 1 + shift;
    }
}

}  // namespace
