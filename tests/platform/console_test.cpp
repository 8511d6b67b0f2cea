#include "platform/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/headless.h"
#include "support/screendump.h"

namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override { useHeadlessTerminal(25, 3); }

    // Fills the whole screen with 'o' in 0x07 and the window rows with
    // their own digit in 0x1F, so every move shows.
    void paintWindow(int left, int top, int right, int bottom) {
        textAttr(0x07);
        setWindow(1, 1, 80, 25);
        for (int y = 1; y <= 25; ++y) {
            gotoXY(1, y);
            putText(std::string(80, 'o').c_str());
        }
        textAttr(0x1F);
        for (int y = top; y <= bottom; ++y) {
            gotoXY(left, y);
            putText(std::string(right - left + 1, static_cast<char>('0' + (y - top + 1) % 10)).c_str());
        }
        setWindow(left, top, right, bottom);
    }
};

TEST_F(Console, TextPastTheRightEdgeGoesOnAtTheLeftEdgeOfTheSameRow) {
    paintWindow(10, 5, 20, 7);
    gotoXY(9, 1);
    putText("abcdef");
    EXPECT_EQ(rowBytes(5, 10, 20), "def11111abc");
    EXPECT_EQ(rowBytes(6, 10, 20), "22222222222");
    EXPECT_EQ(rowBytes(5, 1, 9), "ooooooooo");
    EXPECT_EQ(rowBytes(5, 21, 21), "o");
    EXPECT_EQ(cursorX(), 4);
    EXPECT_EQ(cursorY(), 1);
    // A long text wraps round and round on its row, never further.
    putText(std::string(30, 'z').c_str());
    EXPECT_EQ(rowBytes(5, 10, 20), "zzzzzzzzzzz");
    EXPECT_EQ(rowBytes(6, 10, 20), "22222222222");
}

TEST_F(Console, ControlBytesMoveTheCursor) {
    struct Case {
        const char* text;
        int startX, startY;
        const char* row1;  // window row 1, then row 2
        const char* row2;
        int x, y, beeps;
    } cases[] = {
        {"ab\ncd", 1, 1, "ab111", "22cd2", 5, 2, 0},  // LF keeps the column
        {"ab\rc", 1, 1, "cb111", "22222", 2, 1, 0},   // CR to the left edge
        {"\b\bx", 1, 1, "x1111", "22222", 2, 1, 0},   // BS stops at the edge
        {"abc\b\bX", 1, 1, "aXc11", "22222", 3, 1, 0},
        {"\a\a", 3, 2, "11111", "22222", 3, 2, 2},    // BEL beeps, writes nothing
        {"\x01\x7f\x00x", 1, 1, "\x01\x7f" "111", "22222", 3, 1, 0},  // glyphs, NUL ends the text
    };
    for (const Case& c : cases) {
        SetUp();
        paintWindow(30, 10, 34, 12);
        gotoXY(c.startX, c.startY);
        putText(c.text);
        EXPECT_EQ(rowBytes(10, 30, 34), c.row1) << c.text;
        EXPECT_EQ(rowBytes(11, 30, 34), c.row2) << c.text;
        EXPECT_EQ(cursorX(), c.x) << c.text;
        EXPECT_EQ(cursorY(), c.y) << c.text;
        EXPECT_EQ(console.beeps, c.beeps) << c.text;
    }
}

// The PC shows NUL as a blank; the cell holds that glyph, U+0020.
TEST_F(Console, PutTextWithLengthWritesNulAsItsGlyph) {
    paintWindow(1, 1, 80, 25);
    gotoXY(1, 1);
    putText("a\0b", 3);
    EXPECT_EQ(rowText(1, 1, 4), "a b1");
    EXPECT_EQ(cellAt(2, 1).ch, cp437ToUnicode(0));
    EXPECT_EQ(cursorX(), 4);
}

TEST_F(Console, PutGlyphsShowsControlBytesWithoutTheirMeaning) {
    paintWindow(30, 10, 34, 12);
    gotoXY(3, 2);
    putGlyphs("\n\r\b\a\0x", 6);  // wraps on its row after the third byte
    EXPECT_EQ(rowBytes(11, 30, 34), std::string("\a x\r\b", 5));  // NUL's glyph is the blank
    EXPECT_EQ(cursorX(), 4);
    EXPECT_EQ(cursorY(), 2);
    EXPECT_EQ(console.beeps, 0);
    EXPECT_EQ(rowBytes(10, 30, 34), "11111");
    EXPECT_EQ(rowBytes(12, 30, 34), "33333");
}

