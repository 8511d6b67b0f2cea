#include "catalogue/dosdate.h"

#include <gtest/gtest.h>

namespace {

// The fields are year-1980 (7 bits), month, day; hour, minute, seconds / 2.
constexpr uint16_t dosDate(unsigned year, unsigned month, unsigned day) {
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
constexpr uint16_t dosTime(unsigned hour, unsigned minute, unsigned second) {
    return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

TEST(UnpackDosDateTime, GivesTheFieldsWithTheYearInFullAndEvenSeconds) {
    struct Case {
        uint16_t date, time;
        DosDateTime stamp;
    } cases[] = {
        {dosDate(1993, 6, 15), dosTime(12, 15, 58), {1993, 6, 15, 12, 15, 58}},
        {dosDate(1980, 1, 1), 0, {1980, 1, 1, 0, 0, 0}},
        {0xFFFF, 0xFFFF, {2107, 15, 31, 31, 63, 62}},  // every bit set, out of range as the header has it
    };
    for (const Case& c : cases) {
        const DosDateTime got = unpackDosDateTime(c.date, c.time);
        EXPECT_EQ(got.year, c.stamp.year);
        EXPECT_EQ(got.month, c.stamp.month);
        EXPECT_EQ(got.day, c.stamp.day);
        EXPECT_EQ(got.hour, c.stamp.hour);
        EXPECT_EQ(got.minute, c.stamp.minute);
        EXPECT_EQ(got.second, c.stamp.second);
    }
}

}  // namespace
