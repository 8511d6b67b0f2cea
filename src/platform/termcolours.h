#pragma once
// PC text attributes as the curses presenter shows them. Kept apart from
// the presenter so the mapping can be checked without a terminal.
#include <cstdint>

// How one attribute is drawn: a colour pair (with its curses colours, for
// setting the pair up) and the video attributes that stand in for what the
// colours cannot say.
struct CursesLook {
    int pair;    // 0 is the terminal's own grey on black
    int fg, bg;  // curses colour numbers of the pair
    bool bold, blink, reverse, underline;
    bool dim;  // monochrome only: the terminal's dim, or a half-tone where it has none
};

// PC colour (0-15, blue in bit 0) to the curses colour (blue in bit 2).
int cursesColour(int pcColour);
// The look of `attr` on a terminal of `colours` colours and `pairs` colour
// pairs: bright foregrounds as colours 8-15 where there are 16 colours and
// room for the 128 pairs, else bold; bit 7 blinks; with fewer than 8 colours
// the monochrome screen's reverse, underline, bright and, for the shadow's
// dark grey on black, dim.
CursesLook cursesLook(uint8_t attr, int colours, int pairs);
