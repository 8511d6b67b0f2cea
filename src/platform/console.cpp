#include "platform/console.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"
#include "platform/textcodec.h"
#include "platform/utf8.h"

ConsoleState console;

namespace {

constexpr Cell kBlankCell = {' ', 0x07};

bool onScreen(int x, int y) { return x >= 1 && x <= console.screenCols && y >= 1 && y <= console.bufferRows; }

void markDirty(int x, int y, int x2) {
    RowSpan& span = console.dirty[y - 1];
    span.lo = static_cast<int16_t>(std::min<int>(span.lo, x - 1));
    span.hi = static_cast<int16_t>(std::max<int>(span.hi, x2 - 1));
}

Cell& cell(int x, int y) { return console.row(y)[x - 1]; }

void store(int x, int y, Cell with) {
    Cell& at = cell(x, y);
    if (at == with) return;
    at = with;
    markDirty(x, y, x);
}

// Cells x.. of row y from `cells`, as store() puts each, the changed ones
// marked at once.
void storeRow(int x, int y, const Cell* cells, int count) {
    Cell* at = &cell(x, y);
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i) {
        if (at[i] == cells[i]) continue;
        at[i] = cells[i];
        if (first < 0) first = i;
        last = i;
    }
    if (first >= 0) markDirty(x + first, y, x + last);
}

Cell blankOf(const Cell& was) { return {' ', was.attr}; }

// No wide character starts below U+1100: the table is not needed for the
// PC's glyphs and the Latin scripts.
bool isWide(char32_t c) { return c >= 0x1100 && displayWidth(c) == 2; }

// Cells x..x+width-1 are about to get new characters: a wide character that
// has only one half among them loses its other half too.
void freeHalves(int x, int y, int width) {
    if (isRightHalf(cell(x, y)) && x > 1) store(x - 1, y, blankOf(cell(x - 1, y)));
    const int after = x + width;
    if (after <= console.screenCols && isRightHalf(cell(after, y))) store(after, y, blankOf(cell(after, y)));
}

void setCell(int x, int y, char32_t ch, uint8_t attr) {
    freeHalves(x, y, 1);
    store(x, y, {ch, attr});
}

void setWideCell(int x, int y, char32_t ch, uint8_t attr) {
    freeHalves(x, y, 2);
    store(x, y, {ch, attr});
    store(x + 1, y, {kRightHalf | ch, attr});
}

void fillRow(int y, int left, int right, Cell with) {
    for (int x = left; x <= right; ++x) setCell(x, y, with.ch, with.attr);
}

void recordScroll(int top, int bottom, int delta) {
    if (console.scrollCount == kMaxScrollOps) {
        console.scrollOverflow = true;
        return;
    }
    console.scrolls[console.scrollCount++] = {static_cast<uint16_t>(console.winLeft),
                                              static_cast<uint16_t>(console.winRight), static_cast<uint8_t>(top),
                                              static_cast<uint8_t>(bottom), static_cast<int8_t>(delta)};
}

// A wide character across the window's side cannot move with the rows:
// both its halves become blanks before they are parted.
void splitAtWindowSides(int top, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x : {console.winLeft, console.winRight + 1})
            if (x <= console.screenCols && isRightHalf(cell(x, y))) {
                store(x - 1, y, blankOf(cell(x - 1, y)));
                store(x, y, blankOf(cell(x, y)));
            }
}

// Moves the window rows top..bottom by one row (delta -1 up, +1 down); the
// row that opens is blank in textAttr.
void shiftRows(int top, int bottom, int delta) {
    const int left = console.winLeft;
    const int width = console.winRight - left + 1;
    if (top > bottom) return;
    splitAtWindowSides(top, bottom);
    if (delta < 0) {
        for (int y = top; y < bottom; ++y)
            std::memcpy(&console.row(y)[left - 1], &console.row(y + 1)[left - 1], width * sizeof(Cell));
    } else {
        for (int y = bottom; y > top; --y)
            std::memcpy(&console.row(y)[left - 1], &console.row(y - 1)[left - 1], width * sizeof(Cell));
    }
    const int opened = delta < 0 ? bottom : top;
    for (int x = left; x <= console.winRight; ++x) console.row(opened)[x - 1] = {' ', console.textAttr};
    for (int y = top; y <= bottom; ++y) markDirty(left, y, console.winRight);
    recordScroll(top, bottom, delta);
}

