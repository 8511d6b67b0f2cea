#pragma once
// Hash chains of 3-byte strings over one buffer: the history a segment
// may refer to, then the segment. Each position links to the last one
// before it with the same hash, so the candidates for a match come nearest
// first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lhblockwriter.h"

// How long the strings at a and b agree, up to `most` bytes.
inline unsigned lhMatchLength(const uint8_t* a, const uint8_t* b, unsigned most) {
    unsigned n = 0;
    while (n + 8 <= most) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (uint64_t diff = x ^ y) return n + unsigned(__builtin_ctzll(diff)) / 8;
        n += 8;
    }
    while (n < most && a[n] == b[n]) ++n;
    return n;
}

struct LhMatch {
    unsigned length = 0;
    unsigned distance = 0;
};

class LhHashChains {
public:
    LhHashChains(const uint8_t* data, size_t size, unsigned windowBits);

    // Links position `at`; it needs the three bytes from it.
    void insert(size_t at) {
        const uint32_t h = hashAt(at);
        prev_[at & mask_] = head_[h];
        head_[h] = int32_t(at);
    }
    bool insertable(size_t at) const { return at + kLhMinMatch <= size_; }
    // The longest match at `at` (inserted) of at most `most` bytes, over at
    // most `chain` candidates, stopping at `enough` bytes; among equally long
    // ones the nearest.
    LhMatch longest(size_t at, unsigned most, unsigned chain, unsigned enough, unsigned atLeast = 0) const;

private:
    static constexpr unsigned kHashBits = 16;
    uint32_t hashAt(size_t at) const {
        const uint32_t v = uint32_t(data_[at]) << 16 | uint32_t(data_[at + 1]) << 8 | data_[at + 2];
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    const uint8_t* data_;
    size_t size_;
    size_t window_;
    size_t mask_;
    std::vector<int32_t> head_;
    std::vector<int32_t> prev_;
};
