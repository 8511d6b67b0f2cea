#pragma once
// The default parse: the cheapest path through the matches a position has
// on hash chains of a limited length, priced by the codes of what was
// parsed just before. A stretch of the input at a time is parsed, then the
// prices follow its commands, so that they track the data as it changes.
// A long match is taken whole once the next positions have been looked at,
// and the bytes it covers are not searched.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lhblockwriter.h"

// What each literal-or-length code and each distance code (its extra bits
// included) costs, in sixteenths of a bit.
struct LhNearPrices {
    uint32_t code[kLhLiteralCodes];
    uint32_t distance[kLhMaxDistanceCodes];
    LhCounts seen;   // what they are priced from, the older halved as more comes
    LhNearPrices();  // first guesses
    void follow(const LhCounts& counts);
};

// Parses data[history, size) into commands appended to `out`; matches may
// reach back into data[0, history), at most 2^windowBits bytes. `prices`
// comes in from the parse before and goes out for the next.
void lhParseNearOptimal(const uint8_t* data, size_t history, size_t size, unsigned windowBits, LhNearPrices& prices,
                        std::vector<LhToken>& out);
