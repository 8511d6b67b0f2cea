#pragma once
// One curses cell filled in place, as setcchar fills it for a single
// spacing character: setcchar measured a fifth of handing a screen to
// curses (its wcslen and checks of the combining characters, which a cell
// of ours never has).
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>

#include <algorithm>

// `attrs` without colour bits; `pair` as setcchar takes it. A null
// character leaves the cell empty, as setcchar does.
inline void fillCursesCell(cchar_t& cell, wchar_t c, attr_t attrs, int pair) {
    cell = cchar_t{};
    if (c == 0) return;
    // The pair's low byte sits among the attributes as well, as
    // COLOR_PAIR() holds 8 bits; the whole number is the extended colour.
    cell.attr = (attrs & A_ATTRIBUTES & ~A_COLOR) | COLOR_PAIR(std::min(pair, 255));
    cell.chars[0] = c;
#if NCURSES_EXT_COLORS
    cell.ext_color = pair;
#endif
}
