#pragma once
// Unix times as the local wall clock, for a million member headers. The C
// library's localtime_r takes the zone's lock and searches its transitions
// on every call (a fifth of the first screen of a level-2 archive of a
// million members). Here the stretches of time over which the zone's offset
// from UTC stays the same are found once, with localtime_r itself, and the
// calendar is worked out by arithmetic: the answers are localtime_r's, across
// every change of the offset, at a few thousand of its calls for an archive
// of any size.
#include <time.h>

#include <cstdint>
#include <ctime>
#include <vector>

class LocalClock {
public:
    // The local time at `when`, as localtime_r gives it; false where it
    // fails.
    bool localTime(int64_t when, std::tm& out);
    // The same, with the Unix times [sameFrom, sameTo) around `when` that
    // share its date and offset: a caller converting many near times keeps
    // them, and works out those times' clock by subtraction while
    // zoneIsCurrent().
    bool localTime(int64_t when, std::tm& out, int64_t& sameFrom, int64_t& sameTo);
    // TZ is what it was at the last call.
    bool zoneIsCurrent() const {
        return zoneOffset_ == ::timezone && zoneNames_[0] == ::tzname[0] && zoneNames_[1] == ::tzname[1];
    }
    // Seconds east of UTC at `when` (tm_gmtoff); 0 where localtime_r fails.
    int64_t utcOffsetAt(int64_t when);
    // Seconds east of UTC where the local wall clock shows `wallAsUtc` (a
    // wall-clock time read as if it were UTC): the offset there, then again
    // at the moment that offset gives, which lands on the right side of a
    // change of summer time.
    int64_t utcOffsetOfWallClock(int64_t wallAsUtc);

private:
    // [from, to): one offset, one summer-time flag, one zone name.
    struct Stretch {
        int64_t from, to;
        long offset;
        int isDst;
        const char* zone;
    };
    const Stretch* stretchOf(int64_t when);
    bool zoneChanged();
    // Drops what was found in a zone that is no longer TZ's; true if so.
    bool forgetIfZoneChanged();

    std::vector<Stretch> stretches_;  // sorted, apart
    // The stretch found last, and the last day's date: an archive's members
    // come in runs of near times, which then cost no search and no calendar.
    Stretch last_{1, 0, 0, 0, nullptr};  // empty
    int64_t lastDay_ = INT64_MIN;
    std::tm lastDate_{};
    // The Unix times [dayFrom_, dayTo_) that share that date and the
    // stretch's offset: a time among them is only a subtraction away.
    int64_t dayFrom_ = 1, dayTo_ = 0;
    Stretch day_{1, 0, 0, 0, nullptr};  // their stretch's offset, flag and name
    // What tzset last made of TZ: a program (or a test) that changes the
    // zone calls tzset, and the stretches of the old zone are dropped.
    long zoneOffset_ = 0;
    const char* zoneNames_[2] = {nullptr, nullptr};
};
