// Keeping the page and the scroll bar in step with the highlight.
#include <algorithm>
#include <cstdint>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "platform/mousedriver.h"
#include "platform/console.h"
#include "platform/colours.h"

// The thumb stands for the top row, from 0 to the top of the last page.
void ListView::drawScrollBar() {
    WholeWidth whole;
    mouseHide();
    scrollBar_.draw(top_, lastTop(), alertAttr(), colours.barAttr);
    mouseShow();
}

void ListView::placeThumb() {
    WholeWidth whole;
    mouseHide();
    scrollBar_.placeThumb(top_, lastTop(), alertAttr(), colours.barAttr);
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

void ListView::scrollRows(int n) {
    WholeWidth whole;
    textAttr(colours.listAttr);
    for (; n < 0; ++n) {
        scrollListWindow(-1);
        ++top_;
        drawRow(top_ + pageRows_, pageRows_);
    }
    for (; n > 0; --n) {
        scrollListWindow(+1);
        --top_;
        drawRow(top_, 0);
    }
}

void ListView::moveTo(int32_t row) {
    if (row == current_) return;
    WholeWidth whole;
    uint16_t buttons = 0, x = 0, y = 0;
    if (mouse.mousePresent) mouseRead(buttons, x, y);
    mouseHide();
    drawPlainRow();
    if (row - top_ > pageRows_ || row < top_) scrollRows(current_ - row);
    current_ = row;
    drawCursorRow();
    mouseMoveTo(x, y);
    mouseShow();
    placeThumb();
}

void ListView::jumpTo(int32_t row) {
    if (lastRow() < pageRows_)
        top_ = 0;
    else if (row + pageRows_ > lastRow())
        top_ = lastTop();
    else
        top_ = row;
    current_ = row;
    WholeWidth whole;
    setWindow(1, 1, screenCols(), screenRows());
    drawPage();
    placeThumb();
}

void ListView::pageChanged() {
    drawPage();
    placeThumb();
}

void ListView::toFirst() {
    if (current_ == 0) return;
    current_ = top_ = 0;
    pageChanged();
}

void ListView::toLast() {
    if (current_ == lastRow()) return;
    current_ = lastRow();
    top_ = std::max(lastTop(), int32_t{0});
    pageChanged();
}

// The page step is pageRows, one less than the rows shown, so the last row
// of the old page is the first row of the new one; the highlight keeps its
// screen row.
void ListView::pageUp() {
    if (top_ <= 0) return;
    const int32_t top = std::max(top_ - pageRows_, int32_t{0});
    current_ -= top_ - top;
    top_ = top;
    pageChanged();
}

void ListView::pageDown() {
    if (top_ + pageRows_ >= lastRow()) return;
    int32_t top = top_ + pageRows_;
    if (top_ + 2 * pageRows_ > lastRow()) top = lastTop();
    current_ += top - top_;
    top_ = top;
    pageChanged();
}

void ListView::page(PageMove move) {
    switch (move) {
        case PageMove::LineUp:
            if (current_ > 0) moveTo(current_ - 1);
            break;
        case PageMove::LineDown:
            if (current_ < lastRow()) moveTo(current_ + 1);
            break;
        case PageMove::PageUp: pageUp(); break;
        case PageMove::PageDown: pageDown(); break;
        case PageMove::First: toFirst(); break;
        case PageMove::Last: toLast(); break;
    }
}

// The highlight stays on the page: the top row moves as little as it must,
// and never past the top of the last page.
void ListView::layOut() {
    pageRows_ = screenRows() - 3;
    int32_t top = top_;
    if (current_ - top > pageRows_) top = current_ - pageRows_;
    top = std::min(top, lastTop());
    top = std::min(top, current_);
    top_ = std::max(top, int32_t{0});
    scrollBar_.layOut(pageRows_ + 2);
}

void ListView::arrange(const Arrangement& arrangement) {
    const int32_t member = current();
    const FolderRow* folder = folderAt(current_);
    const std::string folderPath = folder && !folder->parent ? folder->path : std::string();
    arrangement_ = arrangement;
    rows_ = arrangeRows(shown(), arrangement_);
    arrangedGeneration_ = shown().generation();
    // The highlight keeps its screen row where the page allows.
    const int32_t screenRow = current_ - top_;
    const int32_t row = member >= 0 ? rowOf(member) : rows_.rowOfFolder(folderPath);
    current_ = std::max(row, int32_t{0});
    top_ = current_ - screenRow;
    layOut();
}

void ListView::select(int32_t row) {
    current_ = std::clamp(row, int32_t{0}, std::max(lastRow(), int32_t{0}));
    layOut();
}

void ListView::showFromFirst() {
    if (arrangedGeneration_ != shown().generation() && !arrangement_.isArchiveOrder()) {
        rows_ = arrangeRows(shown(), arrangement_);
        // A level whose members all went is no directory any more: the
        // nearest level above that still holds members is shown.
        while (arrangement_.folders && !arrangement_.folder.empty() && membersShown().empty()) {
            arrangement_.folder = parentFolder(arrangement_.folder, shown().nameEncoding());
            rows_ = arrangeRows(shown(), arrangement_);
        }
    }
    arrangedGeneration_ = shown().generation();
    current_ = 0;
    top_ = 0;
    drawScreen();
}

void ListView::highlight(int32_t row) {
    if (row >= top_ && row - top_ <= pageRows_)
        moveTo(row);
    else
        jumpTo(row);
}

void ListView::highlightOnPage(int32_t row) {
    drawPlainRow();
    current_ = row;
    drawCursorRow();
}

void ListView::dragThumbTo(int screenRow) {
    WholeWidth whole;
    mouseHide();
    scrollBar_.moveThumbTo(screenRow, alertAttr(), colours.barAttr);
    mouseShow();
}

void ListView::scrollToThumb() {
    const int32_t top = static_cast<int32_t>(scrollBar_.positionAtThumb(lastTop()));
    if (top == top_) return;
    drawPlainRow();
    top_ = top;
    if (current_ < top || current_ > top + pageRows_) current_ = top;
    drawPage();
}

void ListView::drawMarks() {
    WholeWidth whole;
    mouseHide();
    const int32_t onPage = lastRow() - top_;
    const int32_t last = std::min(onPage, int32_t{pageRows_});
    const int32_t cursorRow = current_ - top_;
    for (int32_t i = 0; i <= last; ++i) {
        if (folderAt(top_ + i)) {
            // A directory's mark stands for all of its members'.
            textAttr(i == cursorRow ? colours.cursorAttr : colours.listAttr);
            drawRow(top_ + i, i);
            continue;
        }
        gotoXY(2, i + 2);
        textAttr(i == cursorRow ? alertAttr() : colours.listAttr);
        putChar(shown()[memberAt(top_ + i)].markChar);
    }
    mouseShow();
}

