#pragma once
// The F1 help of the browser and of the viewer: a table of keys and what
// they do in a framed box below the key line, sized to its text so that
// every line stands inside the box on 80 columns. On a screen too short for
// all of it the box scrolls (Up, Down, PgUp, PgDn, Home, End) and says on
// its frame that more follows; any other key closes it.
#include <cstdint>
#include <span>

#include "platform/box.h"
#include "platform/keywait.h"

// One line of the help, UTF-8. With `keys`, the keys in one column and what
// they do in the next; without, `does` is a line of its own (a paragraph of
// prose, or "" for a blank line).
struct HelpLine {
    const char* keys;
    const char* does;
};

struct HelpText {
    const char* title;  // on the top frame
    std::span<const HelpLine> lines;
};

// Where the help stands on the present screen and which of its lines show.
struct HelpLayout {
    int left, top, right, bottom;
    int keysColumns;  // the width of the keys column, the gap included
    int shownLines;   // lines the box has room for
    int lineCount;
};

// The help's box for the present screen height: two columns in from the
// frame, centred on the 80 columns with its shadow, from row 2 down at most
// to the row above the last.
HelpLayout helpLayout(const HelpText& help);

// Shows the help until a key that does not scroll it (or what `wait` makes
// of a click) and gives the screen back as it was. Returns that key.
uint8_t showHelp(const HelpText& help, const BoxColours& colours, KeyWait& wait);
