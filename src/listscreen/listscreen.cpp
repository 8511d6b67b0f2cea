// The list screen: key line, member rows, scroll bar, path line.
#include "listscreen/listscreen.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "catalogue/entries.h"
#include "platform/mousedriver.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/utf8.h"
#include "platform/colours.h"

ListScreenState listScreen;

namespace {

// Columns 2 to 79 (to the one before a wider screen's last): a row never
// runs into the scroll bar.
int rowCells() { return screenCols() - 2; }

constexpr uint8_t kKeyLine[81] =
    "Esc EXIT \xB3\x11\xC4\xC4\xD9 VIEW\xB3" "F2  ELETE\xB3" "F6 MAR   \xB3" "F7  UN IT\xB3" "F8   RINT\xB3"
    "         \xB3" "F10  TRACT";

constexpr uint8_t kFieldSeparator = 0xB3;
// The key of each field of the key line, left to right.
constexpr uint8_t kFieldKeys[] = {Key::Esc, Key::Enter, Key::F2, Key::F6, Key::F7, Key::F8, Key::F9, Key::F10};

struct HotLetter {
    int column;
    char letter;
};
constexpr HotLetter kHotLetters[] = {{24, 'D'}, {37, 'K'}, {44, 'R'}, {55, 'P'}, {75, 'X'}};

void putAt(int x, int y, const char* text) {
    gotoXY(x, y);
    putText(text);
}

}  // namespace

// The fields are the stretches between the separators of the line as drawn.
uint8_t keyLineKeyAt(int column) {
    column -= screenOrigin();
    if (column < 1 || column > kScreenCols || kKeyLine[column - 1] == kFieldSeparator) return 0;
    size_t field = 0;
    for (int c = 0; c < column - 1; ++c) field += kKeyLine[c] == kFieldSeparator;
    return field < std::size(kFieldKeys) ? kFieldKeys[field] : 0;
}

void listScreenReset() {
    listScreen.currentIndex = 0;
    listScreen.topIndex = 0;
    listScreen.pageRows = screenRows() - 3;
    listScreen.scrollBar.layOut(listScreen.pageRows + 2);
    listScreen.scrollBar.setColumn(screenCols());
    listScreen.showCrc = false;
}

bool showLastColumn(LastColumn column) {
    const bool crc = column == LastColumn::Crc;
    if (listScreen.showCrc == crc) return false;
    listScreen.showCrc = crc;
    return true;
}

void setPathLine(std::string path) { listScreen.pathLine = std::move(path); }

void showCatalogue(const Catalogue& shown) { listScreen.catalogue = &shown; }

const Catalogue& shownCatalogue() {
    static const Catalogue none;
    return listScreen.catalogue ? *listScreen.catalogue : none;
}

void drawScreen() {
    WholeWidth whole;
    textAttr(colours.listAttr);
    clearWindow();
    drawStatusBar();
    drawScrollBar();
    textAttr(colours.listAttr);
    drawPage();
}

void drawStatusBar() {
    WholeWidth whole;
    mouseHide();
    textAttr(colours.barAttr);
    gotoXY(1, screenRows());
    // Cut at the row's end: a longer path would wrap over its own start.
    std::u32string path = utf8Text(listScreen.pathLine);
    cutToColumns(path, screenCols());
    putCodePoints(path);
    if (cursorX() > 1 || path.empty()) clearToLineEnd();
    // The key line stands in the middle of a wider screen, in a bar that
    // spans it, above the boxes.
    const int origin = screenOrigin();
    if (origin > 0) {
        gotoXY(1, 1);
        clearToLineEnd();
        setWindow(1 + origin, 1, kScreenCols + origin, screenRows());
    }
    gotoXY(1, 1);
    putGlyphs(reinterpret_cast<const char*>(kKeyLine), 80);
    putAt(61, 1, listScreen.showCrc ? "F9 PAT   " : "F9  RC   ");
    textAttr(colours.hotKeyAttr);
    for (const HotLetter& hot : kHotLetters) {
        gotoXY(hot.column, 1);
        putChar(static_cast<uint8_t>(hot.letter));
    }
    if (listScreen.showCrc)
        putAt(67, 1, "H");
    else
        putAt(64, 1, "C");
    if (origin > 0) setWindow(1, 1, screenCols(), screenRows());
    mouseShow();
}

// Columns 2 to 79 by display width; where a wide character would cross
// column 79 that column is a blank, so nothing of an earlier row stays. On a
// wider screen a row fills its columns to the scroll bar.
void drawRow(int32_t index, int rowOffset) {
    WholeWidth wholeWidth;
    thread_local std::u32string row;
    rowCharacters(index, row);
    if (rowOffset < 0 || rowOffset + 2 > screenRows() - 1) return;  // no list row there on a tiny screen
    const size_t whole = row.size();
    cutToColumns(row, rowCells());
    gotoXY(2, rowOffset + 2);
    putCodePoints(row);
    if (row.size() < whole && cursorX() <= rowCells() + 1) putCodePoint(U' ');
    if (screenOrigin() > 0)
        while (cursorX() > 1 && cursorX() <= rowCells() + 1) putCodePoint(U' ');
}

void drawPage() {
    WholeWidth whole;
    const int32_t top = listScreen.topIndex;
    const int32_t last = shownCatalogue().lastIndex() - top > listScreen.pageRows ? top + listScreen.pageRows
                                                                         : shownCatalogue().lastIndex();
    textAttr(colours.listAttr);
    mouseHide();
    for (int32_t i = top; i <= last; ++i) drawRow(i, i - top);
    drawCursorRow();
    mouseShow();
}

static void drawHighlightRow(uint8_t attr) {
    WholeWidth whole;
    textAttr(attr);
    mouseHide();
    drawRow(listScreen.currentIndex, listScreen.currentIndex - listScreen.topIndex);
    mouseShow();
}

void drawCursorRow() { drawHighlightRow(colours.cursorAttr); }

void drawPlainRow() { drawHighlightRow(colours.listAttr); }
