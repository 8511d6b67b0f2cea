#pragma once
// The default's match finder over one buffer (the history a segment may
// refer to, then the segment): the last position of each 3-byte hash, for
// the nearest 3-byte match, and chains of positions with the same 4-byte
// hash, nearest first, for the longer ones; hashing four bytes wastes
// fewer candidates on strings that part after three.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lhblockwriter.h"

// How long the strings at a and b agree, up to `most` bytes: sixteen bytes
// a step where the processor has them (long matches are compared again and
// again), then eight.
inline unsigned lhMatchLength(const uint8_t* a, const uint8_t* b, unsigned most) {
    unsigned n = 0;
#if defined(__SSE2__)
    while (n + 16 <= most) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n));
        if (const unsigned differ = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu)
            return n + unsigned(__builtin_ctz(differ));
        n += 16;
    }
#endif
    while (n + 8 <= most) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        // The first byte in memory is the low one of the word only where
        // the processor is little-endian.
        if (uint64_t diff = x ^ y) {
            if constexpr (std::endian::native == std::endian::big) return n + unsigned(__builtin_clzll(diff)) / 8;
            return n + unsigned(__builtin_ctzll(diff)) / 8;
        }
        n += 8;
    }
    while (n < most && a[n] == b[n]) ++n;
    return n;
}

// Four bytes, as the best effort keeps every position's matches.
struct LhMatch {
    uint32_t length : 9 = 0;     // up to 256
    uint32_t distance : 23 = 0;  // up to 65536
};
static_assert(sizeof(LhMatch) == 4);

class LhHashChains {
public:
    LhHashChains(const uint8_t* data, size_t size, unsigned windowBits);

    // Adds position `at`, whose matches are not wanted.
    void insert(size_t at) {
        if (at + 4 <= size_) {
            const uint32_t v = load4(at);
            const uint32_t h = hash4(v);
            link(at, head_[h]);
            head_[h] = int32_t(at);
            last3_[hash3(v)] = int32_t(at);
        } else if (at + 3 <= size_) {
            last3_[hash3(load3(at))] = int32_t(at);
        }
    }
    // Puts each match at `at` that is longer than every nearer one into
    // `out` (room for chain + 1), nearest first, of at most `most` bytes,
    // from at most `chain` candidates; returns how many. Then adds `at`.
    unsigned matchesThenInsert(size_t at, unsigned most, unsigned chain, LhMatch* out);

private:
    unsigned matchesNear(size_t at, unsigned most, LhMatch* out) const;
    // As many slots for the nearest 3-byte match as heads of chains: fewer
    // of them shared, more of the nearest short matches kept. A buffer
    // smaller than the tables has tables its size (and links for its
    // positions only): a member of a few kilobytes would otherwise spend
    // more time on fresh pages than on its bytes.
    static constexpr unsigned kMostHashBits = 16, kLeastHashBits = 10;
    static unsigned hashBitsFor(size_t size);
    // A link is the distance back to the position before with the same
    // hash, 0 for none or too far: two bytes, so that the links of an 8 KiB
    // window stay in the first-level cache with the window's bytes. A slot
    // is reused a window later; the one link that could be read after
    // that, at exactly the window's distance, leads to some earlier
    // position, which is compared like any other.
    void link(size_t at, int32_t before) {
        const size_t back = before < 0 ? 0 : at - size_t(before);
        prev_[at & mask_] = back > 0xFFFF ? 0 : uint16_t(back);
    }
    uint32_t load3(size_t at) const {
        return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8 | uint32_t(data_[at + 2]) << 16;
    }
    // The first byte low, as load3 has it, on every processor: hash3 of
    // either is then the hash of the same three bytes, and the matches
    // found, hence the output, are the same everywhere.
    uint32_t load4(size_t at) const {
        uint32_t v;
        std::memcpy(&v, data_ + at, 4);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
        return v;
    }
    uint32_t hash3(uint32_t v) const { return ((v & 0xFFFFFF) * 2654435761u) >> hashShift_; }
    uint32_t hash4(uint32_t v) const { return (v * 2654435761u) >> hashShift_; }

    const uint8_t* data_;
    size_t size_;
    size_t window_;
    size_t mask_;
    unsigned hashShift_;
    std::vector<int32_t> last3_;
    std::vector<int32_t> head_;
    std::vector<uint16_t> prev_;
};