TEST_F(Console, LineFeedOnTheLastRowScrollsTheWindowOnly) {
    paintWindow(5, 3, 15, 5);
    textAttr(0x4E);
    gotoXY(4, 3);
    putChar('\n');
    EXPECT_EQ(rowBytes(3, 5, 15), std::string(11, '2'));
    EXPECT_EQ(rowBytes(4, 5, 15), std::string(11, '3'));
    EXPECT_EQ(rowBytes(5, 5, 15), std::string(11, ' '));
    EXPECT_EQ(attrRow(5, {{0x4E, 'n'}, {0x07, '.'}}, 4, 16), ".nnnnnnnnnnn.");
    EXPECT_EQ(rowBytes(3, 1, 4) + rowBytes(3, 16, 20), "ooooooooo");
    EXPECT_EQ(rowBytes(2, 1, 80), std::string(80, 'o'));
    EXPECT_EQ(rowBytes(6, 1, 80), std::string(80, 'o'));
    EXPECT_EQ(cursorX(), 4);
    EXPECT_EQ(cursorY(), 3);
    ASSERT_EQ(console.scrollCount, 1);
    EXPECT_EQ(console.scrolls[0].top, 3);
    EXPECT_EQ(console.scrolls[0].bottom, 5);
    EXPECT_EQ(console.scrolls[0].left, 5);
    EXPECT_EQ(console.scrolls[0].right, 15);
    EXPECT_EQ(console.scrolls[0].delta, -1);
}

TEST_F(Console, PositionsAreWindowRelativeAndOutsideOnesIgnored) {
    paintWindow(10, 5, 20, 7);  // 11 wide, 3 high
    gotoXY(2, 2);
    struct Case {
        int x, y;
    } ignored[] = {{0, 1}, {1, 0}, {12, 1}, {1, 4}, {-5, -5}, {INT_MAX, INT_MAX}, {INT_MIN, 1}, {1, INT_MIN}};
    for (const Case& c : ignored) {
        gotoXY(c.x, c.y);
        EXPECT_EQ(cursorX(), 2) << c.x << "," << c.y;
        EXPECT_EQ(cursorY(), 2) << c.x << "," << c.y;
    }
    gotoXY(11, 3);
    EXPECT_EQ(cursorX(), 11);
    EXPECT_EQ(cursorY(), 3);
    putChar('#');
    EXPECT_EQ(rowBytes(7, 20, 20), "#");
    gotoXY(1, 1);
    putChar('@');
    EXPECT_EQ(rowBytes(5, 10, 10), "@");
}

TEST_F(Console, SetWindowPutsTheCursorAtItsCornerAndRefusesAnEmptyOne) {
    setWindow(10, 5, 20, 7);
    EXPECT_EQ(cursorX(), 1);
    EXPECT_EQ(cursorY(), 1);
    EXPECT_EQ(console.curX, 10);
    EXPECT_EQ(console.curY, 5);
    setWindow(30, 5, 20, 7);
    setWindow(10, 9, 20, 7);
    EXPECT_EQ(console.winLeft, 10);
    EXPECT_EQ(console.winTop, 5);
    EXPECT_EQ(console.winRight, 20);
    EXPECT_EQ(console.winBottom, 7);
}

TEST_F(Console, InsertAndDeleteLineMoveOnlyTheWindowRowsFromTheCursorDown) {
    paintWindow(5, 3, 15, 6);
    textAttr(0x2A);
    gotoXY(3, 2);
    insertLine();
    EXPECT_EQ(rowBytes(3, 5, 15), std::string(11, '1'));
    EXPECT_EQ(rowBytes(4, 5, 15), std::string(11, ' '));
    EXPECT_EQ(attrRow(4, {{0x2A, 'g'}, {0x07, '.'}}, 4, 16), ".ggggggggggg.");
    EXPECT_EQ(rowBytes(5, 5, 15), std::string(11, '2'));
    EXPECT_EQ(rowBytes(6, 5, 15), std::string(11, '3'));  // the last row fell off
    EXPECT_EQ(rowBytes(7, 1, 80), std::string(80, 'o'));
    EXPECT_EQ(rowBytes(4, 1, 4) + rowBytes(4, 16, 80), std::string(69, 'o'));
    EXPECT_EQ(cursorX(), 3);
    EXPECT_EQ(cursorY(), 2);

    deleteLine();
    EXPECT_EQ(rowBytes(3, 5, 15), std::string(11, '1'));
    EXPECT_EQ(rowBytes(4, 5, 15), std::string(11, '2'));
    EXPECT_EQ(rowBytes(5, 5, 15), std::string(11, '3'));
    EXPECT_EQ(rowBytes(6, 5, 15), std::string(11, ' '));
    EXPECT_EQ(attrRow(6, {{0x2A, 'g'}, {0x07, '.'}}, 4, 16), ".ggggggggggg.");
    ASSERT_EQ(console.scrollCount, 2);
    EXPECT_EQ(console.scrolls[0].top, 4);
    EXPECT_EQ(console.scrolls[0].delta, +1);
    EXPECT_EQ(console.scrolls[1].top, 4);
    EXPECT_EQ(console.scrolls[1].bottom, 6);
    EXPECT_EQ(console.scrolls[1].delta, -1);
}

