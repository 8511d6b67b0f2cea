// Keeping the page and the scroll bar in step with the highlight.
#include <cstdint>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/mousedriver.h"
#include "platform/console.h"
#include "platform/scrollbar.h"
#include "platform/colours.h"

namespace {

constexpr uint8_t kUpArrow = 0x1E, kDownArrow = 0x1F, kTrack = 0xB0;

// A row the screen does not have (a terminal of two or three rows) is
// skipped: gotoXY would leave the cursor where it was.
void putCell(int x, int y, uint8_t ch, uint8_t attr) {
    if (y < 1 || y > screenRows()) return;
    textAttr(attr);
    gotoXY(x, y);
    putChar(ch);
}

}  // namespace

void drawScrollBar() {
    putCell(80, 2, kUpArrow, alertAttr());
    putCell(80, screenRows() - 1, kDownArrow, alertAttr());
    for (int row = 3; row <= screenRows() - 2; ++row) putCell(80, row, kTrack, colours.barAttr);
    placeThumb();
}

// The last track row is pageRows + 1, the row above the down arrow.
void placeThumb() {
    const int32_t span = catalogue.lastIndex() - listScreen.pageRows;
    mouseHide();
    putCell(80, listScreen.thumbRow, kTrack, colours.barAttr);
    listScreen.thumbRow = thumbRowFor(listScreen.topIndex, span, listScreen.pageRows + 1);
    putCell(80, listScreen.thumbRow, kTrack, alertAttr());
    mouseShow();
}

void scrollListWindow(int direction) {
    if (screenRows() < 3) return;  // no list rows to scroll
    setWindow(1, 2, 79, screenRows() - 1);
    gotoXY(1, 1);
    if (direction < 0)
        deleteLine();
    else
        insertLine();
    setWindow(1, 1, 80, screenRows());
}

void scrollRows(int n) {
    textAttr(colours.listAttr);
    for (; n < 0; ++n) {
        scrollListWindow(-1);
        ++listScreen.topIndex;
        drawRow(listScreen.topIndex + listScreen.pageRows, listScreen.pageRows);
    }
    for (; n > 0; --n) {
        scrollListWindow(+1);
        --listScreen.topIndex;
        drawRow(listScreen.topIndex, 0);
    }
}

void moveCursorTo(int32_t target) {
    if (target == listScreen.currentIndex) return;
    uint16_t buttons = 0, x = 0, y = 0;
    if (mouse.mousePresent) mouseRead(buttons, x, y);
    mouseHide();
    drawPlainRow();
    if (target - listScreen.topIndex > listScreen.pageRows || target < listScreen.topIndex)
        scrollRows(listScreen.currentIndex - target);
    listScreen.currentIndex = target;
    drawCursorRow();
    mouseMoveTo(x, y);
    mouseShow();
    placeThumb();
}

void jumpToIndex(int32_t target) {
    const int32_t lastPageTop = catalogue.lastIndex() - listScreen.pageRows;
    if (catalogue.lastIndex() < listScreen.pageRows)
        listScreen.topIndex = 0;
    else if (target + listScreen.pageRows > catalogue.lastIndex())
        listScreen.topIndex = lastPageTop;
    else
        listScreen.topIndex = target;
    listScreen.currentIndex = target;
    setWindow(1, 1, 80, screenRows());
    drawPage();
    placeThumb();
}
