#include "kopran/screen.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "kopran/encoding.h"
#include "kopran/linewalk.h"
#include "kopran/viewer.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/scrollbar.h"

namespace {

constexpr uint8_t kSeparator = 0xB3;

void fillCells(uint8_t* cells, int from, int to, uint8_t ch, uint8_t attr) {
    for (int x = from; x <= to; ++x) {
        cells[2 * (x - 1)] = ch;
        cells[2 * (x - 1) + 1] = attr;
    }
}

void setCell(uint8_t* cells, int x, uint8_t ch, uint8_t attr) {
    if (x < 1 || x > kScreenCols) return;
    cells[2 * (x - 1)] = ch;
    cells[2 * (x - 1) + 1] = attr;
}

void writeCells(uint8_t* cells, int x, const char* text, uint8_t attr) {
    for (; *text; ++text, ++x) setCell(cells, x, static_cast<uint8_t>(*text), attr);
}

bool inMatch(uint64_t offset) {
    return viewer.matchShown && offset >= viewer.matchStart && offset < viewer.matchEnd;
}

uint8_t byteAttr(uint64_t offset) { return inMatch(offset) ? viewer.cursorAttr : viewer.listAttr; }

// One piece of the key line: its text, the column (from 0) of its hot
// letter within it or -1, and the key a click on it gives (0 none).
struct KeyPiece {
    const char* text;
    int hot;
    uint8_t key;
};

constexpr int kKeyPieces = 7;

// The pieces of the key line for the present view, each with its first
// column; a separator lies between two pieces.
void keyLinePieces(KeyPiece (&pieces)[kKeyPieces], int (&columns)[kKeyPieces]) {
    const bool text = viewer.mode == ViewMode::Text;
    const KeyPiece all[kKeyPieces] = {
        {"Esc EXIT ", 5, Key::Esc},
        {"F7 / SEARCH", 3, Key::F7},
        {"F3 NEXT ", 3, Key::F3},
        {text ? "F4 HEX   " : "F4 TEXT  ", text ? 3 : -1, Key::F4},
        {"Home TOP ", -1, Key::Home},
        {"End BOTTOM ", -1, Key::End},
        {text ? "\x1b\x1a SIDEWAYS" : "", -1, 0},
    };
    int x = 1;
    for (int i = 0; i < kKeyPieces; ++i) {
        pieces[i] = all[i];
        if (i > 0) ++x;
        columns[i] = x;
        x += static_cast<int>(std::strlen(all[i].text));
    }
}

}  // namespace

void drawKeyLine() {
    KeyPiece pieces[kKeyPieces];
    int columns[kKeyPieces];
    keyLinePieces(pieces, columns);
    uint8_t cells[kScreenCols * 2];
    fillCells(cells, 1, kScreenCols, ' ', viewer.barAttr);
    for (int i = 0; i < kKeyPieces; ++i) {
        const KeyPiece& piece = pieces[i];
        if (!*piece.text) continue;
        if (i > 0) setCell(cells, columns[i] - 1, kSeparator, viewer.barAttr);
        writeCells(cells, columns[i], piece.text, viewer.barAttr);
        if (piece.hot >= 0)
            setCell(cells, columns[i] + piece.hot, static_cast<uint8_t>(piece.text[piece.hot]), viewer.hotKeyAttr);
    }
    restoreRect(1, 1, kScreenCols, 1, cells);
}

// The key line gives the key of the piece clicked; the scroll bar its arrow's
// line step, or a page towards the click on the track (nothing on the thumb).
uint8_t keyForClick(int column, int row) {
    if (row == 1) {
        KeyPiece pieces[kKeyPieces];
        int columns[kKeyPieces];
        keyLinePieces(pieces, columns);
        for (int i = 0; i < kKeyPieces; ++i)
            if (column >= columns[i] && column < columns[i] + static_cast<int>(std::strlen(pieces[i].text)))
                return pieces[i].key;
        return 0;
    }
    return keyForPart(viewer.scrollBar.partAt(column, row));
}

static void rememberPageEnd(uint64_t offset) {
    viewer.pageEndKnown = true;
    viewer.pageEndTop = viewer.topOffset;
    viewer.pageEndRows = screenRows();
    viewer.pageEnd = offset;
}

namespace {

// Writes `text` into the status line's cells from column `x` as far as
// column `last`, a wide character whole or not at all; returns the column
// after the last character written.
int putStatusText(Cell* cells, int x, int last, std::u32string_view text) {
    for (char32_t c : text) {
        const int width = displayWidth(c);
        if (width == 0) continue;
        if (x + width - 1 > last) break;
        cells[x - 1] = {c, viewer.barAttr};
        if (width == 2) cells[x] = {c | kRightHalf, viewer.barAttr};
        x += width;
    }
    return x;
}

}  // namespace