void advance(int cells) {
    console.curX += cells;
    // Past the right edge the text goes on at the left edge of the same row.
    if (console.curX > console.winRight) console.curX = console.winLeft;
}

void writeNarrow(char32_t c) {
    if (onScreen(console.curX, console.curY)) setCell(console.curX, console.curY, c, console.textAttr);
    advance(1);
}

void writeWide(char32_t c) {
    if (console.curX == console.winRight) {
        writeNarrow(' ');
        if (console.winLeft == console.winRight) return;  // a one-column window holds no wide character
    }
    if (onScreen(console.curX, console.curY)) setWideCell(console.curX, console.curY, c, console.textAttr);
    advance(2);
}

void writeGlyph(uint8_t c) { writeNarrow(cp437ToUnicode(c)); }

}  // namespace

// Only the rows held are blanked, at the PC screen's width: the rows past
// them are blanked when a resize takes them in (setScreenRows), the
// columns when it widens the screen (setScreenCols).
void consoleReset(int rows, int mode) {
    console.videoMode = mode;
    console.screenRows = std::clamp(rows, 1, kMaxRows);
    console.bufferRows = std::max(console.screenRows, kMinRows);
    console.screenCols = kScreenCols;
    console.originX = 0;
    console.textAttr = 0x07;
    std::fill_n(console.cells, static_cast<size_t>(console.bufferRows) * kScreenCols, kBlankCell);
    console.winLeft = console.winTop = 1;
    console.winRight = kScreenCols;
    console.winBottom = console.screenRows;
    console.curX = console.curY = 1;
    console.cursorStart = 0x20;
    console.cursorEnd = 0;
    console.cursorShape = CursorShape::Hidden;
    console.beeps = 0;
    console.scrollCount = 0;
    console.scrollOverflow = false;
    markAllDirty();
}

void setScreenRows(int rows) {
    rows = std::clamp(rows, 1, kMaxRows);
    const int oldBuffer = console.bufferRows;
    console.screenRows = rows;
    console.bufferRows = std::max(rows, kMinRows);
    for (int y = oldBuffer + 1; y <= console.bufferRows; ++y) std::fill_n(console.row(y), console.screenCols, kBlankCell);
    console.winLeft = console.winTop = 1;
    console.winRight = console.screenCols;
    console.winBottom = rows;
    console.curX = std::min(console.curX, console.screenCols);
    console.curY = std::min(console.curY, rows);
    markAllDirty();
}

// The rows held are laid out again at the new width; the columns that come
// in come in blank.
void setScreenCols(int columns) {
    columns = std::clamp(columns, kScreenCols, kMaxCols);
    const int old = console.screenCols;
    if (columns == old) return;
    const auto rowAt = [](int y, int width) { return console.cells + static_cast<size_t>(y - 1) * width; };
    if (columns > old) {
        for (int y = console.bufferRows; y >= 1; --y) {
            std::memmove(rowAt(y, columns), rowAt(y, old), sizeof(Cell) * old);
            std::fill_n(rowAt(y, columns) + old, columns - old, kBlankCell);
        }
    } else {
        for (int y = 1; y <= console.bufferRows; ++y) std::memmove(rowAt(y, columns), rowAt(y, old), sizeof(Cell) * columns);
    }
    console.screenCols = columns;
    console.originX = (columns - kScreenCols) / 2;
    console.winLeft = console.winTop = 1;
    console.winRight = columns;
    console.winBottom = console.screenRows;
    console.curX = std::min(console.curX, columns);
    markAllDirty();
}

int screenCols() { return console.screenCols; }
int screenOrigin() { return (console.screenCols - kScreenCols) / 2; }

