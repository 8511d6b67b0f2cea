#pragma once
// The text console: an in-memory PC text screen of 80 columns, or as many
// as a wider terminal has, each cell a character and a PC attribute
// (background high nibble, foreground low).
// Everything the program draws goes here; the presenter copies it to the
// terminal only when the program is about to wait for input.
//
// Two ways in: the PC's, CP437 bytes (putChar, putText, putGlyphs), each
// byte one cell holding its glyph's code point, as the DOS screens were
// drawn; and text, code points (putCodePoint, putCodePoints), where a wide
// character takes two cells and a combining mark none.
#include <cstdint>
#include <string_view>

// The PC screen's width, which the key line and the boxes are laid out on;
// a wider screen shows them centred (screenOrigin) and its rows span it.
constexpr int kScreenCols = 80;
// A wide terminal's rows span it up to this many columns (a small font on
// a large screen has 300 and more).
constexpr int kMaxCols = 512;
constexpr int kMinRows = 25;
constexpr int kMaxRows = 255;

// One screen cell: a code point, or the right half of a wide character,
// which holds kRightHalf with the character's code point, so that either
// half alone says what stands there (a saved rectangle whose edge parts a
// wide character can put the character back whole).
struct Cell {
    char32_t ch;
    uint8_t attr;
    friend bool operator==(const Cell&, const Cell&) = default;
};
constexpr char32_t kRightHalf = 0x80000000u;
inline bool isRightHalf(const Cell& cell) { return (cell.ch & kRightHalf) != 0; }
// The character a cell shows: the code point of either half.
inline char32_t cellCharacter(const Cell& cell) { return cell.ch & ~kRightHalf; }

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
    uint16_t left, right;
    uint8_t top, bottom;
    int8_t delta;  // -1 rows moved up, +1 rows moved down
};
constexpr int kMaxScrollOps = 64;

struct ConsoleState {
    int videoMode;   // 3 colour, 7 monochrome
    int screenRows;  // rows in use, 1..255
    int screenCols;  // columns in use, 80..kMaxCols
    // Added to the columns that setWindow, saveRect and restoreRect are
    // given: the PC screen's 80 columns centred on a wider one. 0 on 80.
    int originX;
    int bufferRows;  // rows held: max(25, screenRows)
    uint8_t textAttr;
    int winLeft, winTop, winRight, winBottom;  // absolute, 1-based, inclusive
    int curX, curY;                            // absolute, 1-based
    int cursorStart, cursorEnd;                // scan lines, as the PC BIOS takes them
    CursorShape cursorShape;
    int beeps;  // BEL bytes written since the last presentation
    // Row after row at the width in use (screenCols): a screen of 80
    // columns takes a few pages, not one page a row (every fresh page is a
    // fault before the first screen).
    Cell cells[kMaxRows * kMaxCols];
    RowSpan dirty[kMaxRows];
    ScrollOp scrolls[kMaxScrollOps];
    int scrollCount;
    bool scrollOverflow;  // more scrolls than recorded: repaint instead

    // Row y's cells, 1-based, columns 1..screenCols from [0].
    Cell* row(int y) { return cells + static_cast<size_t>(y - 1) * static_cast<size_t>(screenCols); }
    const Cell* row(int y) const { return cells + static_cast<size_t>(y - 1) * static_cast<size_t>(screenCols); }
    const Cell& cellAt(int x, int y) const { return row(y)[x - 1]; }
};

// The one screen of the program, as the PC's video memory was: everything
// draws into it through the functions above, and the presenter sends it.
extern ConsoleState console;

// Sets up an empty screen of `rows` rows (clamped to 1..255) in `mode`,
// cleared in attribute 0x07, window the whole screen, cursor hidden.
void consoleReset(int rows, int mode);

// Changes the rows in use, keeping the cells that stay (terminal resize).
void setScreenRows(int rows);
// Changes the columns in use (clamped to 80..kMaxCols), keeping the cells that
// stay; the PC screen is centred on them.
void setScreenCols(int columns);
int screenCols();
// The columns left of the centred PC screen: 0 on 80 columns.
int screenOrigin();

// While it lives, columns are the whole screen's, not the centred PC
// screen's: for what spans a wider screen (the list's rows, its scroll bar,
// the path line). The window, when it was the PC screen's whole, becomes the
// whole screen's, and is that again after. Nothing changes on 80 columns.
class WholeWidth {
public:
    WholeWidth();
    ~WholeWidth();
    WholeWidth(const WholeWidth&) = delete;
    WholeWidth& operator=(const WholeWidth&) = delete;

private:
    int savedOrigin_;
    bool windowWidened_ = false;
};

int videoMode();
int screenRows();
uint8_t textAttr();
void textAttr(uint8_t attr);

void setWindow(int left, int top, int right, int bottom);
void gotoXY(int x, int y);  // window-relative; outside the window ignored
int cursorX();              // window-relative
int cursorY();
// CP437 bytes: '\n', '\r', '\b' and '\a' act as on the PC, every other
// byte is its glyph. Past the window's right edge the text goes on at its
// left edge, on the same row.
void putChar(uint8_t c);
void putText(const char* text);
void putText(const char* text, int length);
// Writes every byte as its glyph, control bytes included (text that comes
// from an archive must not move the cursor), with the same same-row wrap.
void putGlyphs(const char* text, int length);
// Text: every code point is a character, none moves the cursor (a control
// shows as the PC's glyph of its byte, a C1 control as U+FFFD). A wide
// character takes two cells; where only the window's last cell is left for
// it, that cell is blanked and the character goes on at the left edge, as
// the same-row wrap does. A combining mark (no width) is dropped: a cell
// holds one character, and the columns stay those of the base characters.
void putCodePoint(char32_t c);
void putCodePoints(std::u32string_view text);
// UTF-8 text (messages that carry a member's name); a byte that starts no
// character is a '?'.
void putUtf8(std::string_view text);
void clearWindow();
void clearToLineEnd();
void insertLine();
void deleteLine();
// One Cell a cell, row by row; absolute coordinates. Cells outside the
// screen are skipped on save and restore alike. A wide character that the
// rectangle's edge parts is restored whole: its half outside the rectangle
// is written again from the half inside.
void saveRect(int left, int top, int right, int bottom, Cell* buffer);
void restoreRect(int left, int top, int right, int bottom, const Cell* buffer);
// The PC's form: two bytes a cell, a CP437 byte and its attribute.
void restoreRect(int left, int top, int right, int bottom, const uint8_t* buffer);
void setCursorShape(int start, int end);
void hideCursor();
void showCursor();

// Absolute cell access for the presenter, the mouse pointer and tests.
inline const Cell& cellAt(int x, int y) { return console.cellAt(x, y); }
// Marks every row changed, for a full repaint.
void markAllDirty();
// Forgets the changes and scrolls recorded (after a presentation).
void clearDirty();
