#include "huffmantable.h"

#include <algorithm>

// Each second-level table hangs off a distinct first-level prefix of some
// symbol's code, so there are at most as many of them as symbols.
HuffmanTable::HuffmanTable(unsigned rootBits, unsigned symbols)
    : rootBits_(rootBits), entries_((size_t{1} << rootBits) + (size_t{symbols} << (kMaxLength - rootBits))) {}

void HuffmanTable::fill(size_t start, size_t count, uint32_t entry) {
    std::fill_n(entries_.begin() + std::ptrdiff_t(start), count, entry);
}

bool HuffmanTable::build(const uint8_t* lengths, unsigned count) {
    unsigned perLength[kMaxLength + 1] = {};
    unsigned longest = 0;
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] > kMaxLength) return false;
        ++perLength[lengths[symbol]];
        longest = std::max<unsigned>(longest, lengths[symbol]);
    }
    // Codes left unassigned at each length: below zero is over-full; above
    // zero at the end leaves inputs that decode to nothing.
    long left = 1;
    unsigned next[kMaxLength + 2] = {};
    for (unsigned length = 1; length <= kMaxLength; ++length) {
        left = left * 2 - long(perLength[length]);
        if (left < 0) return false;
        next[length + 1] = (next[length] + perLength[length]) << 1;
    }
    if (left != 0) return false;

    const size_t root = size_t{1} << rootBits_;
    fill(0, root, 0);
    const unsigned subBits = longest > rootBits_ ? longest - rootBits_ : 0;
    size_t used = root;
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        const unsigned length = lengths[symbol];
        if (length == 0) continue;
        const uint32_t code = next[length]++;
        const uint32_t entry = symbol << 8 | kValid | length;
        if (length <= rootBits_) {
            fill(size_t{code} << (rootBits_ - length), size_t{1} << (rootBits_ - length), entry);
            continue;
        }
        const unsigned below = length - rootBits_;
        uint32_t& link = entries_[code >> below];
        if (!(link & kLink)) {
            if (used + (size_t{1} << subBits) > entries_.size()) return false;
            link = uint32_t(used << 8) | kLink | subBits;
            fill(used, size_t{1} << subBits, 0);
            used += size_t{1} << subBits;
        }
        const size_t low = code & ((1u << below) - 1);
        fill((link >> 8) + (low << (subBits - below)), size_t{1} << (subBits - below), entry);
    }
    return true;
}

void HuffmanTable::single(unsigned symbol) { fill(0, size_t{1} << rootBits_, symbol << 8 | kValid); }
