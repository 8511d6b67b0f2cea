#pragma once
// The default parse: hash chains and lazy matching. At each position the
// match that saves the most bits against literals is found, by the prices
// of the segment parsed before; it is taken unless the next position's
// saves clearly more, in which case a literal goes out and the choice
// moves on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lhblockwriter.h"

// What literals, lengths and distances cost, in tenths of a bit: from the
// counts of what was parsed before, or first guesses.
struct LhLazyPrices {
    int literal;                              // the average literal's
    int length[kLhMaxMatch + 1];              // by length
    int distance[kLhMaxDistanceCodes];        // by distance code, extra bits included
    LhLazyPrices();                           // the first guesses
    explicit LhLazyPrices(const LhCounts& counts);
};

// Parses data[history, size) into commands appended to `out`; matches may
// reach back into data[0, history), at most 2^windowBits bytes.
void lhParseLazy(const uint8_t* data, size_t history, size_t size, unsigned windowBits, const LhLazyPrices& prices,
                 std::vector<LhToken>& out);
