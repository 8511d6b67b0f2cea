#pragma once
// The text console: an in-memory PC text screen of 80 columns, each cell a
// CP437 character and a PC attribute (background high nibble, foreground low).
// Everything the program draws goes here; the presenter copies it to the
// terminal only when the program is about to wait for input.
#include <cstdint>

constexpr int kScreenCols = 80;
constexpr int kMinRows = 25;
constexpr int kMaxRows = 255;

// One screen cell. Today every cell holds a CP437 byte; the glyph is turned
// into a code point only by the presenter (cp437.h), so widening `ch` later
// to hold a code point touches the presenter and saveRect alone.
struct Cell {
    uint8_t ch;
    uint8_t attr;
};

enum class CursorShape : uint8_t { Hidden, Normal, Block };

// Columns changed on a row since the last presentation; lo > hi when clean.
struct RowSpan {
    int16_t lo;
    int16_t hi;
};

// A scroll of rows top..bottom (columns left..right, 1-based, inclusive) by
// one row: up (deleteLine) or down (insertLine). The presenter turns these
// into the terminal's own scrolling instead of repainting the rows.
struct ScrollOp {
    uint8_t left, top, right, bottom;
    int8_t delta;  // -1 rows moved up, +1 rows moved down
};
constexpr int kMaxScrollOps = 64;

struct ConsoleState {
    int videoMode;   // 3 colour, 7 monochrome
    int screenRows;  // rows in use, 1..255
    int bufferRows;  // rows held: max(25, screenRows)
    uint8_t textAttr;
    int winLeft, winTop, winRight, winBottom;  // absolute, 1-based, inclusive
    int curX, curY;                            // absolute, 1-based
    int cursorStart, cursorEnd;                // scan lines, as the PC BIOS takes them
    CursorShape cursorShape;
    int beeps;  // BEL bytes written since the last presentation
    Cell cells[kMaxRows][kScreenCols];
    RowSpan dirty[kMaxRows];
    ScrollOp scrolls[kMaxScrollOps];
    int scrollCount;
    bool scrollOverflow;  // more scrolls than recorded: repaint instead
};

extern ConsoleState console;

// Sets up an empty screen of `rows` rows (clamped to 1..255) in `mode`,
// cleared in attribute 0x07, window the whole screen, cursor hidden.
void consoleReset(int rows, int mode);

// Changes the rows in use, keeping the cells that stay (terminal resize).
void setScreenRows(int rows);

int videoMode();
int screenRows();
uint8_t textAttr();
void textAttr(uint8_t attr);

void setWindow(int left, int top, int right, int bottom);
void gotoXY(int x, int y);  // window-relative; outside the window ignored
int cursorX();              // window-relative
int cursorY();
void putChar(uint8_t c);
void putText(const char* text);
void putText(const char* text, int length);
// Writes every byte as its glyph, control bytes included (text that comes
// from an archive must not move the cursor), with the same same-row wrap.
void putGlyphs(const char* text, int length);
void clearWindow();
void clearToLineEnd();
void insertLine();
void deleteLine();
// Two bytes a cell (character, attribute), row by row; absolute coordinates.
// Cells outside the screen are skipped on save and restore alike.
void saveRect(int left, int top, int right, int bottom, uint8_t* buffer);
void restoreRect(int left, int top, int right, int bottom, const uint8_t* buffer);
void setCursorShape(int start, int end);
void hideCursor();
void showCursor();

// Absolute cell access for the presenter, the mouse pointer and tests.
inline const Cell& cellAt(int x, int y) { return console.cells[y - 1][x - 1]; }
// Marks every row changed, for a full repaint.
void markAllDirty();
// Forgets the changes and scrolls recorded (after a presentation).
void clearDirty();
