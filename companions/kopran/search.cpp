#include "kopran/search.h"

#include <cstring>

namespace {

uint8_t fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }

bool matchesAt(const uint8_t* at, const std::string& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i)
        if (fold(at[i]) != fold(static_cast<uint8_t>(pattern[i]))) return false;
    return true;
}

// The next place at or after `from` (below `limit`) holding `c`, or `limit`.
uint64_t nextOf(const uint8_t* data, uint64_t from, uint64_t limit, uint8_t c) {
    if (from >= limit) return limit;
    const void* hit = std::memchr(data + from, c, limit - from);
    return hit ? static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - data) : limit;
}

}  // namespace

// The candidates are the places of the first letter in either case, each
// found with memchr, so a search runs at memory speed between candidates.
int64_t findForward(const uint8_t* data, uint64_t size, uint64_t from, const std::string& pattern) {
    if (pattern.empty() || pattern.size() > size || from > size - pattern.size()) return -1;
    const uint64_t limit = size - pattern.size() + 1;  // last possible start + 1
    const uint8_t lower = fold(static_cast<uint8_t>(pattern[0]));
    const uint8_t upper = lower >= 'a' && lower <= 'z' ? static_cast<uint8_t>(lower - 32) : lower;
    uint64_t nextLower = nextOf(data, from, limit, lower);
    uint64_t nextUpper = upper == lower ? limit : nextOf(data, from, limit, upper);
    while (nextLower < limit || nextUpper < limit) {
        const uint64_t at = nextLower < nextUpper ? nextLower : nextUpper;
        if (matchesAt(data + at, pattern)) return static_cast<int64_t>(at);
        if (at == nextLower) nextLower = nextOf(data, at + 1, limit, lower);
        if (at == nextUpper) nextUpper = nextOf(data, at + 1, limit, upper);
    }
    return -1;
}