TEST_F(Console, ClearsUseTextAttrAndStayInTheWindow) {
    paintWindow(5, 3, 15, 5);
    textAttr(0x5D);
    gotoXY(4, 2);
    clearToLineEnd();
    EXPECT_EQ(rowBytes(4, 5, 15), "222        ");
    EXPECT_EQ(attrRow(4, {{0x5D, 'm'}, {0x1F, 'w'}, {0x07, '.'}}, 4, 16), ".wwwmmmmmmmm.");
    EXPECT_EQ(cursorX(), 4);

    clearWindow();
    for (int y = 3; y <= 5; ++y) {
        EXPECT_EQ(rowBytes(y, 5, 15), std::string(11, ' '));
        EXPECT_EQ(attrRow(y, {{0x5D, 'm'}, {0x07, '.'}}, 4, 16), ".mmmmmmmmmmm.");
    }
    EXPECT_EQ(rowBytes(2, 1, 80), std::string(80, 'o'));
    EXPECT_EQ(rowBytes(6, 1, 80), std::string(80, 'o'));
    EXPECT_EQ(cursorX(), 1);
    EXPECT_EQ(cursorY(), 1);
}

TEST_F(Console, SaveAndRestoreRoundTripACellAtATimeRowByRow) {
    paintWindow(1, 1, 80, 25);
    textAttr(0x3C);
    gotoXY(10, 4);
    putText("AB");
    gotoXY(10, 5);
    putText("CD");
    Cell saved[2 * 2];
    saveRect(10, 4, 11, 5, saved);
    const Cell expected[] = {{'A', 0x3C}, {'B', 0x3C}, {'C', 0x3C}, {'D', 0x3C}};
    EXPECT_TRUE(std::equal(std::begin(saved), std::end(saved), std::begin(expected)));

    std::vector<Cell> whole(80 * 25);
    saveRect(1, 1, 80, 25, whole.data());
    textAttr(0x70);
    clearWindow();
    restoreRect(1, 1, 80, 25, whole.data());
    EXPECT_EQ(rowBytes(4, 9, 12), "4AB4");
    EXPECT_EQ(attrRow(5, {{0x3C, 'c'}, {0x1F, 'w'}}, 9, 12), "wccw");
    std::vector<Cell> again(whole.size());
    saveRect(1, 1, 80, 25, again.data());
    EXPECT_EQ(again, whole);
}

// Cells of a rectangle that lie off the screen keep their place in the
// buffer but are neither read nor written.
TEST_F(Console, SaveAndRestoreSkipCellsOffTheScreen) {
    paintWindow(1, 1, 80, 25);
    textAttr(0x4F);
    gotoXY(79, 25);
    putText("XY");
    struct Case {
        int left, top, right, bottom;
    } cases[] = {{75, 24, 84, 27}, {-3, -2, 2, 1}, {79, 25, 200, 300}, {-10, -10, -1, -1}};
    for (const Case& c : cases) {
        const int width = c.right - c.left + 1, height = c.bottom - c.top + 1;
        const Cell untouched = {0xEE, 0xEE};
        std::vector<Cell> buffer(static_cast<size_t>(width * height), untouched);
        saveRect(c.left, c.top, c.right, c.bottom, buffer.data());
        for (int y = c.top; y <= c.bottom; ++y)
            for (int x = c.left; x <= c.right; ++x) {
                const size_t at = static_cast<size_t>((y - c.top) * width + (x - c.left));
                const bool on = x >= 1 && x <= 80 && y >= 1 && y <= 25;
                EXPECT_EQ(buffer[at].ch, on ? cellAt(x, y).ch : untouched.ch) << x << "," << y;
                EXPECT_EQ(buffer[at].attr, on ? cellAt(x, y).attr : untouched.attr) << x << "," << y;
            }
        std::fill(buffer.begin(), buffer.end(), Cell{'q', 'q'});
        restoreRect(c.left, c.top, c.right, c.bottom, buffer.data());
    }
    EXPECT_EQ(rowBytes(25, 75, 80), "qqqqqq");
    EXPECT_EQ(rowBytes(1, 1, 3), "qq1");
}

