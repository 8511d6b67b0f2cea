#pragma once
// The viewer's screen: row 1 the key line, the rows between the file, column
// 80 of those rows the scroll bar, the last row the file name and position.
#include <cstdint>

#include "platform/console.h"

constexpr int kTextColumns = 79;  // column 80 is the scroll bar
constexpr int kHexBytesPerRow = 16;

void drawKeyLine();
// The key a left click on screen cell (column, row) stands for, or 0.
uint8_t keyForClick(int column, int row);
void drawStatusLine();
void drawScrollBar();
void drawTextRows();
void drawHexRows();

// The text view's columns of the line starting at `offset`, written into
// kTextColumns cells, starting at the view's left column: characters as
// the file's encoding gives them, a wide one in two cells.
void formatTextRow(uint64_t offset, Cell* cells);
// The hex view's row `row` (16 bytes from row * 16).
void formatHexRow(uint64_t row, uint8_t* cells);
// Columns the offset takes in the hex view: 8 hex digits, more for files
// past 4 GiB.
int hexOffsetDigits();
// The offset just past the last byte shown on the page.
uint64_t pageEndOffset();
