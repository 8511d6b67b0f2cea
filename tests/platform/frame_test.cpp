#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/frame.h"
#include "support/screendump.h"

namespace {

std::string columnsOf(int y, int from, int to) {
    std::string bytes;
    for (int x = from; x <= to; ++x) bytes += static_cast<char>(cellByte(x, y));
    return cp437ToUtf8(bytes);
}

int drawnCells() {
    int count = 0;
    for (int y = 1; y <= console.bufferRows; ++y)
        for (int x = 1; x <= kScreenCols; ++x) count += cellAt(x, y).ch != ' ';
    return count;
}

struct FrameCase {
    const char* what;
    int left, top, right, bottom;
    int drawn;             // cells with a frame glyph, on the whole screen
    int row;               // a row to look at, columns `from` to `from` + 5
    int from;
    const char* expected;
};

// On a screen of 10 rows: a frame that runs past the window's edge draws the
// part inside it and nothing anywhere else.
const FrameCase kFrameCases[] = {
    {"inside", 2, 2, 6, 4, 12, 4, 2, "└───┘ "},
    {"past the bottom", 2, 9, 6, 12, 7, 10, 2, "│   │ "},
    {"past the bottom, the first row", 2, 9, 6, 12, 7, 9, 2, "┌───┐ "},
    {"past the right edge", 76, 2, 83, 4, 11, 2, 75, " ┌────"},
};

TEST(Frame, DrawsOnlyTheCellsInsideTheWindow) {
    for (const FrameCase& c : kFrameCases) {
        consoleReset(10, 3);
        setWindow(1, 1, kScreenCols, screenRows());
        gotoXY(40, 1);
        drawFrame(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(drawnCells(), c.drawn) << c.what;
        EXPECT_EQ(columnsOf(c.row, c.from, c.from + 5), c.expected) << c.what;
    }
}

}  // namespace