// The screen made wider and narrower: every row keeps the cells of the
// columns that stay, and the columns that come in come in blank.
TEST_F(Console, AWidthChangeKeepsTheColumnsThatStayAndBringsInBlanks) {
    const auto patterned = [](int x, int y) { return Cell{static_cast<char32_t>(0x4E00 + x + 100 * y), 0x1E}; };
    const auto fill = [&](int columns) {
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= columns; ++x) console.row(y)[x - 1] = patterned(x, y);
    };
    fill(80);
    int before = 80;
    for (int columns : {132, 100, 512, 81, 132, 80}) {
        setScreenCols(columns);
        const int kept = std::min(before, columns);
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= columns; ++x) {
                const Cell expected = x <= kept ? patterned(x, y) : Cell{' ', 0x07};
                ASSERT_TRUE(cellAt(x, y) == expected) << columns << ": " << x << "," << y;
            }
        fill(columns);
        before = columns;
    }
}

TEST_F(Console, WildCoordinatesNeverReachOutsideTheBuffer) {
    const ConsoleState before = console;
    setWindow(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(console.winLeft, 1);
    EXPECT_EQ(console.winTop, 1);
    EXPECT_EQ(console.winRight, 80);
    EXPECT_EQ(console.winBottom, 25);
    textAttr(0x1E);
    putText(std::string(500, 'w').c_str());
    for (int i = 0; i < 40; ++i) putText("\n\n\b\r");
    insertLine();
    deleteLine();
    clearWindow();
    setWindow(70, 20, 500, 500);
    EXPECT_EQ(console.winRight, 80);
    EXPECT_EQ(console.winBottom, 25);
    gotoXY(11, 6);
    putText(std::string(100, 'x').c_str());
    clearToLineEnd();
    for (int i = 0; i < 10; ++i) {
        insertLine();
        putChar('\n');
    }
    Cell tiny[1];
    saveRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX, tiny);
    restoreRect(INT_MIN, INT_MIN, INT_MIN, INT_MIN, tiny);
    restoreRect(0, 0, 0, 0, tiny);
    const uint8_t tinyPair[2] = {'x', 0x07};
    restoreRect(INT_MIN, INT_MIN, INT_MIN, INT_MIN, tinyPair);
    restoreRect(0, 0, 0, 0, tinyPair);
    // Nothing past the cells that exist was touched: the rows below the
    // buffer are as they were.
    const size_t held = static_cast<size_t>(25 * console.screenCols);
    EXPECT_EQ(std::memcmp(console.cells + held, before.cells + held, sizeof(Cell) * (std::size(console.cells) - held)), 0);
    EXPECT_EQ(console.bufferRows, 25);
    EXPECT_EQ(console.screenRows, 25);
}

TEST_F(Console, ScreenRowsAreClampedAndTheBufferIsAtLeast25Rows) {
    struct Case {
        int asked, rows, buffer;
    } cases[] = {{25, 25, 25}, {50, 50, 50}, {10, 10, 25}, {0, 1, 25}, {-7, 1, 25}, {255, 255, 255}, {1000, 255, 255}};
    for (const Case& c : cases) {
        consoleReset(c.asked, 3);
        EXPECT_EQ(screenRows(), c.rows) << c.asked;
        EXPECT_EQ(console.bufferRows, c.buffer) << c.asked;
        EXPECT_EQ(console.winBottom, c.rows) << c.asked;
    }
    consoleReset(50, 3);
    gotoXY(1, 50);
    putChar('z');
    setScreenRows(25);
    setScreenRows(43);
    EXPECT_EQ(rowBytes(43, 1, 1), " ");
    EXPECT_EQ(console.winBottom, 43);
}

