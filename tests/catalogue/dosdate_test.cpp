#include "catalogue/dosdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "catalogue/lzhheader.h"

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

// The stamp of a Unix time through localtime_r, as DOS holds it.
void libraryStamp(int64_t when, uint16_t& date, uint16_t& time) {
    std::tm t{};
    const time_t at = static_cast<time_t>(when);
    ASSERT_TRUE(localtime_r(&at, &t));
    date = dosDate(unsigned(t.tm_year + 1900), unsigned(t.tm_mon + 1), unsigned(t.tm_mday));
    time = dosTime(unsigned(t.tm_hour), unsigned(t.tm_min), unsigned(t.tm_sec));
}

// Near times share a day's date and offset: across both changes of summer
// time of a year, in two zones and back, every minute and a few seconds
// either side of each change give localtime_r's stamp.
TEST(DosDateTimeOfUnix, GivesTheLibrarysStampAcrossEveryChangeOfOffset) {
    struct Zone {
        const char* name;
        int64_t changes[2];  // 2024's, UTC
    };
    const Zone zones[] = {{"Europe/Berlin", {1711846800, 1729990800}},
                          {"America/New_York", {1710054000, 1730613600}},
                          {"Europe/Berlin", {1711846800, 1729990800}}};
    const char* saved = std::getenv("TZ");
    const std::string old = saved ? saved : "";
    for (const Zone& zone : zones) {
        struct stat info;
        if (stat((std::string("/usr/share/zoneinfo/") + zone.name).c_str(), &info) != 0)
            GTEST_SKIP() << "no time zone data for " << zone.name;
        setenv("TZ", zone.name, 1);
        tzset();
        for (const int64_t change : zone.changes) {
            std::vector<int64_t> times;
            for (int64_t when = change - 26 * 3600; when < change + 26 * 3600; when += 60) times.push_back(when);
            for (int64_t when = change - 3; when < change + 3; ++when) times.push_back(when);
            for (const int64_t when : times) {
                uint16_t date = 0, time = 0, libraryDate = 0, libraryTime = 0;
                dosDateTimeOfUnix(when, date, time);
                libraryStamp(when, libraryDate, libraryTime);
                ASSERT_EQ(date, libraryDate) << zone.name << " at " << when;
                ASSERT_EQ(time, libraryTime) << zone.name << " at " << when;
            }
        }
    }
    if (saved) setenv("TZ", old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
