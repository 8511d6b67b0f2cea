#include "lhhashchains.h"

// The links are kept for twice the window, so that a link is never
// overwritten while a position it leaves from is still in reach.
LhHashChains::LhHashChains(const uint8_t* data, size_t size, unsigned windowBits)
    : data_(data),
      size_(size),
      window_(size_t{1} << windowBits),
      mask_((size_t{2} << windowBits) - 1),
      last3_(size_t{1} << kHash3Bits, -1),
      head_(size_t{1} << kHash4Bits, -1),
      prev_(size_t{2} << windowBits, -1) {}

LhMatch LhHashChains::longest(size_t at, unsigned most, unsigned chain, unsigned enough, unsigned atLeast) const {
    LhMatch best;
    unsigned length = atLeast > kLhMinMatch - 1 ? atLeast : kLhMinMatch - 1;
    if (most <= length) return best;
    const uint8_t* here = data_ + at;
    // True once nothing longer is worth looking for.
    auto consider = [&](size_t candidate) {
        const unsigned n = lhMatchLength(here, data_ + candidate, most);
        if (n <= length) return false;
        length = n;
        best = {n, unsigned(at - candidate)};
        return n >= enough || n >= most;
    };
    if (const int32_t c = last3_[hash3(load3(at))]; c >= 0 && at - size_t(c) <= window_ && consider(size_t(c)))
        return best;
    if (at + 4 > size_) return best;
    int64_t candidate = head_[hash4(load4(at))];
    for (; candidate >= 0 && at - size_t(candidate) <= window_ && chain > 0; --chain) {
        if (data_[candidate + length] == here[length] && consider(size_t(candidate))) break;
        const int32_t next = prev_[size_t(candidate) & mask_];
        if (next >= candidate) break;
        candidate = next;
    }
    return best;
}
