#include "lhlazyparser.h"

#include <algorithm>

#include "lhhashchains.h"

namespace {

constexpr unsigned kChain = 256;      // candidates looked at for each position
constexpr unsigned kGoodEnough = 32;  // after a match this long, a quarter of the chain for the next
constexpr unsigned kNice = 256;       // a match this long is taken without looking further
// A 3-byte match farther than this costs more than its three literals.
constexpr unsigned kTooFarFor3 = 4096;

LhMatch acceptable(LhMatch m) {
    if (m.length == kLhMinMatch && m.distance > kTooFarFor3) return {};
    return m;
}

}  // namespace

void lhParseLazy(const uint8_t* data, size_t history, size_t size, unsigned windowBits, std::vector<LhToken>& out) {
    LhHashChains chains(data, size, windowBits);
    for (size_t at = history > (size_t{1} << windowBits) ? history - (size_t{1} << windowBits) : 0; at < history; ++at)
        chains.insert(at);

    LhMatch pending;  // the match at at - 1, waiting for the one at at
    bool havePending = false;
    size_t at = history;
    while (at < size) {
        const unsigned most = unsigned(std::min<size_t>(kLhMaxMatch, size - at));
        LhMatch here;
        if (!havePending || pending.length < kNice) {
            const unsigned chain = havePending && pending.length >= kGoodEnough ? kChain / 4 : kChain;
            here = acceptable(chains.longest(at, most, chain, kNice, havePending ? pending.length : 0));
        }
        chains.insert(at);
        if (havePending && pending.length >= kLhMinMatch && pending.length >= here.length) {
            out.push_back(lhMatchToken(pending.length, pending.distance));
            const size_t end = at - 1 + pending.length;
            for (++at; at < end; ++at) chains.insert(at);
            havePending = false;
            continue;
        }
        if (havePending) out.push_back(lhLiteralToken(data[at - 1]));
        pending = here;
        havePending = true;
        ++at;
    }
    if (havePending) {
        if (pending.length >= kLhMinMatch) out.push_back(lhMatchToken(pending.length, pending.distance));
        else out.push_back(lhLiteralToken(data[at - 1]));
    }
}