uint64_t pageEndOffset() {
    const MappedFile& file = viewer.file;
    if (viewer.mode == ViewMode::Hex) {
        const uint64_t end = (viewer.hexTop + static_cast<uint64_t>(pageLines())) * kHexBytesPerRow;
        return end < file.size ? end : file.size;
    }
    // A page of long lines is walked once, not once for each piece drawn.
    if (!viewer.pageEndKnown || viewer.pageEndTop != viewer.topOffset || viewer.pageEndRows != screenRows()) {
        uint64_t offset = viewer.topOffset;
        for (int i = 0; i < pageLines() && offset < file.size; ++i) offset = nextLineStart(file.data, file.size, offset);
        rememberPageEnd(offset);
    }
    return viewer.pageEnd;
}

namespace {

// How far into the file the page is: where its first byte lies, counted in
// the hex view's rows, so that the two views, which open at each other's
// row, say the same of the same place; 100 once the page shows the end.
int pagePercent() {
    const uint64_t size = viewer.file.size;
    if (size == 0 || pageEndOffset() >= size) return 100;
    const uint64_t row = viewer.mode == ViewMode::Hex ? viewer.hexTop : viewer.topOffset / kHexBytesPerRow;
    const uint64_t rows = (size + kHexBytesPerRow - 1) / kHexBytesPerRow;
    return static_cast<int>(100.0 * static_cast<double>(row) / static_cast<double>(rows));
}

}  // namespace

void drawStatusLine() {
    const int row = screenRows();
    const uint64_t size = viewer.file.size;
    const int percent = pagePercent();
    char position[64];
    if (size == 0) {
        std::snprintf(position, sizeof position, "Empty file");
    } else if (viewer.mode == ViewMode::Hex) {
        std::snprintf(position, sizeof position, "Offset %0*llX  %3d%%", hexOffsetDigits(),
                      static_cast<unsigned long long>(viewer.hexTop * kHexBytesPerRow), percent);
    } else if (viewer.lines.newlinesBefore.size() > size / kLineBlock) {
        // Every block is counted already: the total costs one short count.
        std::snprintf(position, sizeof position, "Line %llu of %llu  %3d%%",
                      static_cast<unsigned long long>(viewer.topLine + 1),
                      static_cast<unsigned long long>(lineCount(viewer.lines)), percent);
    } else {
        std::snprintf(position, sizeof position, "Line %llu  %3d%%",
                      static_cast<unsigned long long>(viewer.topLine + 1), percent);
    }
    Cell cells[kScreenCols];
    for (Cell& cell : cells) cell = {' ', viewer.barAttr};
    const int positionColumn = kTextColumns - static_cast<int>(std::strlen(position)) + 1;
    // The text view names its encoding two blanks after the file's name.
    // The name gives way to both; it keeps one blank before the position.
    const std::string_view encoding = viewer.mode == ViewMode::Text ? encodingTitle(viewer.encoding) : "";
    const int encodingRoom = encoding.empty() ? 0 : static_cast<int>(encoding.size()) + 2;
    const int nameEnd = putStatusText(cells, 1, positionColumn - 2 - encodingRoom, hostText(viewer.name));
    if (!encoding.empty()) putStatusText(cells, nameEnd + 2, kTextColumns, hostText(encoding));
    putStatusText(cells, positionColumn, kTextColumns, hostText(position));
    restoreRect(1, row, kScreenCols, row, cells);
}

void drawScrollBar() {
    uint64_t position = 0, last = 0;
    if (viewer.mode == ViewMode::Hex) {
        const uint64_t total = (viewer.file.size + kHexBytesPerRow - 1) / kHexBytesPerRow;
        position = viewer.hexTop;
        last = total > static_cast<uint64_t>(pageLines()) ? total - pageLines() : 0;
    } else {
        position = viewer.topOffset;
        // On the first page the thumb is at the top whatever the last page
        // is, and finding that can take a pass over one huge line.
        last = position == 0 ? 0 : lastTextTop();
    }
    viewer.scrollBar.layOut(screenRows() - 1);
    viewer.scrollBar.draw(static_cast<int64_t>(position), static_cast<int64_t>(last), alertAttr(), viewer.barAttr);
}

