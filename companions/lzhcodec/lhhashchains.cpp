#include "lhhashchains.h"

#include <algorithm>
#include <bit>

LhHashChains::LhHashChains(const uint8_t* data, size_t size, unsigned windowBits)
    : data_(data),
      size_(size),
      window_(size_t{1} << windowBits),
      mask_(std::min(window_, std::bit_ceil(std::max<size_t>(size, 1))) - 1),
      hashShift_(32 - hashBitsFor(size)),
      last3_(size_t{1} << (32 - hashShift_), -1),
      head_(size_t{1} << (32 - hashShift_), -1),
      prev_(mask_ + 1, 0) {}

// A slot a position, within the bounds.
unsigned LhHashChains::hashBitsFor(size_t size) {
    unsigned bits = kLeastHashBits;
    while (bits < kMostHashBits && (size_t{1} << bits) < size) ++bits;
    return bits;
}

// Looks before it inserts, so the walk starts from the old head; the
// hashes serve both.
unsigned LhHashChains::matchesThenInsert(size_t at, unsigned most, unsigned chain, LhMatch* out) {
    if (at + 4 > size_) {
        const unsigned found = most >= kLhMinMatch ? matchesNear(at, most, out) : 0;
        insert(at);
        return found;
    }
    unsigned found = 0, longest = kLhMinMatch - 1;
    const uint8_t* here = data_ + at;
    const uint32_t v = load4(at);
    const uint32_t h3 = hash3(v), h4 = hash4(v);
    const int32_t near = last3_[h3];
    int64_t candidate = head_[h4];
    last3_[h3] = int32_t(at);
    link(at, int32_t(candidate));
    head_[h4] = int32_t(at);
    if (most <= longest) return 0;
    auto consider = [&](size_t from) {
        const unsigned n = lhMatchLength(here, data_ + from, most);
        if (n <= longest) return false;
        longest = n;
        out[found++] = {n, unsigned(at - from)};
        return n >= most;
    };
    if (near >= 0 && at - size_t(near) <= window_ && consider(size_t(near))) return found;
    for (; candidate >= 0 && at - size_t(candidate) <= window_ && chain > 0; --chain) {
        if (data_[candidate + longest] == here[longest] && consider(size_t(candidate))) break;
        const unsigned back = prev_[size_t(candidate) & mask_];
        if (back == 0) break;
        candidate -= back;
    }
    return found;
}

// The last three bytes have no 4-byte hash: the nearest 3-byte match only.
unsigned LhHashChains::matchesNear(size_t at, unsigned most, LhMatch* out) const {
    const int32_t near = last3_[hash3(load3(at))];
    if (near < 0 || at - size_t(near) > window_) return 0;
    const unsigned n = lhMatchLength(data_ + at, data_ + near, most);
    if (n < kLhMinMatch) return 0;
    out[0] = {n, unsigned(at - size_t(near))};
    return 1;
}