WholeWidth::WholeWidth() : savedOrigin_(console.originX) {
    if (savedOrigin_ == 0) return;
    windowWidened_ = console.winLeft == 1 + savedOrigin_ && console.winRight == kScreenCols + savedOrigin_ &&
                     console.winTop == 1 && console.winBottom == console.screenRows;
    console.originX = 0;
    if (windowWidened_) setWindow(1, 1, console.screenCols, console.screenRows);
}

WholeWidth::~WholeWidth() {
    if (savedOrigin_ == 0) return;
    console.originX = savedOrigin_;
    if (windowWidened_) setWindow(1, 1, kScreenCols, console.screenRows);
}

int videoMode() { return console.videoMode; }
int screenRows() { return console.screenRows; }
uint8_t textAttr() { return console.textAttr; }
void textAttr(uint8_t attr) { console.textAttr = attr; }

void setWindow(int left, int top, int right, int bottom) {
    left = std::clamp(left + console.originX, 1, console.screenCols);
    right = std::clamp(right + console.originX, 1, console.screenCols);
    top = std::clamp(top, 1, console.bufferRows);
    bottom = std::clamp(bottom, 1, console.bufferRows);
    if (left > right || top > bottom) return;  // as the PC's window(): an empty window is refused
    console.winLeft = left;
    console.winTop = top;
    console.winRight = right;
    console.winBottom = bottom;
    console.curX = left;
    console.curY = top;
}

void gotoXY(int x, int y) {
    if (x < 1 || y < 1 || x > console.winRight - console.winLeft + 1 || y > console.winBottom - console.winTop + 1)
        return;
    console.curX = console.winLeft + x - 1;
    console.curY = console.winTop + y - 1;
}

int cursorX() { return console.curX - console.winLeft + 1; }
int cursorY() { return console.curY - console.winTop + 1; }

void putChar(uint8_t c) {
    switch (c) {
    case '\n':
        if (console.curY < console.winBottom)
            ++console.curY;
        else
            shiftRows(console.winTop, console.winBottom, -1);
        return;
    case '\r':
        console.curX = console.winLeft;
        return;
    case '\b':
        if (console.curX > console.winLeft) --console.curX;
        return;
    case '\a':
        ++console.beeps;
        return;
    default:
        writeGlyph(c);
    }
}

void putText(const char* text) {
    while (*text) putChar(static_cast<uint8_t>(*text++));
}

void putText(const char* text, int length) {
    for (int i = 0; i < length; ++i) putChar(static_cast<uint8_t>(text[i]));
}

void putGlyphs(const char* text, int length) {
    for (int i = 0; i < length; ++i) writeGlyph(static_cast<uint8_t>(text[i]));
}

void putCodePoint(char32_t c) {
    c = shownCharacter(c);
    if (isWide(c))
        writeWide(c);
    else if (displayWidth(c) != 0)  // a combining mark takes no cell
        writeNarrow(c);
}

void putCodePoints(std::u32string_view text) {
    for (char32_t c : text) putCodePoint(c);
}

void putUtf8(std::string_view text) { putCodePoints(utf8Text(text)); }

void clearWindow() {
    for (int y = console.winTop; y <= console.winBottom; ++y)
        fillRow(y, console.winLeft, console.winRight, {' ', console.textAttr});
    console.curX = console.winLeft;
    console.curY = console.winTop;
}

void clearToLineEnd() { fillRow(console.curY, console.curX, console.winRight, {' ', console.textAttr}); }

void insertLine() { shiftRows(console.curY, console.winBottom, +1); }

void deleteLine() { shiftRows(console.curY, console.winBottom, -1); }