namespace {

void blankTextCells(Cell* cells) {
    for (int i = 0; i < kTextColumns; ++i) cells[i] = {' ', viewer.listAttr};
}

// Puts the part of `placed` that lies in the columns [left, right) of the
// line. A wide character is drawn whole or not at all: one cut by either
// edge leaves blanks, never half a character.
void placeChar(Cell* cells, const PlacedChar& placed, uint64_t left, uint64_t right) {
    const uint64_t end = placed.column + static_cast<uint64_t>(placed.width);
    const uint8_t attr = byteAttr(placed.offset);
    const bool whole = placed.column >= left && end <= right;
    const bool blank = placed.ch == ' ';  // a tab's blanks may be cut
    if (placed.width == 0 || (!blank && !whole)) return;
    for (uint64_t c = placed.column < left ? left : placed.column; c < end && c < right; ++c) {
        const char32_t ch = blank ? ' ' : c == placed.column ? placed.ch : placed.ch | kRightHalf;
        cells[c - left] = {ch, attr};
    }
}

}  // namespace

void formatTextRow(uint64_t offset, Cell* cells) {
    const MappedFile& file = viewer.file;
    blankTextCells(cells);
    const uint64_t left = viewer.leftColumn, right = viewer.leftColumn + kTextColumns;
    // Characters are decoded only up to the right edge: a huge line is not
    // read whole.
    LineWalker walker(file.data, file.size, viewer.encoding, offset);
    PlacedChar placed;
    while (walker.column() < right && walker.next(placed)) {
        // A narrow character in view fills its one cell.
        if (placed.width == 1 && placed.column >= left)
            cells[placed.column - left] = {placed.ch, byteAttr(placed.offset)};
        else if (placed.column + static_cast<uint64_t>(placed.width) > left)
            placeChar(cells, placed, left, right);
    }
}

int hexOffsetDigits() {
    int digits = 8;
    for (uint64_t last = viewer.file.size ? viewer.file.size - 1 : 0; (last >> (4 * digits)) != 0;) ++digits;
    return digits;
}

void formatHexRow(uint64_t row, uint8_t* cells) {
    static const char kHex[] = "0123456789ABCDEF";
    const MappedFile& file = viewer.file;
    fillCells(cells, 1, kTextColumns, ' ', viewer.listAttr);
    const uint64_t from = row * kHexBytesPerRow;
    if (from >= file.size) return;
    const int digits = hexOffsetDigits();
    for (int d = 0; d < digits; ++d)
        setCell(cells, 2 + d, static_cast<uint8_t>(kHex[(from >> (4 * (digits - 1 - d))) & 15]), viewer.listAttr);
    // Two blanks before the hex columns and two before the characters; past
    // 1 TiB the offset's digits take them, first the second pair's, so that
    // a row's 16 characters stay inside the text columns.
    const int overflow = 2 + digits + 2 + 3 * kHexBytesPerRow + 2 + kHexBytesPerRow - 1 - kTextColumns;
    const int glyphGap = overflow > 0 ? 1 : 2;
    const int hexStart = 2 + digits + (overflow > 1 ? 1 : 2);
    const int glyphStart = hexStart + 3 * kHexBytesPerRow + glyphGap;
    for (int i = 0; i < kHexBytesPerRow && from + i < file.size; ++i) {
        const uint64_t at = from + static_cast<uint64_t>(i);
        const uint8_t byte = file.data[at];
        const int x = hexStart + 3 * i + (i >= 8 ? 1 : 0);
        setCell(cells, x, static_cast<uint8_t>(kHex[byte >> 4]), byteAttr(at));
        setCell(cells, x + 1, static_cast<uint8_t>(kHex[byte & 15]), byteAttr(at));
        // A match runs on through the blanks between its bytes.
        if (i > 0 && inMatch(at) && inMatch(at - 1))
            for (int gap = hexStart + 3 * (i - 1) + (i - 1 >= 8 ? 1 : 0) + 2; gap < x; ++gap)
                setCell(cells, gap, ' ', viewer.cursorAttr);
        setCell(cells, glyphStart + i, byte, byteAttr(at));
    }
}

void drawTextRows() {
    Cell cells[kTextColumns];
    uint64_t offset = viewer.topOffset;
    for (int i = 0; i < pageLines(); ++i) {
        if (offset < viewer.file.size) {
            formatTextRow(offset, cells);
            offset = nextLineStart(viewer.file.data, viewer.file.size, offset);
        } else {
            blankTextCells(cells);
        }
        restoreRect(1, 2 + i, kTextColumns, 2 + i, cells);
    }
    rememberPageEnd(offset);
}

void drawHexRows() {
    uint8_t cells[kScreenCols * 2];
    for (int i = 0; i < pageLines(); ++i) {
        formatHexRow(viewer.hexTop + static_cast<uint64_t>(i), cells);
        restoreRect(1, 2 + i, kTextColumns, 2 + i, cells);
    }
}
