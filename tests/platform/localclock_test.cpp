// The cached local clock gives localtime_r's answers second for second
// around every change of offset in zones of whole, half and odd offsets,
// and follows a change of TZ.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/localclock.h"
#include "support/zonescope.h"

namespace {

bool haveZone(const std::string& name) {
    struct stat st;
    return stat(("/usr/share/zoneinfo/" + name).c_str(), &st) == 0;
}

std::string differences(const std::tm& a, const std::tm& b) {
    std::string out;
    auto field = [&](const char* name, long x, long y) {
        if (x != y) out += std::string(name) + " " + std::to_string(x) + " != " + std::to_string(y) + "; ";
    };
    field("year", a.tm_year, b.tm_year);
    field("mon", a.tm_mon, b.tm_mon);
    field("mday", a.tm_mday, b.tm_mday);
    field("hour", a.tm_hour, b.tm_hour);
    field("min", a.tm_min, b.tm_min);
    field("sec", a.tm_sec, b.tm_sec);
    field("wday", a.tm_wday, b.tm_wday);
    field("yday", a.tm_yday, b.tm_yday);
    field("isdst", a.tm_isdst, b.tm_isdst);
    field("gmtoff", a.tm_gmtoff, b.tm_gmtoff);
    return out;
}

// Every `step` seconds from `from` for `span` seconds, against localtime_r.
void expectSameAsLibrary(LocalClock& clock, int64_t from, int64_t span, int64_t step, const char* zone) {
    for (int64_t when = from; when < from + span; when += step) {
        std::tm ours{}, theirs{};
        const time_t t = static_cast<time_t>(when);
        ASSERT_TRUE(localtime_r(&t, &theirs));
        ASSERT_TRUE(clock.localTime(when, ours));
        const std::string diff = differences(ours, theirs);
        ASSERT_TRUE(diff.empty()) << zone << " at " << when << ": " << diff;
        ASSERT_EQ(clock.utcOffsetAt(when), theirs.tm_gmtoff) << zone << " at " << when;
    }
}

// The instants of 2024 at which the zone's offset changes.
std::vector<int64_t> changesIn2024() {
    std::vector<int64_t> changes;
    const int64_t start = 1704067200, end = 1735689600;  // 2024-01-01 and 2025-01-01 UTC
    long previous = 0;
    for (int64_t when = start; when < end; when += 60) {
        std::tm t{};
        const time_t at = static_cast<time_t>(when);
        localtime_r(&at, &t);
        if (when != start && t.tm_gmtoff != previous) changes.push_back(when);
        previous = t.tm_gmtoff;
    }
    return changes;
}

}  // namespace

TEST(LocalClock, AgreesWithTheLibraryAroundEveryChangeOfOffset) {
    // Berlin and New York change on the hour; St John's at half past the
    // UTC hour; Lord Howe by half an hour.
    for (const char* zone : {"Europe/Berlin", "America/New_York", "America/St_Johns", "Australia/Lord_Howe"}) {
        if (!haveZone(zone)) GTEST_SKIP() << "no time zone data for " << zone;
        ZoneScope inZone(zone);
        LocalClock clock;
        const std::vector<int64_t> changes = changesIn2024();
        ASSERT_EQ(changes.size(), 2u) << zone;
        for (int64_t change : changes) expectSameAsLibrary(clock, change - 3 * 3600, 6 * 3600, 1, zone);
    }
}

// A wall-clock time that the clock shows, read as if it were UTC: the
// offset given names a moment at which the clock shows it, on both sides of
// every change (in the hour shown twice, either of the two moments).
TEST(LocalClock, TheOffsetOfAWallClockTimeNamesAMomentThatShowsIt) {
    for (const char* zone : {"Europe/Berlin", "America/New_York", "America/St_Johns", "Australia/Lord_Howe"}) {
        if (!haveZone(zone)) GTEST_SKIP() << "no time zone data for " << zone;
        ZoneScope inZone(zone);
        LocalClock clock;
        for (int64_t change : changesIn2024()) {
            for (int64_t when = change - 3 * 3600; when < change + 3 * 3600; when += 60) {
                std::tm shown{};
                const time_t t = static_cast<time_t>(when);
                ASSERT_TRUE(localtime_r(&t, &shown));
                std::tm wall = shown;
                const int64_t wallAsUtc = timegm(&wall);
                const time_t named = static_cast<time_t>(wallAsUtc - clock.utcOffsetOfWallClock(wallAsUtc));
                std::tm there{};
                ASSERT_TRUE(localtime_r(&named, &there));
                ASSERT_EQ(timegm(&there), wallAsUtc) << zone << " at " << when;
            }
        }
    }
}

TEST(LocalClock, AgreesWithTheLibraryOverTheYearsOfUnixTimes) {
    for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Kolkata", "America/St_Johns"}) {
        if (!haveZone(zone)) GTEST_SKIP() << "no time zone data for " << zone;
        ZoneScope inZone(zone);
        LocalClock clock;
        // A step prime to hours and days lands on every time of day.
        expectSameAsLibrary(clock, 0, int64_t{0xFFFFFFFF}, 999'983, zone);
    }
}

TEST(LocalClock, FollowsAChangeOfZone) {
    if (!haveZone("Asia/Tokyo") || !haveZone("Europe/London")) GTEST_SKIP() << "no time zone data";
    LocalClock clock;
    std::tm t{};
    {
        ZoneScope inZone("Asia/Tokyo");
        ASSERT_TRUE(clock.localTime(1720000000, t));
        EXPECT_EQ(t.tm_gmtoff, 9 * 3600);
    }
    {
        ZoneScope inZone("Europe/London");
        ASSERT_TRUE(clock.localTime(1720000000, t));
        EXPECT_EQ(t.tm_gmtoff, 3600);
    }
}
