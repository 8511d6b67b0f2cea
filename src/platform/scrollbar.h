#pragma once
// The scroll bar in column 80 (a wider screen's last) beside a list of rows, which the list screen
// and the viewer each hold one of: the up arrow on the list's first row, the
// track below it, the down arrow on the list's last row. The thumb's row on
// the track stands for a position from 0 to a last position (the top of the
// last page).
#include <cstdint>

constexpr int kScrollBarColumn = 80;
constexpr int kFirstTrackRow = 3;

// Row 3 for position 0 (and when there is no last page), the last track row
// only for the last position; in between in proportion, rounded down.
int thumbRowFor(int64_t position, int64_t last, int lastTrackRow);
// The position a thumb dragged to `row` stands for: rows 3 and 4 both give
// 0, the last track row gives `last`.
int64_t positionForThumb(int row, int64_t last, int lastTrackRow);

class ScrollBar {
public:
    enum class Part { None, UpArrow, TrackAbove, Thumb, TrackBelow, DownArrow };

    // The arrows' rows: the up arrow on row 2, the down arrow on `downRow`
    // (the row above the last), the track between. The thumb goes back to
    // the top.
    void layOut(int downRow);
    // The column it stands in: 80, or a wider screen's last.
    void setColumn(int column) { column_ = column; }
    int column() const { return column_; }
    int lastTrackRow() const { return downRow_ - 1; }
    int thumbRow() const { return thumbRow_; }
    bool onTrack(int row) const { return row >= kFirstTrackRow && row <= lastTrackRow(); }

    // Which part of the bar a cell is.
    Part partAt(int column, int row) const;
    // The position the thumb's row stands for.
    int64_t positionAtThumb(int64_t last) const { return positionForThumb(thumbRow_, last, lastTrackRow()); }

    // The arrows and the track, in `markAttr` and `trackAttr`, and the thumb
    // at `position` of `last`, in `markAttr`.
    void draw(int64_t position, int64_t last, uint8_t markAttr, uint8_t trackAttr);
    // The thumb moved to stand for `position` of `last`, or to `row` (a drag).
    void placeThumb(int64_t position, int64_t last, uint8_t markAttr, uint8_t trackAttr);
    void moveThumbTo(int row, uint8_t markAttr, uint8_t trackAttr);

private:
    int downRow_ = 24;
    int column_ = kScrollBarColumn;
    int thumbRow_ = kFirstTrackRow;
};

// The key a click on a part stands for: the arrows a line, the track a page
// towards the click; 0 for the thumb (its owner drags it) and outside.
uint8_t keyForPart(ScrollBar::Part part);
