#pragma once
// The thumb of the scroll bar in column 80, which the list screen and the
// viewer share: the track runs from row 3 to a last track row, and the
// thumb's row stands for a position from 0 to a last position (the top of
// the last page).
#include <cstdint>

constexpr int kScrollBarColumn = 80;
constexpr int kFirstTrackRow = 3;

// Row 3 for position 0 (and when there is no last page), the last track row
// only for the last position; in between in proportion, rounded down.
int thumbRowFor(int64_t position, int64_t last, int lastTrackRow);
// The position a thumb dragged to `row` stands for: rows 3 and 4 both give
// 0, the last track row gives `last`.
int64_t positionForThumb(int row, int64_t last, int lastTrackRow);
