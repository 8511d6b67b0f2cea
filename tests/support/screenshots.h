#pragma once
// Screens as they stood each time the program waited for input, so a test
// can look at a dialog while it was open, after it has closed.
#include <cstdint>
#include <map>
#include <string>

#include "platform/console.h"

// Starts recording (after useHeadlessTerminal); forgets earlier shots.
void captureScreens();
int shotCount();
// Shot i, from 0; a negative i counts from the last.
const ConsoleState& shot(int i);
std::string shotRowText(int i, int row, int from = 1, int to = 80);
std::string shotAttrRow(int i, int row, const std::map<uint8_t, char>& legend, int from = 1, int to = 80);

// Fills the screen with a pattern of distinct characters and attributes
// (none of them 0x08), so that any cell changed or not put back shows.
void fillPattern();
// A headless screen of `rows` rows in the default colours, with no mouse
// areas left from before, filled with the pattern and recorded: for a box
// drawn over whatever stood there.
void openPatternedScreen(int rows = 25);
// A copy of the whole cell buffer, to compare before and after.
struct CellCopy {
    Cell cells[kMaxRows][kScreenCols];
};
CellCopy copyCells();
bool sameCells(const CellCopy& a, const CellCopy& b);
