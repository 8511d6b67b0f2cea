#include "platform/scrollbar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace {

struct ThumbCase {
    int64_t position, last;
    int lastTrackRow, row;
};

TEST(ThumbRow, StandsInProportionAndReachesTheLastRowOnlyAtTheEnd) {
    const ThumbCase cases[] = {
        {0, 78, 23, 3},     {39, 78, 23, 13},  {77, 78, 23, 22},   {78, 78, 23, 23},
        {0, 0, 23, 3},      {5, 0, 23, 3},     {100, 78, 23, 23},  // no last page; past the end
        {1, 3, 6, 4},       {2, 3, 6, 5},      // exact thirds stay on their rows
        {INT64_MAX / 2, INT64_MAX, 48, 25},    // a product past 64 bits
    };
    for (const ThumbCase& c : cases)
        EXPECT_EQ(thumbRowFor(c.position, c.last, c.lastTrackRow), c.row)
            << c.position << " of " << c.last << " to row " << c.lastTrackRow;
}

TEST(ThumbRow, ADraggedThumbGivesThePositionOfItsRow) {
    const ThumbCase cases[] = {
        {0, 78, 23, 3},   {0, 78, 23, 4},   {36, 78, 23, 13},
        {78, 78, 23, 23}, {0, 36, 4, 3},    {36, 36, 4, 5},  // a track too short to divide by
    };
    for (const ThumbCase& c : cases)
        EXPECT_EQ(positionForThumb(c.row, c.last, c.lastTrackRow), c.position) << "row " << c.row;
}

// The bar as drawn in column 80: '^' '#' 'v' for arrows, thumb and track
// cells by their attribute, '.' for a cell it left alone.
std::string barColumn(int rows) {
    std::string out;
    for (int row = 1; row <= rows; ++row) {
        const Cell& c = cellAt(kScrollBarColumn, row);
        if (c.attr == 0x07) out += '.';
        else if (c.ch == U'\u25B2') out += '^';
        else if (c.ch == U'\u25BC') out += 'v';
        else out += c.attr == 0x4F ? '#' : '-';
    }
    return out;
}

TEST(ScrollBar, DrawsArrowsTrackAndThumbAndSaysWhichPartACellIs) {
    consoleReset(8, 3);
    ScrollBar bar;
    bar.layOut(7);
    bar.draw(50, 100, 0x4F, 0x30);
    EXPECT_EQ(barColumn(8), ".^-#--v.");  // half way: row 4 of the track, rows 3 to 6
    using Part = ScrollBar::Part;
    const struct {
        int column, row;
        Part part;
    } cases[] = {{80, 1, Part::None},       {80, 2, Part::UpArrow},    {80, 3, Part::TrackAbove},
                 {80, 4, Part::Thumb},      {80, 6, Part::TrackBelow}, {80, 7, Part::DownArrow},
                 {80, 8, Part::None},       {79, 4, Part::None}};
    for (const auto& c : cases) EXPECT_EQ(bar.partAt(c.column, c.row), c.part) << c.column << "," << c.row;

    bar.moveThumbTo(6, 0x4F, 0x30);  // a drag: the old thumb is track again
    EXPECT_EQ(barColumn(8), ".^---#v.");
    EXPECT_EQ(bar.positionAtThumb(100), 100);
    bar.placeThumb(0, 100, 0x4F, 0x30);
    EXPECT_EQ(barColumn(8), ".^#---v.");
}

}  // namespace
