#include "lhlazyparser.h"

#include <algorithm>
#include <cmath>

#include "lhhashchains.h"

namespace {

constexpr unsigned kChain = 256;      // candidates looked at for each position
constexpr unsigned kGoodEnough = 32;  // after a match this long, a quarter of the chain for the next
constexpr unsigned kNice = 256;       // a match this long is taken without looking further

// Bits of a code seen `count` times in `total`, in tenths; an unused one
// as if seen half a time.
int tenthsOfBits(uint64_t count, uint64_t total) {
    return int(10 * std::log2(double(total + 1) / (count ? double(count) : 0.5)) + 0.5);
}

}  // namespace

LhLazyPrices::LhLazyPrices() : literal(80) {
    for (unsigned n = 0; n <= kLhMaxMatch; ++n) length[n] = n < 11 ? 60 + 5 * int(n) : 110 + int(n) / 8;
    for (unsigned c = 0; c < kLhMaxDistanceCodes; ++c) distance[c] = 40 + 10 * int(lhDistanceExtraBits(c));
}

LhLazyPrices::LhLazyPrices(const LhCounts& counts) {
    uint64_t total = 0, literals = 0, bits = 0, matches = 0;
    for (unsigned s = 0; s < kLhLiteralCodes; ++s) total += counts.literals[s];
    for (unsigned s = 0; s < 256; ++s) literals += counts.literals[s];
    for (unsigned s = 0; s < 256; ++s) bits += uint64_t(counts.literals[s]) * tenthsOfBits(counts.literals[s], total);
    literal = literals ? int(bits / literals) : 80;
    length[0] = length[1] = length[2] = 0;
    for (unsigned n = kLhMinMatch; n <= kLhMaxMatch; ++n)
        length[n] = tenthsOfBits(counts.literals[n - kLhMinMatch + 256], total);
    for (unsigned s = 0; s < kLhMaxDistanceCodes; ++s) matches += counts.distances[s];
    for (unsigned c = 0; c < kLhMaxDistanceCodes; ++c)
        distance[c] = tenthsOfBits(counts.distances[c], matches) + 10 * int(lhDistanceExtraBits(c));
}

void lhParseLazy(const uint8_t* data, size_t history, size_t size, unsigned windowBits, const LhLazyPrices& prices,
                 std::vector<LhToken>& out) {
    LhHashChains chains(data, size, windowBits);
    for (size_t at = history > (size_t{1} << windowBits) ? history - (size_t{1} << windowBits) : 0; at < history; ++at)
        chains.insert(at);

    LhMatch pending;  // the match at at - 1, waiting for the one at at
    int pendingSaving = 0;
    bool havePending = false;
    size_t at = history;
    while (at < size) {
        const unsigned most = unsigned(std::min<size_t>(kLhMaxMatch, size - at));
        LhMatch here;
        int saving = 0;
        if (!havePending || pending.length < kNice) {
            const unsigned chain = havePending && pending.length >= kGoodEnough ? kChain / 4 : kChain;
            here = chains.thriftiest(at, most, chain, kNice, prices.literal, prices.length, prices.distance, saving);
        }
        chains.insert(at);
        // The match before goes out unless this one, after a literal,
        // saves more.
        if (havePending && pending.length >= kLhMinMatch && pendingSaving >= saving - prices.literal / 2) {
            out.push_back(lhMatchToken(pending.length, pending.distance));
            const size_t end = at - 1 + pending.length;
            for (++at; at < end; ++at) chains.insert(at);
            havePending = false;
            continue;
        }
        if (havePending) out.push_back(lhLiteralToken(data[at - 1]));
        pending = here;
        pendingSaving = saving;
        havePending = true;
        ++at;
    }
    if (havePending) {
        if (pending.length >= kLhMinMatch) out.push_back(lhMatchToken(pending.length, pending.distance));
        else out.push_back(lhLiteralToken(data[at - 1]));
    }
}