TEST_F(Console, CursorShapes) {
    struct Case {
        int mode;
        void (*call)();
        int start, end;
        CursorShape shape;
    } cases[] = {
        {3, showCursor, 6, 7, CursorShape::Normal},
        {7, showCursor, 11, 12, CursorShape::Normal},
        {3, hideCursor, 0x20, 0, CursorShape::Hidden},
        {7, hideCursor, 0x20, 0, CursorShape::Hidden},
    };
    for (const Case& c : cases) {
        consoleReset(25, c.mode);
        c.call();
        EXPECT_EQ(console.cursorStart, c.start);
        EXPECT_EQ(console.cursorEnd, c.end);
        EXPECT_EQ(console.cursorShape, c.shape);
    }
    setCursorShape(0, 7);
    EXPECT_EQ(console.cursorShape, CursorShape::Block);
    setCursorShape(0, 12);
    EXPECT_EQ(console.cursorShape, CursorShape::Block);
    EXPECT_EQ(videoMode(), 7);
}

}  // namespace

namespace {

// Text on one row of a window: what the cells show and where the cursor ends.
struct TextCase {
    const char* what;
    int left, right;  // the window's columns on row 5
    std::u32string text;
    std::string shown;  // columns left..right
    int cursorX;        // window-relative
};

}  // namespace

TEST_F(Console, TextTakesCellsByDisplayWidth) {
    const TextCase cases[] = {
        {"a wide character takes two cells", 1, 6, U"a\u3042b", "a\u3042b  ", 5},
        {"a combining mark takes none", 1, 6, U"e\u0301x", "ex    ", 3},
        {"a mark after a wide character", 1, 6, U"\u3042\u3099z", "\u3042z   ", 4},
        {"a control is the PC's glyph, a C1 control U+FFFD", 1, 6, U"\x01\x85", "\u263A\uFFFD    ", 3},
        {"no room before the right edge: a blank, then the same-row wrap", 10, 14, U"abcd\u3042", "\u3042cd ", 3},
        {"a one-column window holds none", 10, 10, U"\u3042", " ", 1},
    };
    for (const TextCase& c : cases) {
        consoleReset(25, 3);
        setWindow(c.left, 5, c.right, 5);
        putCodePoints(c.text);
        EXPECT_EQ(rowText(5, c.left, c.right), c.shown) << c.what;
        EXPECT_EQ(cursorX(), c.cursorX) << c.what;
        EXPECT_EQ(rowText(5, c.right + 1, 80), std::string(80 - c.right, ' ')) << c.what;
    }
}

TEST_F(Console, AWideCharactersHalvesHoldItsCodePoint) {
    textAttr(0x1E);
    putCodePoints(U"\u6F22");
    EXPECT_EQ(cellAt(1, 1), (Cell{0x6F22, 0x1E}));
    EXPECT_EQ(cellAt(2, 1), (Cell{kRightHalf | 0x6F22, 0x1E}));
    EXPECT_EQ(cellCharacter(cellAt(2, 1)), U'\u6F22');
    EXPECT_EQ(rowBytes(1, 1, 3), "?? ");  // CP437 has it not
}

TEST_F(Console, WritingOverHalfAWideCharacterClearsTheOtherHalf) {
    struct Case {
        int at;
        std::u32string text;
        std::string shown;  // columns 1..5 after "\u3042\u3044" was written at 1
    } cases[] = {
        {2, U"x", " x\u3044 "},
        {3, U"x", "\u3042x  "},
        {2, U"\u3046", " \u3046  "},
        {1, U"\u3046", "\u3046\u3044 "},
        {4, U"yz", "\u3042 yz"},
    };
    for (const Case& c : cases) {
        consoleReset(25, 3);
        putCodePoints(U"\u3042\u3044");
        gotoXY(c.at, 1);
        putCodePoints(c.text);
        EXPECT_EQ(rowText(1, 1, 5), c.shown) << c.at;
        for (int x = 1; x <= 5; ++x)
            if (isRightHalf(cellAt(x, 1))) {
                EXPECT_EQ(cellAt(x - 1, 1).ch, cellCharacter(cellAt(x, 1))) << c.at << " column " << x;
            }
    }
    consoleReset(25, 3);
    putCodePoints(U"\u3042\u3044");
    gotoXY(2, 1);
    putChar('x');  // the PC's path frees the halves alike
    EXPECT_EQ(rowText(1, 1, 5), " x\u3044 ");
    gotoXY(1, 1);
    clearToLineEnd();
    EXPECT_EQ(rowText(1, 1, 5), "     ");
}

