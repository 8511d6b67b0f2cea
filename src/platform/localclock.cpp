#include "platform/localclock.h"

#include <time.h>

#include <algorithm>

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// How far one search for a stretch looks either way: an archive whose
// times lie years apart costs a search a year or so, not one a member.
constexpr int64_t kSearchDays = 400;

int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

struct Offset {
    bool ok;
    long offset;
    int isDst;
    const char* zone;
    bool operator==(const Offset& o) const {
        return ok && o.ok && offset == o.offset && isDst == o.isDst && zone == o.zone;
    }
};

Offset offsetAt(int64_t when) {
    std::tm t{};
    const time_t at = static_cast<time_t>(when);
    if (!localtime_r(&at, &t)) return {false, 0, 0, nullptr};
    return {true, t.tm_gmtoff, t.tm_isdst, t.tm_zone};
}

// Between `same`, which has the offset `o`, and `other`, which has not (on
// either side of it): the second nearest `other` that still has `o`.
int64_t lastWith(const Offset& o, int64_t same, int64_t other) {
    while (other - same > 1 || same - other > 1) {
        const int64_t middle = same + (other - same) / 2;
        if (offsetAt(middle) == o)
            same = middle;
        else
            other = middle;
    }
    return same;
}

// The civil date of a day counted from 1970-01-01 (H. Hinnant's algorithm:
// eras of 400 years, March-based years so that the leap day comes last).
void civilFromDays(int64_t days, std::tm& out) {
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2);
    out.tm_year = static_cast<int>(year - 1900);
    out.tm_mon = static_cast<int>(month - 1);
    out.tm_mday = static_cast<int>(day);
    out.tm_wday = static_cast<int>(days + 4 - floorDiv(days + 4, 7) * 7);  // 1970-01-01 was a Thursday
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    out.tm_yday = kDaysBefore[month - 1] + static_cast<int>(day) - 1 + (leap && month > 2);
}

}  // namespace

bool LocalClock::zoneChanged() {
    if (zoneIsCurrent()) return false;
    zoneOffset_ = ::timezone;
    zoneNames_[0] = ::tzname[0];
    zoneNames_[1] = ::tzname[1];
    return true;
}

bool LocalClock::forgetIfZoneChanged() {
    if (!zoneChanged()) return false;
    stretches_.clear();
    last_ = Stretch{1, 0, 0, 0, nullptr};
    dayFrom_ = 1;
    dayTo_ = 0;
    return true;
}

// A stretch is grown a day at a time while the offset a day on is the same,
// then the change is found to the second: no zone changes its offset twice
// within a day, so a day whose two ends agree has one offset throughout.
const LocalClock::Stretch* LocalClock::stretchOf(int64_t when) {
    forgetIfZoneChanged();
    if (when >= last_.from && when < last_.to) return &last_;
    auto after = std::upper_bound(stretches_.begin(), stretches_.end(), when,
                                  [](int64_t t, const Stretch& s) { return t < s.from; });
    if (after != stretches_.begin() && when < std::prev(after)->to) {
        last_ = *std::prev(after);
        return &last_;
    }

    const Offset o = offsetAt(when);
    if (!o.ok) return nullptr;
    // The first localtime_r of the program reads TZ: the stretches are kept
    // for what it made of it.
    if (forgetIfZoneChanged()) after = stretches_.end();
    const int64_t floor = after != stretches_.begin() ? std::prev(after)->to : INT64_MIN;
    const int64_t ceiling = after != stretches_.end() ? after->from : INT64_MAX;
    int64_t to = when, from = when;
    for (int day = 0; day < kSearchDays && to < ceiling - kSecondsPerDay; ++day) {
        if (!(offsetAt(to + kSecondsPerDay) == o)) {
            to = lastWith(o, to, to + kSecondsPerDay);
            break;
        }
        to += kSecondsPerDay;
    }
    for (int day = 0; day < kSearchDays && from > floor + kSecondsPerDay; ++day) {
        if (!(offsetAt(from - kSecondsPerDay) == o)) {
            from = lastWith(o, from, from - kSecondsPerDay);
            break;
        }
        from -= kSecondsPerDay;
    }
    last_ = Stretch{from, to + 1, o.offset, o.isDst, o.zone};
    stretches_.insert(after, last_);
    return &last_;
}

bool LocalClock::localTime(int64_t when, std::tm& out) {
    if (forgetIfZoneChanged() || when < dayFrom_ || when >= dayTo_) {
        const Stretch* s = stretchOf(when);
        if (!s) return false;
        const int64_t days = floorDiv(when + s->offset, kSecondsPerDay);
        if (days != lastDay_) {
            civilFromDays(days, lastDate_);
            lastDay_ = days;
        }
        dayFrom_ = std::max(s->from, days * kSecondsPerDay - s->offset);
        dayTo_ = std::min(s->to, (days + 1) * kSecondsPerDay - s->offset);
        day_ = *s;
    }
    const Stretch* s = &day_;
    const int64_t second = when + s->offset - lastDay_ * kSecondsPerDay;
    out.tm_year = lastDate_.tm_year;
    out.tm_mon = lastDate_.tm_mon;
    out.tm_mday = lastDate_.tm_mday;
    out.tm_wday = lastDate_.tm_wday;
    out.tm_yday = lastDate_.tm_yday;
    out.tm_hour = static_cast<int>(second / 3600);
    out.tm_min = static_cast<int>(second / 60 % 60);
    out.tm_sec = static_cast<int>(second % 60);
    out.tm_isdst = s->isDst;
    out.tm_gmtoff = s->offset;
    out.tm_zone = s->zone;
    return true;
}

bool LocalClock::localTime(int64_t when, std::tm& out, int64_t& sameFrom, int64_t& sameTo) {
    if (!localTime(when, out)) return false;
    sameFrom = dayFrom_;
    sameTo = dayTo_;
    return true;
}

int64_t LocalClock::utcOffsetAt(int64_t when) {
    const Stretch* s = stretchOf(when);
    return s ? s->offset : 0;
}

int64_t LocalClock::utcOffsetOfWallClock(int64_t wallAsUtc) { return utcOffsetAt(wallAsUtc - utcOffsetAt(wallAsUtc)); }
