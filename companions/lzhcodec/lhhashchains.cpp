#include "lhhashchains.h"

// The links are kept for twice the window, so that a link is never
// overwritten while a position it leaves from is still in reach.
LhHashChains::LhHashChains(const uint8_t* data, size_t size, unsigned windowBits)
    : data_(data),
      size_(size),
      window_(size_t{1} << windowBits),
      mask_((size_t{2} << windowBits) - 1),
      head_(size_t{1} << kHashBits, -1),
      prev_(size_t{2} << windowBits, -1) {}

LhMatch LhHashChains::longest(size_t at, unsigned most, unsigned chain, unsigned enough, unsigned atLeast) const {
    LhMatch best;
    best.length = atLeast > kLhMinMatch - 1 ? atLeast : kLhMinMatch - 1;
    if (best.length >= most) return {};
    const uint8_t* here = data_ + at;
    const int64_t farthest = int64_t(at) - int64_t(window_);
    int64_t candidate = prev_[at & mask_];
    for (; candidate >= 0 && candidate > farthest - 1 && chain > 0; --chain) {
        const uint8_t* there = data_ + candidate;
        if (there[best.length] == here[best.length] && there[0] == here[0] && there[1] == here[1]) {
            const unsigned length = lhMatchLength(here, there, most);
            if (length > best.length) {
                best = {length, unsigned(at - size_t(candidate))};
                if (length >= enough || length >= most) break;
            }
        }
        const int32_t next = prev_[size_t(candidate) & mask_];
        if (next >= candidate) break;
        candidate = next;
    }
    if (best.distance == 0) return {};
    return best;
}
