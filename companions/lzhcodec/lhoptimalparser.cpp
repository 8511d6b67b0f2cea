#include "lhoptimalparser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lhbinarytree.h"

namespace {

// A match at least this long is taken without weighing the paths through
// the bytes it covers; they are not searched either.
constexpr unsigned kTakeOutright = 256;
constexpr int kRounds = 6;
constexpr uint32_t kScale = 16;  // prices in sixteenths of a bit
// Block cuts are looked for between pieces of this many commands.
constexpr size_t kPiece = 64;
// Cuts tried across a run of pieces before the search narrows.
constexpr size_t kCoarseCuts = 32;

// What each code costs in bits, a distance code with its extra bits.
struct Prices {
    uint32_t code[kLhLiteralCodes];
    uint32_t distance[kLhMaxDistanceCodes];

    uint32_t match(unsigned length, unsigned distance) const {
        return code[length - kLhMinMatch + 256] + this->distance[lhDistanceCode(distance - 1)];
    }
};

// Before there are counts: literals 8 bits, lengths dearer the longer,
// distances their extra bits and a few more.
Prices firstPrices() {
    Prices p;
    for (unsigned s = 0; s < 256; ++s) p.code[s] = 8 * kScale;
    for (unsigned s = 256; s < kLhLiteralCodes; ++s)
        p.code[s] = (s < 256 + 8 ? 6 + (s - 256) / 2 : 11 + (s - 256) / 64) * kScale;
    for (unsigned c = 0; c < kLhMaxDistanceCodes; ++c) p.distance[c] = (4 + lhDistanceExtraBits(c)) * kScale;
    return p;
}

// What the counts make each code cost: in the early rounds its entropy
// (the fraction of a bit counts, which steers the parse more smoothly),
// in the last the length of its Huffman code, what it will really cost.
// An unused code is priced as if seen about half a time, so that a parse
// can still choose it where it pays.
void priceCodes(const uint32_t* counts, unsigned symbols, uint32_t* prices, uint32_t (*extra)(unsigned), bool entropy) {
    if (entropy) {
        double total = 0;
        for (unsigned s = 0; s < symbols; ++s) total += counts[s];
        for (unsigned s = 0; s < symbols; ++s) {
            const double bits = counts[s] ? std::log2(total / counts[s]) : std::log2(total + 1) + 1;
            prices[s] = uint32_t(std::clamp(bits, 1.0, double(kLhMaxCodeLength)) * kScale + 0.5) + extra(s) * kScale;
        }
        return;
    }
    uint32_t smoothed[kLhLiteralCodes] = {};
    for (unsigned s = 0; s < symbols; ++s) smoothed[s] = counts[s] ? counts[s] * 2 : 1;
    uint8_t lengths[kLhLiteralCodes];
    lhCodeLengths(smoothed, symbols, kLhMaxCodeLength, lengths);
    for (unsigned s = 0; s < symbols; ++s) prices[s] = (lengths[s] + extra(s)) * kScale;
}

Prices pricesOf(const LhFormat& format, const LhCounts& counts, bool entropy) {
    Prices p;
    priceCodes(counts.literals, kLhLiteralCodes, p.code, [](unsigned) { return 0u; }, entropy);
    priceCodes(counts.distances, format.distanceCodes, p.distance, [](unsigned c) { return lhDistanceExtraBits(c); }, entropy);
    for (unsigned c = format.distanceCodes; c < kLhMaxDistanceCodes; ++c) p.distance[c] = 1u << 20;
    return p;
}

// Every position's matches, found once for all rounds.
struct MatchTable {
    std::vector<uint32_t> first;  // position - start: its matches are all[first[i], first[i + 1])
    std::vector<LhMatch> all;
};

MatchTable findMatches(const LhFormat& format, const uint8_t* data, size_t history, size_t size) {
    const size_t window = size_t{1} << format.windowBits;
    LhBinaryTree tree(data, size, format.windowBits);
    auto most = [&](size_t at) { return unsigned(std::min<size_t>(kLhMaxMatch, size - at)); };
    for (size_t at = history > window ? history - window : 0; at < history; ++at) tree.skip(at, most(at));
    MatchTable table;
    table.first.reserve(size - history + 1);
    table.all.reserve((size - history) * 2);
    size_t skipTo = 0;
    for (size_t at = history; at < size; ++at) {
        table.first.push_back(uint32_t(table.all.size()));
        if (at < skipTo) {
            tree.skip(at, most(at));
            continue;
        }
        if (tree.matches(at, most(at), table.all) && table.all.back().length >= kTakeOutright)
            skipTo = at + table.all.back().length;
    }
    table.first.push_back(uint32_t(table.all.size()));
    return table;
}

size_t bytesOf(LhToken t) {
    const unsigned code = lhTokenCode(t);
    return code < 256 ? 1 : code - 256 + kLhMinMatch;
}

// The cheapest commands for data[from, to) (offsets from the segment's
// start `base`) under the prices, appended to `out`.
void cheapestPath(const uint8_t* base, const MatchTable& matches, size_t from, size_t to, const Prices& prices,
                  std::vector<LhToken>& out) {
    const size_t n = to - from;
    // The cheapest cost of reaching each byte, and the command that ends
    // there (a literal's token holds its byte, a match's its length and
    // distance). Kept apart so that the loop over a match's lengths, where
    // the time goes, can run a few lengths at once.
    std::vector<uint32_t> cost(n + 1, std::numeric_limits<uint32_t>::max());
    std::vector<LhToken> last(n + 1, 0);
    cost[0] = 0;
    const uint32_t* lengthPrice = prices.code + 256 - kLhMinMatch;  // by length
    for (size_t i = 0; i < n;) {
        const uint32_t here = cost[i];
        const size_t at = from + i;
        if (uint32_t c = here + prices.code[base[at]]; c < cost[i + 1]) {
            cost[i + 1] = c;
            last[i + 1] = lhLiteralToken(base[at]);
        }
        const LhMatch* m = matches.all.data() + matches.first[at];
        const LhMatch* end = matches.all.data() + matches.first[at + 1];
        const unsigned room = unsigned(std::min<size_t>(kLhMaxMatch, n - i));
        if (m != end && end[-1].length >= kTakeOutright && end[-1].length <= room) {
            const unsigned length = end[-1].length;
            if (uint32_t c = here + prices.match(length, end[-1].distance); c < cost[i + length]) {
                cost[i + length] = c;
                last[i + length] = lhMatchToken(length, end[-1].distance);
            }
            i += length;
            continue;
        }
        unsigned length = kLhMinMatch;
        for (; m != end && length <= room; ++m) {
            const uint32_t start = here + prices.distance[lhDistanceCode(m->distance - 1)];
            const unsigned longest = std::min(m->length, room);
            const LhToken token = lhMatchToken(kLhMinMatch, m->distance) - (LhToken{kLhMinMatch} << 16);
            uint32_t* reach = cost.data() + i;
            LhToken* ends = last.data() + i;
            for (; length <= longest; ++length) {
                const uint32_t c = start + lengthPrice[length], was = reach[length];
                const bool cheaper = c < was;
                reach[length] = cheaper ? c : was;
                ends[length] = cheaper ? token + (LhToken{length} << 16) : ends[length];
            }
        }
        ++i;
    }
    const size_t mark = out.size();
    for (size_t i = n; i > 0; i -= bytesOf(last[i])) out.push_back(last[i]);
    std::reverse(out.begin() + std::ptrdiff_t(mark), out.end());
}

// Counts of pieces of commands, summed from the start, so that any run of
// pieces is a difference.
struct PieceCounts {
    std::vector<LhCounts> sums;  // sums[p]: pieces 0 to p - 1
    size_t pieces;
    PieceCounts(const LhToken* tokens, size_t count) : pieces((count + kPiece - 1) / kPiece) {
        sums.resize(pieces + 1);
        for (size_t p = 0; p < pieces; ++p) {
            sums[p + 1] = sums[p];
            sums[p + 1].add(tokens + p * kPiece, std::min(kPiece, count - p * kPiece));
        }
    }
    LhCounts between(size_t a, size_t b) const {
        LhCounts c;
        for (unsigned s = 0; s < kLhLiteralCodes; ++s) c.literals[s] = sums[b].literals[s] - sums[a].literals[s];
        for (unsigned s = 0; s < kLhMaxDistanceCodes; ++s) c.distances[s] = sums[b].distances[s] - sums[a].distances[s];
        c.extraBits = sums[b].extraBits - sums[a].extraBits;
        return c;
    }
};

// Splits pieces [a, b) in two where that saves the most, again in each
// half, until no cut saves anything; a run too long for one block is cut
// wherever is cheapest.
void splitPieces(const LhFormat& format, LhSizing sizing, const PieceCounts& counts, size_t a, size_t b,
                 uint64_t whole, std::vector<size_t>& cuts) {
    if (b - a < 2) return;
    constexpr size_t kMostPieces = kLhMaxBlockCommands / kPiece;
    const bool mustCut = b - a > kMostPieces;
    // Where one cut must leave both sides short enough, only such cuts.
    const bool bothShort = mustCut && b - a <= 2 * kMostPieces;
    uint64_t best = std::numeric_limits<uint64_t>::max(), bestLeft = 0, bestRight = 0;
    size_t bestAt = 0;
    auto tryCut = [&](size_t m) {
        if (bothShort && (m - a > kMostPieces || b - m > kMostPieces)) return;
        const uint64_t left = lhBlockBits(format, counts.between(a, m), sizing),
                       right = lhBlockBits(format, counts.between(m, b), sizing);
        if (left + right < best) best = left + right, bestAt = m, bestLeft = left, bestRight = right;
    };
    // Every stride-th cut first, then every cut around the best of those.
    const size_t stride = std::max<size_t>(1, (b - a) / kCoarseCuts);
    for (size_t m = a + stride; m < b; m += stride) tryCut(m);
    if (stride > 1) {
        const size_t around = bestAt ? bestAt : a + (b - a) / 2;
        for (size_t m = std::max(a + 1, around - std::min(around, stride) + 1); m < std::min(b, around + stride); ++m)
            if (m != bestAt) tryCut(m);
    }
    if (mustCut && bestAt == 0) tryCut(a + kMostPieces);
    if (bestAt == 0 || (!mustCut && best >= whole)) return;
    splitPieces(format, sizing, counts, a, bestAt, bestLeft, cuts);
    cuts.push_back(bestAt);
    splitPieces(format, sizing, counts, bestAt, b, bestRight, cuts);
}

}  // namespace