// A scroll of part of a row cannot carry half of a character with it.
TEST_F(Console, AScrollOfPartOfARowSplitsTheWideCharactersAcrossItsSides) {
    for (int y = 4; y <= 6; ++y) {
        gotoXY(9, y);
        putCodePoints(U"\u3042........\u3044..\u3046");  // in 9-10, 19-20 and 23-24
    }
    setWindow(10, 4, 19, 6);
    deleteLine();
    setWindow(1, 1, 80, 25);
    for (int y = 4; y <= 5; ++y) EXPECT_EQ(rowText(y, 8, 24), "   ........  ..\u3046") << y;
    EXPECT_EQ(rowText(6, 8, 24), std::string(13, ' ') + "..\u3046");
    for (int y = 4; y <= 6; ++y)
        for (int x = 1; x <= 80; ++x)
            if (isRightHalf(cellAt(x, y))) {
                EXPECT_EQ(cellAt(x - 1, y).ch, cellCharacter(cellAt(x, y))) << x << "," << y;
            }
}

// The saved cells of a rectangle that parts wide characters at its sides
// put those characters back whole, in the attributes they had.
TEST_F(Console, RestoringARectangleBringsBackTheWideCharactersItsSidesPart) {
    textAttr(0x1E);
    gotoXY(9, 3);
    putCodePoints(U"\u3042abc\u3044z");  // 9-10, then 14-15
    const Cell before[] = {cellAt(8, 3), cellAt(9, 3), cellAt(10, 3), cellAt(14, 3), cellAt(15, 3), cellAt(16, 3)};
    Cell saved[5];
    saveRect(10, 3, 14, 3, saved);
    textAttr(0x70);
    gotoXY(10, 3);
    putText("#####");
    EXPECT_EQ(rowText(3, 8, 16), "  ##### z");
    restoreRect(10, 3, 14, 3, saved);
    const Cell after[] = {cellAt(8, 3), cellAt(9, 3), cellAt(10, 3), cellAt(14, 3), cellAt(15, 3), cellAt(16, 3)};
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
    EXPECT_EQ(rowText(3, 8, 16), " \u3042abc\u3044z");

    // At the screen's sides there is no room for the other half.
    gotoXY(79, 4);
    putCodePoints(U"\u3048");
    gotoXY(1, 4);
    putCodePoints(U"\u3048");
    Cell left[1], right[1];
    saveRect(2, 4, 2, 4, left);
    saveRect(79, 4, 79, 4, right);
    restoreRect(1, 4, 1, 4, left);
    restoreRect(80, 4, 80, 4, right);
    EXPECT_EQ(rowText(4, 1, 2), "  ");
    EXPECT_EQ(rowText(4, 79, 80), "  ");
}

// Narrow cells restored over wide characters part the ones that the
// rectangle's sides cross, in their attributes, as the same text written
// cell by cell does; the ones inside are overwritten whole.
TEST_F(Console, NarrowCellsRestoredOverWideCharactersEndAsTheSameTextWritten) {
    struct Case {
        int left, right;
    };
    const Case cases[] = {{10, 14}, {11, 14}, {10, 15}, {11, 15}, {1, 5}, {76, 80}, {12, 12}, {20, 30}};
    const auto widePage = [] {
        consoleReset(25, 3);
        textAttr(0x1E);
        for (int x : {1, 9, 11, 13, 15, 75, 77, 79}) {
            gotoXY(x, 3);
            putCodePoints(U"\u3042");
        }
    };
    const auto row = [] {
        std::vector<Cell> cells;
        for (int x = 1; x <= 80; ++x) cells.push_back(cellAt(x, 3));
        return cells;
    };
    for (const Case& c : cases) {
        const std::string text = std::string("abcdefghijklmnop").substr(0, static_cast<size_t>(c.right - c.left + 1));
        std::vector<Cell> narrow;
        for (char ch : text) narrow.push_back({static_cast<char32_t>(ch), 0x70});
        widePage();
        restoreRect(c.left, 3, c.right, 3, narrow.data());
        const std::vector<Cell> restored = row();
        widePage();
        textAttr(0x70);
        gotoXY(c.left, 3);
        putText(text.c_str());
        EXPECT_TRUE(restored == row()) << c.left << "-" << c.right;
    }
}

TEST_F(Console, Utf8TextIsWrittenAsItsCharacters) {
    putUtf8("D\xC3\xA9j\xC3\xA0 \xE6\xBC\xA2\xFF!");
    EXPECT_EQ(rowText(1, 1, 10), "D\u00E9j\u00E0 \u6F22?! ");
    EXPECT_EQ(cursorX(), 10);
}
