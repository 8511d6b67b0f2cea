#pragma once
// How a glyph of the PC screen reaches a terminal whose character set lacks
// it (a locale that is not UTF-8): frames, arrows, blocks and a few signs go
// through the terminal's line-drawing set, the VT100 alternate character set
// that ncurses calls ACS, and where the terminal has no such glyph, through
// an ASCII look-alike.

// A glyph as the terminal is to get it: the ACS letter (0 for none) and the
// ASCII look-alike (0 for none).
struct TerminalGlyph {
    char acs;
    char ascii;
};

// The terminal's way to draw `c`; {0, 0} when the table has none.
TerminalGlyph terminalGlyph(char32_t c);
