#pragma once
// The DOS date and time of a member header, unpacked: the list screen and
// the archiver's listing and extracted files all read them so.
#include <cstdint>
#include <ctime>

struct DosDateTime {
    unsigned year;  // in full, 1980 to 2107
    unsigned month, day, hour, minute, second;
};

constexpr DosDateTime unpackDosDateTime(uint16_t date, uint16_t time) {
    const unsigned d = date, t = time;
    return {1980 + (d >> 9), (d >> 5) & 15, d & 31, t >> 11, (t >> 5) & 63, (t & 31) * 2};
}

// The stamp's fields in a struct tm, the others zero: what timegm and the
// time's text read.
inline std::tm tmOf(const DosDateTime& d) {
    std::tm t{};
    t.tm_year = static_cast<int>(d.year) - 1900;
    t.tm_mon = static_cast<int>(d.month) - 1;
    t.tm_mday = static_cast<int>(d.day);
    t.tm_hour = static_cast<int>(d.hour);
    t.tm_min = static_cast<int>(d.minute);
    t.tm_sec = static_cast<int>(d.second);
    return t;
}
