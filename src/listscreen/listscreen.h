#pragma once
// The list screen: key line on row 1, member rows from row 2, the scroll bar
// in column 80, the archive path on the last row. On a wider screen the rows
// span it, the scroll bar stands in its last column, and the key line in the
// middle, above the boxes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scrollbar.h"
#include "platform/textcodec.h"

constexpr int kRowBufferSize = 81;
constexpr int kRowColumns = 80;  // a row's text is cut there

struct ArchiveEntry;
class Catalogue;

struct ListScreenState {
    const Catalogue* catalogue;  // the entries shown; none: an empty list
    int32_t currentIndex;  // the highlighted entry
    int32_t topIndex;  // entry on row 2
    ScrollBar scrollBar;  // in column 80, its down arrow on row screenRows - 1
    int pageRows;      // screenRows - 3: the page shows pageRows + 1 rows
    bool showCrc;      // last column: CRC instead of directory
    std::string pathLine;  // argument 1 as typed, for the last row
};

extern ListScreenState listScreen;


void listScreenReset();  // the first entry highlighted on top, the thumb at the top, showCrc off, pageRows from screenRows

// The last column of the rows: the member's directory or its CRC. True when
// that changed (the caller redraws).
enum class LastColumn { Directory, Crc };
bool showLastColumn(LastColumn column);
// The archive path as typed, for the last row.
void setPathLine(std::string path);
// The catalogue the rows show, kept by its owner while it is shown.
void showCatalogue(const Catalogue& shown);
const Catalogue& shownCatalogue();

// The key a click on column `column` of the key line stands for; the
// separators between the fields give none.
uint8_t keyLineKeyAt(int column);

void drawScreen();
void drawStatusBar();
void drawPage();
void drawRow(int32_t index, int rowOffset);
// The row of an entry as characters: the mark, the name in a field of 15
// columns, size, date, time and method, then the directory in 28 columns
// or the CRC; names and directories read in `encoding` and measured by
// display width, so the columns stand where they do for a name that fits
// and a wider one pushes them right. At most kRowColumns columns, no wide
// character cut in half. `row` is reused, so drawing a page allocates once.
// With `spelled`, an invisible character of a name is its label
// ("<U+202E>") in the field, as text output shows it; else the character
// itself, one cell that the screen marks.
void rowCharacters(const ArchiveEntry& entry, TextEncoding encoding, std::u32string& row, bool spelled = false);
// The columns of a row: on 80 columns a name field of 15, a directory field
// of 28 and 80 in all; on a wider screen the name field grows to the
// longest name (up to a third of the width) and the directory's takes the
// rest.
struct RowLayout {
    int nameColumns, dirColumns, rowColumns;
};
RowLayout screenRowLayout();
void rowCharacters(const ArchiveEntry& entry, TextEncoding encoding, std::u32string& row, bool spelled,
                   const RowLayout& layout);
// The shown catalogue's entry `index` in its encoding.
void rowCharacters(int32_t index, std::u32string& row);
// The row as text outside the screen (--list, the printer): UTF-8, at most
// `maxColumns` columns of it, no trailing blanks, the mark a '>' or a blank
// rather than the screen's 0x10 and 0xFF; no line end. The names are read
// in `encoding`, invisible characters spelled.
std::string rowText(const ArchiveEntry& entry, TextEncoding encoding, size_t maxColumns);
// The row as the printer gets it: the text of rowText, never cut; where a
// part (the name, the size to the method, the directory) would pass
// `columns`, the row goes on with that part on a line of its own, indented
// by kPrintIndent blanks, under the size column.
constexpr int kPrintIndent = 16;
std::vector<std::string> printedRow(const ArchiveEntry& entry, TextEncoding encoding, int columns);
void drawCursorRow();
void drawPlainRow();

void drawScrollBar();
void placeThumb();
void scrollRows(int n);
void scrollListWindow(int direction);  // -1 up (deleteLine), +1 down (insertLine)
void moveCursorTo(int32_t target);
void jumpToIndex(int32_t target);

// The moves of the highlight by the keys: a row, a page (pageRows rows, so
// the last row of the old page is the first of the new one and the
// highlight keeps its screen row), or to either end.
enum class PageMove { LineUp, LineDown, PageUp, PageDown, First, Last };
void movePage(PageMove move);
// The page laid out for the screen's present height, around the highlight:
// pageRows, the top row and the scroll bar follow it (nothing is drawn).
void layOutRows();
// After the archive was read again: the first member highlighted on top.
void showFromFirst();
// The highlight on entry `index`: moved there within the page, else the page
// drawn with the entry on it.
void highlightEntry(int32_t index);

// What the mouse finds on the list: the entry a list row shows (past the
// last entry on a short list too), the highlight moved to an entry of the
// page without scrolling, the thumb dragged along the track, and the page
// scrolled to where the thumb was let go (the highlight kept where it is
// still on the page).
int32_t indexAtRow(int row);
void highlightOnPage(int32_t index);
// Whether the list is longer than a page, so that its thumb can be dragged.
bool thumbDrags();
void dragThumbTo(int row);
void scrollToThumb();

// The mark column of the rows shown, the highlighted row's mark in the
// alert colour.
void drawMarkColumn();
