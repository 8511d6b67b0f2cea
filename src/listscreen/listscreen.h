#pragma once
// The list screen: key line on row 1, member rows from row 2, the scroll bar
// in column 80, the archive path on the last row.
#include <cstdint>
#include <string>

#include "platform/textcodec.h"

constexpr int kRowBufferSize = 81;

struct ArchiveEntry;

struct ListScreenState {
    int32_t currentIndex;  // the highlighted entry
    int32_t topIndex;  // entry on row 2
    int thumbRow;      // row of the scroll-bar thumb, 3 .. screenRows - 2
    int pageRows;      // screenRows - 3: the page shows pageRows + 1 rows
    bool showCrc;      // last column: CRC instead of directory
    std::string pathLine;  // argument 1 as typed, for the last row
};

extern ListScreenState listScreen;

// Host text (UTF-8, as a path was typed) for the screen: each character as
// its CP437 byte where CP437 has the glyph, else '?'.
std::string hostTextToCp437(const std::string& text);

void listScreenReset();  // topIndex 0, thumbRow 3, showCrc off, pageRows from screenRows

// The key a click on column `column` of the key line stands for; the
// separators between the fields give none.
uint8_t keyLineKeyAt(int column);

void drawScreen();
void drawStatusBar();
void drawPage();
void drawRow(int32_t index, int rowOffset);
char* formatRow(char* buffer, int32_t index);
// The same for an entry that need not be in the catalogue (a streamed listing).
char* formatEntryRow(char* buffer, const ArchiveEntry& entry);
// The row as text outside the screen (--list, the printer): UTF-8, at most
// `maxChars` characters of it, no trailing blanks, the mark a '>' or a blank
// rather than the screen's 0x10 and 0xFF; no line end. The names are read
// in `encoding`.
std::string rowText(const ArchiveEntry& entry, TextEncoding encoding, size_t maxChars);
void drawCursorRow();
void drawPlainRow();

void drawScrollBar();
void placeThumb();
void scrollRows(int n);
void scrollListWindow(int direction);  // -1 up (deleteLine), +1 down (insertLine)
void moveCursorTo(int32_t target);
void jumpToIndex(int32_t target);