namespace {

// The part of a rectangle that lies on the screen, and where each of its
// cells sits in the caller's buffer (row by row over the whole rectangle).
// Computed in 64 bits, so no coordinates can overflow.
struct RectOnScreen {
    int left, top, right, bottom;
    int64_t width;
    int originX, originY;
    bool empty() const { return left > right || top > bottom; }
    int64_t index(int x, int y) const {
        return (static_cast<int64_t>(y) - originY) * width + (static_cast<int64_t>(x) - originX);
    }
};

RectOnScreen onScreenPart(int left, int top, int right, int bottom) {
    left += console.originX;
    right += console.originX;
    RectOnScreen r;
    r.left = std::max(left, 1);
    r.top = std::max(top, 1);
    r.right = std::min(right, console.screenCols);
    r.bottom = std::min(bottom, console.bufferRows);
    r.width = static_cast<int64_t>(right) - left + 1;
    r.originX = left;
    r.originY = top;
    return r;
}

bool allNarrow(const Cell* cells, int count) {
    for (int i = 0; i < count; ++i)
        if (isRightHalf(cells[i]) || isWide(cells[i].ch)) return false;
    return true;
}

// One saved cell back at (x, y), from left to right along a row of the
// rectangle. A right half at the left edge brings its left half back
// outside; a wide character at the right edge brings its right half; a half
// whose other half is not there is a blank.
void restoreCell(const RectOnScreen& r, int x, int y, const Cell* row) {
    const Cell& saved = row[x - r.left];
    const char32_t c = cellCharacter(saved);
    if (isRightHalf(saved)) {
        const bool leftHalfThere = x > r.left ? row[x - 1 - r.left].ch == c : x > 1;
        if (!leftHalfThere) {
            setCell(x, y, ' ', saved.attr);
            return;
        }
        // Outside the rectangle the left half's cell kept its attribute.
        if (x == r.left) setWideCell(x - 1, y, c, cell(x - 1, y).attr);
        store(x, y, saved);
        return;
    }
    const bool pairInside = x < r.right && row[x + 1 - r.left].ch == (kRightHalf | c);
    if (pairInside) {
        setWideCell(x, y, c, saved.attr);
    } else if (x == r.right && x < console.screenCols && isWide(c)) {
        const uint8_t outside = cell(x + 1, y).attr;
        setWideCell(x, y, c, saved.attr);
        store(x + 1, y, {kRightHalf | c, outside});
    } else {
        setCell(x, y, isWide(c) ? U' ' : c, saved.attr);
    }
}

}  // namespace

void saveRect(int left, int top, int right, int bottom, Cell* buffer) {
    const RectOnScreen r = onScreenPart(left, top, right, bottom);
    if (r.empty()) return;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) buffer[r.index(x, y)] = cell(x, y);
}

void restoreRect(int left, int top, int right, int bottom, const Cell* buffer) {
    const RectOnScreen r = onScreenPart(left, top, right, bottom);
    if (r.empty()) return;
    const int width = r.right - r.left + 1;
    for (int y = r.top; y <= r.bottom; ++y) {
        const Cell* row = buffer + r.index(r.left, y);
        // A row of narrow characters (a page of text, mostly) can part a
        // wide character only at its two ends.
        if (allNarrow(row, width)) {
            freeHalves(r.left, y, width);
            storeRow(r.left, y, row, width);
            continue;
        }
        for (int x = r.left; x <= r.right; ++x) restoreCell(r, x, y, row);
    }
}

void restoreRect(int left, int top, int right, int bottom, const uint8_t* buffer) {
    const RectOnScreen r = onScreenPart(left, top, right, bottom);
    if (r.empty()) return;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            const uint8_t* in = buffer + r.index(x, y) * 2;
            setCell(x, y, cp437ToUnicode(in[0]), in[1]);
        }
}

void setCursorShape(int start, int end) {
    console.cursorStart = start;
    console.cursorEnd = end;
    if (start & 0x20)
        console.cursorShape = CursorShape::Hidden;
    else
        console.cursorShape = end - start >= 4 ? CursorShape::Block : CursorShape::Normal;
}

void hideCursor() { setCursorShape(0x20, 0); }

void showCursor() {
    if (console.videoMode >= 7)
        setCursorShape(11, 12);
    else
        setCursorShape(6, 7);
}

void markAllDirty() {
    for (int y = 0; y < kMaxRows; ++y) console.dirty[y] = {0, static_cast<int16_t>(console.screenCols - 1)};
}

void clearDirty() {
    for (auto& span : console.dirty) span = {kScreenCols, -1};
    console.scrollCount = 0;
    console.scrollOverflow = false;
}