std::vector<size_t> lhSplitBlocks(const LhFormat& format, const LhToken* tokens, size_t count, LhSizing sizing) {
    if (count == 0) return {};
    const PieceCounts counts(tokens, count);
    std::vector<size_t> cuts;
    splitPieces(format, sizing, counts, 0, counts.pieces, lhBlockBits(format, counts.between(0, counts.pieces), sizing),
                cuts);
    std::vector<size_t> sizes;
    size_t last = 0;
    for (size_t cut : cuts) {
        sizes.push_back((cut - last) * kPiece);
        last = cut;
    }
    sizes.push_back(count - last * kPiece);
    return sizes;
}

LhSegmentPlan lhParseBest(const LhFormat& format, const uint8_t* data, size_t history, size_t size) {
    LhSegmentPlan plan;
    if (size == history) return plan;
    const MatchTable matches = findMatches(format, data, history, size);
    const uint8_t* base = data + history;
    const size_t n = size - history;
    cheapestPath(base, matches, 0, n, firstPrices(), plan.tokens);
    // A round can come out a little larger than the one before: the
    // smallest parse is kept.
    std::vector<LhToken> smallest;
    uint64_t smallestBits = std::numeric_limits<uint64_t>::max();
    for (int round = 0; round <= kRounds; ++round) {
        const std::vector<size_t> sizes = lhSplitBlocks(format, plan.tokens.data(), plan.tokens.size());
        std::vector<LhCounts> blocks(sizes.size());
        uint64_t bits = 0;
        for (size_t b = 0, token = 0; b < sizes.size(); token += sizes[b++]) {
            blocks[b].add(plan.tokens.data() + token, sizes[b]);
            bits += lhBlockBits(format, blocks[b]);
        }
        if (bits < smallestBits) {
            smallestBits = bits;
            smallest = plan.tokens;
        }
        if (round == kRounds) break;
        std::vector<LhToken> next;
        next.reserve(plan.tokens.size());
        size_t token = 0, byte = 0;
        for (size_t b = 0; b < sizes.size(); ++b) {
            const size_t count = sizes[b];
            const LhCounts& counts = blocks[b];
            size_t bytes = 0;
            for (size_t i = 0; i < count; ++i) bytes += bytesOf(plan.tokens[token + i]);
            cheapestPath(base, matches, byte, byte + bytes, pricesOf(format, counts, round < kRounds - 1), next);
            token += count;
            byte += bytes;
        }
        plan.tokens.swap(next);
    }
    plan.tokens.swap(smallest);
    plan.blockSizes = lhSplitBlocks(format, plan.tokens.data(), plan.tokens.size(), LhSizing::Exact);
    return plan;
}
