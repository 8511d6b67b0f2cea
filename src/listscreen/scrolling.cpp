// Keeping the page and the scroll bar in step with the highlight.
#include <cstdint>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/mousedriver.h"
#include "platform/console.h"
#include "platform/colours.h"


// The thumb stands for the top row, from 0 to the top of the last page.
static int32_t lastTop() { return shownCatalogue().lastIndex() - listScreen.pageRows; }

void drawScrollBar() {
    WholeWidth whole;
    mouseHide();
    listScreen.scrollBar.draw(listScreen.topIndex, lastTop(), alertAttr(), colours.barAttr);
    mouseShow();
}

void placeThumb() {
    WholeWidth whole;
    mouseHide();
    listScreen.scrollBar.placeThumb(listScreen.topIndex, lastTop(), alertAttr(), colours.barAttr);
    mouseShow();
}

void scrollListWindow(int direction) {
    if (screenRows() < 3) return;  // no list rows to scroll
    WholeWidth whole;
    setWindow(1, 2, screenCols() - 1, screenRows() - 1);
    gotoXY(1, 1);
    if (direction < 0)
        deleteLine();
    else
        insertLine();
    setWindow(1, 1, screenCols(), screenRows());
}

void scrollRows(int n) {
    WholeWidth whole;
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
    WholeWidth whole;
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
    const int32_t lastPageTop = lastTop();
    if (shownCatalogue().lastIndex() < listScreen.pageRows)
        listScreen.topIndex = 0;
    else if (target + listScreen.pageRows > shownCatalogue().lastIndex())
        listScreen.topIndex = lastPageTop;
    else
        listScreen.topIndex = target;
    listScreen.currentIndex = target;
    WholeWidth whole;
    setWindow(1, 1, screenCols(), screenRows());
    drawPage();
    placeThumb();
}

namespace {

void pageChanged() {
    drawPage();
    placeThumb();
}

void toFirst() {
    if (listScreen.currentIndex == 0) return;
    listScreen.currentIndex = listScreen.topIndex = 0;
    pageChanged();
}

void toLast() {
    if (listScreen.currentIndex == shownCatalogue().lastIndex()) return;
    listScreen.currentIndex = shownCatalogue().lastIndex();
    const int32_t top = lastTop();
    listScreen.topIndex = top < 0 ? 0 : top;
    pageChanged();
}

// The page step is pageRows, one less than the rows shown, so the last row
// of the old page is the first row of the new one; the highlight keeps its
// screen row.
void pageUp() {
    if (listScreen.topIndex <= 0) return;
    int32_t top = listScreen.topIndex - listScreen.pageRows;
    if (top < 0) top = 0;
    listScreen.currentIndex -= listScreen.topIndex - top;
    listScreen.topIndex = top;
    pageChanged();
}

void pageDown() {
    if (listScreen.topIndex + listScreen.pageRows >= shownCatalogue().lastIndex()) return;
    int32_t top = listScreen.topIndex + listScreen.pageRows;
    if (listScreen.topIndex + 2 * listScreen.pageRows > shownCatalogue().lastIndex())
        top = lastTop();
    listScreen.currentIndex += top - listScreen.topIndex;
    listScreen.topIndex = top;
    pageChanged();
}

}  // namespace

void movePage(PageMove move) {
    switch (move) {
        case PageMove::LineUp:
            if (listScreen.currentIndex > 0) moveCursorTo(listScreen.currentIndex - 1);
            break;
        case PageMove::LineDown:
            if (listScreen.currentIndex < shownCatalogue().lastIndex()) moveCursorTo(listScreen.currentIndex + 1);
            break;
        case PageMove::PageUp: pageUp(); break;
        case PageMove::PageDown: pageDown(); break;
        case PageMove::First: toFirst(); break;
        case PageMove::Last: toLast(); break;
    }
}

// The highlight stays on the page: the top row moves as little as it must,
// and never past the top of the last page.
void layOutRows() {
    listScreen.pageRows = screenRows() - 3;
    int32_t top = listScreen.topIndex;
    if (listScreen.currentIndex - top > listScreen.pageRows) top = listScreen.currentIndex - listScreen.pageRows;
    if (top > lastTop()) top = lastTop();
    if (top > listScreen.currentIndex) top = listScreen.currentIndex;
    listScreen.topIndex = top < 0 ? 0 : top;
    listScreen.scrollBar.layOut(listScreen.pageRows + 2);
}

void showFromFirst() {
    listScreen.currentIndex = 0;
    listScreen.topIndex = 0;
    drawScreen();
}

int32_t indexAtRow(int row) { return listScreen.topIndex + row - 2; }

void highlightOnPage(int32_t index) {
    drawPlainRow();
    listScreen.currentIndex = index;
    drawCursorRow();
}

bool thumbDrags() { return shownCatalogue().lastIndex() > listScreen.pageRows; }

void dragThumbTo(int row) {
    WholeWidth whole;
    mouseHide();
    listScreen.scrollBar.moveThumbTo(row, alertAttr(), colours.barAttr);
    mouseShow();
}

void scrollToThumb() {
    const int32_t top = static_cast<int32_t>(listScreen.scrollBar.positionAtThumb(lastTop()));
    if (top == listScreen.topIndex) return;
    drawPlainRow();
    listScreen.topIndex = top;
    if (listScreen.currentIndex < top || listScreen.currentIndex > top + listScreen.pageRows)
        listScreen.currentIndex = top;
    drawPage();
}

void drawMarkColumn() {
    WholeWidth whole;
    mouseHide();
    const int32_t onPage = shownCatalogue().lastIndex() - listScreen.topIndex;
    const int32_t last = onPage < listScreen.pageRows ? onPage : listScreen.pageRows;
    const int32_t cursorRow = listScreen.currentIndex - listScreen.topIndex;
    for (int32_t i = 0; i <= last; ++i) {
        gotoXY(2, i + 2);
        textAttr(i == cursorRow ? alertAttr() : colours.listAttr);
        putChar(shownCatalogue()[listScreen.topIndex + i].markChar);
    }
    mouseShow();
}

void highlightEntry(int32_t index) {
    const bool onPage = index >= listScreen.topIndex && index - listScreen.topIndex <= listScreen.pageRows;
    if (onPage)
        moveCursorTo(index);
    else
        jumpToIndex(index);
}
