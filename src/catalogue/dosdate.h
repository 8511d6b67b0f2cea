#pragma once
// The DOS date and time of a member header, unpacked: the list screen and
// the archiver's listing and extracted files all read them so.
#include <cstdint>

struct DosDateTime {
    unsigned year;  // in full, 1980 to 2107
    unsigned month, day, hour, minute, second;
};

constexpr DosDateTime unpackDosDateTime(uint16_t date, uint16_t time) {
    const unsigned d = date, t = time;
    return {1980 + (d >> 9), (d >> 5) & 15, d & 31, t >> 11, (t >> 5) & 63, (t & 31) * 2};
}
