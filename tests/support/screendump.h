#pragma once
// Screen dumps for comparing screens in tests: rows as UTF-8 text, and
// attributes as a map of one letter per cell.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Row `row` (1-based), columns from..to, as UTF-8 glyphs; a wide
// character once, for its left half.
std::string rowText(int row, int from = 1, int to = 80);
// Rows from..to, trailing blanks removed, joined by '\n'.
std::string screenText(int fromRow, int toRow);
// The attributes of row `row`, one character per cell from the legend;
// '?' for an attribute the legend does not name.
std::string attrRow(int row, const std::map<uint8_t, char>& legend, int from = 1, int to = 80);
// The CP437 bytes of a row, for byte-exact comparisons: each cell's glyph
// as its byte, '?' for a character CP437 lacks and a wide character's halves.
std::string rowBytes(int row, int from = 1, int to = 80);
uint8_t cellByte(int x, int y);

// A box as a test expects to see it: its top frame, `count` of its `lines`
// from `first` on (the rows it scrolled to), its bottom frame.
std::vector<std::string> framedRows(const std::string& top, const std::vector<std::string>& lines, size_t first,
                                    size_t count, const std::string& bottom);
