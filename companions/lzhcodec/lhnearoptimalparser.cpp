#include "lhnearoptimalparser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lhhashchains.h"

namespace {

constexpr unsigned kScale = 16;
constexpr size_t kStretch = size_t{32} << 10;  // bytes parsed under one set of prices

// How hard the search is. Where no match found so far reaches, a long walk
// (it is cheap: most candidates part at the first byte compared); where one
// does, a short one, as a match from here must beat it. A match of `nice`
// bytes is taken whole once the position after it has been searched too,
// and the bytes it covers are not: the time goes into the positions
// searched more than into the walks, and the 8 KiB window, whose shorter
// matches part sooner, takes them whole sooner.
constexpr unsigned kChain = 256, kChainInside = 20, kAhead = 1;
constexpr unsigned kNiceSmallWindow = 16, kNice = 28;

// Bits of a code seen `count` times in `total`, in sixteenths; an unused
// one as if seen half a time.
uint32_t priceOf(uint64_t count, uint64_t total) {
    const double bits = std::log2(double(total + 1) / (count ? double(count) : 0.5));
    return uint32_t(std::clamp(bits, 1.0, double(kLhMaxCodeLength)) * kScale + 0.5);
}

// The cheapest way found to a position: its cost above, the length of the
// command that ends there (1 a literal) and its distance less one below, so
// that the cheaper of two ways is their minimum, and of two as cheap the
// longer command.
using Step = uint64_t;
constexpr Step kUnreached = std::numeric_limits<Step>::max();
constexpr Step step(uint64_t cost, unsigned length, unsigned offset) {
    return cost << 32 | (0x1FF - length) << 16 | offset;
}
constexpr uint32_t costOf(Step s) { return uint32_t(s >> 32); }
constexpr unsigned lengthOf(Step s) { return 0x1FF - (unsigned(s >> 16) & 0x1FF); }
constexpr unsigned offsetOf(Step s) { return unsigned(s) & 0xFFFF; }

}  // namespace

LhNearPrices::LhNearPrices() {
    for (unsigned s = 0; s < 256; ++s) code[s] = 8 * kScale;
    for (unsigned s = 256; s < kLhLiteralCodes; ++s)
        code[s] = (s < 256 + 8 ? 6 + (s - 256) / 2 : 11 + (s - 256) / 64) * kScale;
    for (unsigned c = 0; c < kLhMaxDistanceCodes; ++c) distance[c] = (4 + lhDistanceExtraBits(c)) * kScale;
}

void LhNearPrices::follow(const LhCounts& fresh) {
    for (unsigned s = 0; s < kLhLiteralCodes; ++s) seen.literals[s] = seen.literals[s] / 2 + fresh.literals[s];
    for (unsigned c = 0; c < kLhMaxDistanceCodes; ++c) seen.distances[c] = seen.distances[c] / 2 + fresh.distances[c];
    uint64_t total = 0, matches = 0;
    for (unsigned s = 0; s < kLhLiteralCodes; ++s) total += seen.literals[s];
    for (unsigned s = 0; s < kLhLiteralCodes; ++s) code[s] = priceOf(seen.literals[s], total);
    for (unsigned c = 0; c < kLhMaxDistanceCodes; ++c) matches += seen.distances[c];
    for (unsigned c = 0; c < kLhMaxDistanceCodes; ++c)
        distance[c] = priceOf(seen.distances[c], matches) + lhDistanceExtraBits(c) * kScale;
}

void lhParseNearOptimal(const uint8_t* data, size_t history, size_t size, unsigned windowBits, LhNearPrices& prices,
                        std::vector<LhToken>& out) {
    const size_t window = size_t{1} << windowBits;
    const unsigned nice = windowBits <= 13 ? kNiceSmallWindow : kNice;
    LhHashChains chains(data, size, windowBits);
    for (size_t at = history > window ? history - window : 0; at < history; ++at) chains.insert(at);

    // A small member's stretch is the member.
    const size_t longest = std::min(kStretch, size - history);
    std::vector<Step> steps(longest + 1);
    // Where a match taken whole ends: searched even inside another.
    std::vector<uint8_t> landing(longest + 1);
    LhMatch found[kChain + 1];
    const uint32_t* lengthPrice = prices.code + 256 - kLhMinMatch;
    for (size_t from = history; from < size;) {
        const size_t n = std::min(kStretch, size - from);
        std::fill_n(steps.begin(), n + 1, kUnreached);
        steps[0] = 0;
        std::fill_n(landing.begin(), n + 1, 0);
        size_t skipFrom = 0, skipTo = 0;  // the bytes of a match taken whole, not searched
        size_t reach = 0;                 // where the longest match found so far ends
        for (size_t i = 0; i < n; ++i) {
            const size_t at = from + i;
            if ((i >= skipFrom && i < skipTo && !landing[i]) || steps[i] == kUnreached) {
                chains.insert(at);
                continue;
            }
            const uint64_t here = costOf(steps[i]);
            steps[i + 1] = std::min(steps[i + 1], step(here + prices.code[data[at]], 1, 0));
            const unsigned room = unsigned(std::min<size_t>(kLhMaxMatch, n - i));
            const unsigned count =
                chains.matchesThenInsert(at, room, reach > i ? kChainInside : kChain, found);
            if (count == 0) continue;
            reach = std::max(reach, i + found[count - 1].length);
            if (const LhMatch& longest = found[count - 1]; longest.length >= nice) {
                const unsigned offset = longest.distance - 1;
                steps[i + longest.length] =
                    std::min(steps[i + longest.length],
                             step(here + prices.distance[lhDistanceCode(offset)] + lengthPrice[longest.length],
                                  longest.length, offset));
                landing[i + longest.length] = 1;
                // A position searched as the one after such a match does not
                // put off the skip: in a long run of the longest matches
                // every position would be searched.
                if (i + longest.length > skipTo) {
                    if (i >= skipFrom) skipFrom = i + 1 + kAhead;
                    skipTo = i + longest.length;
                }
                continue;
            }
            Step* const to = steps.data() + i;
            for (unsigned m = 0, length = kLhMinMatch; m < count; ++m) {
                const unsigned offset = found[m].distance - 1;
                const uint64_t base = here + prices.distance[lhDistanceCode(offset)];
                // Without branches: which length wins where is as good as random.
                for (const unsigned last = found[m].length; length <= last; ++length)
                    to[length] = std::min(to[length], step(base + lengthPrice[length], length, offset));
            }
        }
        const size_t mark = out.size();
        for (size_t i = n; i > 0;) {
            const Step s = steps[i];
            out.push_back(lengthOf(s) == 1 ? lhLiteralToken(data[from + i - 1])
                                           : lhMatchToken(lengthOf(s), offsetOf(s) + 1));
            i -= lengthOf(s);
        }
        std::reverse(out.begin() + std::ptrdiff_t(mark), out.end());
        LhCounts counts;
        counts.add(out.data() + mark, out.size() - mark);
        prices.follow(counts);
        from += n;
    }
}
