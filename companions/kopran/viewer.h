#pragma once
// kopran, the file viewer that the browser's View starts:
//   kopran FILE [barAttr listAttr rows hotKeyAttr cursorAttr]
// with the browser's colour convention (the five numbers taken only
// together, decimal, low 8 bits kept).
#include <cstdint>
#include <cstdio>
#include <string>

#include "kopran/lines.h"
#include "kopran/mappedfile.h"
#include "platform/helpbox.h"
#include "platform/scrollbar.h"
#include "platform/textcodec.h"

enum class ViewMode : uint8_t { Text, Hex };

struct ViewerArgs {
    const char* path;
    bool numbersGiven;  // all five numbers were on the command line
    uint8_t barAttr, listAttr, hotKeyAttr, cursorAttr;
    int rows;
};

struct ViewerState {
    uint8_t barAttr, listAttr, hotKeyAttr, cursorAttr;
    bool rowsFromArgs;  // the height came from the command line: a resize keeps it
    std::string name;   // as given on the command line
    MappedFile file;
    LineIndex lines;
    ViewMode mode;
    TextEncoding encoding;  // the text view's, guessed at open, stepped by E
    uint64_t topOffset;   // text view: start of the line on the first text row
    uint64_t topLine;     // text view: its 0-based number
    uint64_t leftColumn;  // text view: first column shown, after tab expansion
    uint64_t hexTop;      // hex view: the 16-byte row on the first text row
    uint64_t hexOpenedAt;  // hex view: the row F4 opened it at
    uint64_t textTopAtHex;  // hex view: the text view's topOffset then
    bool lastTopKnown;    // text view: lastTopOffset holds for the present height
    int lastTopRows;
    uint64_t lastTopOffset;  // text view: the top line of the last page
    bool pageEndKnown;       // text view: pageEnd holds for pageEndTop and pageEndRows
    uint64_t pageEndTop;
    int pageEndRows;
    uint64_t pageEnd;        // text view: the start of the line after the page
    ScrollBar scrollBar;     // in column 80, laid out at each drawing
    std::string pattern;     // the text last searched for
    bool matchShown;         // [matchStart, matchEnd) is shown highlighted
    uint64_t matchStart, matchEnd;
    bool quit;
};

extern ViewerState viewer;

// The viewer's keys, for F1.
extern const HelpText kViewerHelp;

constexpr int kMinViewerRows = 5;  // key line, arrows with one track row, status line

// What the command line asks for.
constexpr int kArgsView = 0;
constexpr int kArgsHelp = 1;
constexpr int kArgsUsage = 2;  // no file named (the usage status, too)
constexpr int kArgsVersion = 3;
constexpr int kArgsUnknownOption = 4;  // args.path holds the word

// One of the above; "--" first makes the next word the file whatever it reads.
int parseViewerArgs(int argc, char** argv, ViewerArgs& args);
void printUsage(const char* program, FILE* to);
// --help: the usage, what the viewer does, where its keys are told.
void printHelp(const char* program, FILE* to);

// Decimal as the browser reads its numbers: leading blanks and a sign, digits
// up to the first other character, no digits 0; the value wraps like a
// 32-bit int.
int32_t parseNumber(const char* text);

// Takes the colours and height for the video mode the console found, opens
// the file and shows it until the user leaves. The exit status: 0 after a
// normal end, 1 when the file could not be shown.
int viewFile(const ViewerArgs& args);
// The same for a file opened already (the command line's file is opened
// before the screen is taken, so that what cannot be shown at all is said
// on standard error).
int viewOpenedFile(const ViewerArgs& args, OpenResult result);
// Why a file cannot be shown ("is a directory", the system's reason), ""
// when it can.
std::string openFailure(OpenResult result);
// Nothing of the file could be shown (not a file, not readable): the
// command line's file is refused before the screen is taken. An empty file
// is shown, as a message over the viewer's screen.
bool refusedBeforeScreen(OpenResult result);

// Pieces for the tests and the loop.
void viewerReset();
void applyColours(const ViewerArgs& args);
OpenResult openViewerFile(const char* path);
void closeViewerFile();
void drawViewer();
// The screen laid out for a terminal of `rows` rows (a height from the
// command line stays) and drawn.
void layOutViewer(int rows);
// Acts on one key as the key table says; sets viewer.quit on the end keys.
void viewerKey(uint8_t key);
// Scrolls by `lines` rows (negative up): the mouse wheel.
void scrollBy(int64_t lines);
int pageLines();
// The text view's top line on the last page.
uint64_t lastTextTop();
