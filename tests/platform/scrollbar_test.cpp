#include "platform/scrollbar.h"

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
