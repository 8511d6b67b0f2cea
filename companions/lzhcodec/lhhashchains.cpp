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

LhMatch LhHashChains::thriftiest(size_t at, unsigned most, unsigned chain, unsigned enough, int literal,
                                 const int* length, const int* distance, int& saving) const {
    LhMatch best;
    saving = 0;
    unsigned longest = kLhMinMatch - 1;
    if (most <= longest) return best;
    const uint8_t* here = data_ + at;
    auto consider = [&](size_t candidate) {
        const unsigned n = lhMatchLength(here, data_ + candidate, most);
        if (n <= longest) return false;
        longest = n;
        const unsigned d = unsigned(at - candidate);
        const int s = literal * int(n) - length[n] - distance[lhDistanceCode(d - 1)];
        if (s > saving) saving = s, best = {n, d};
        return n >= enough || n >= most;
    };
    if (const int32_t c = last3_[hash3(load3(at))]; c >= 0 && at - size_t(c) <= window_ && consider(size_t(c)))
        return best;
    if (at + 4 > size_) return best;
    int64_t candidate = head_[hash4(load4(at))];
    for (; candidate >= 0 && at - size_t(candidate) <= window_ && chain > 0; --chain) {
        if (data_[candidate + longest] == here[longest] && consider(size_t(candidate))) break;
        const int32_t next = prev_[size_t(candidate) & mask_];
        if (next >= candidate) break;
        candidate = next;
    }
    return best;
}
