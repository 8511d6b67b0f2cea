#pragma once
// The match finder of the best effort: a binary tree of the strings that
// start in the window, sorted, so that each position's walk down the tree
// meets every candidate that could be longer than the last and finds, for
// each length, the nearest string that long. The walk is not cut off: a
// window's worth of candidates can be visited, each comparison picking up
// where the shorter of its two bounds left off.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lhhashchains.h"

class LhBinaryTree {
public:
    LhBinaryTree(const uint8_t* data, size_t size, unsigned windowBits);

    // Inserts `at` and appends its matches of at most `most` bytes to `out`,
    // longer and farther each than the one before; returns how many.
    unsigned matches(size_t at, unsigned most, std::vector<LhMatch>& out);
    // Inserts `at` without collecting.
    void skip(size_t at, unsigned most);

private:
    static constexpr unsigned kHashBits = 17;
    template <bool kCollect>
    unsigned walk(size_t at, unsigned most, std::vector<LhMatch>* out);
    uint32_t hashAt(size_t at) const {
        const uint32_t v = uint32_t(data_[at]) << 16 | uint32_t(data_[at + 1]) << 8 | data_[at + 2];
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    const uint8_t* data_;
    size_t window_;
    size_t mask_;
    std::vector<int32_t> head_;
    std::vector<int32_t> children_;  // two a position: the smaller strings', the greater's
};
