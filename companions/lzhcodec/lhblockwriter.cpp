#include "lhblockwriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

namespace {

constexpr unsigned kLengthCodes = 19;  // the code lengths' code: 0-2 runs of zeros, n + 2 a length n
constexpr unsigned kLengthCountBits = 5;
constexpr unsigned kLiteralCountBits = 9;
constexpr unsigned kLongestZeroRun = 531;

// A code length in a table: three bits, 7 and above continued in unary.
constexpr unsigned lengthFieldBits(unsigned length) { return length < 7 ? 3 : length - 3; }

void putLengthField(LhBitWriter& bits, unsigned length) {
    if (length < 7) return bits.put(length, 3);
    bits.put(7, 3);
    // length - 7 ones and a zero.
    bits.put(((1u << (length - 7)) - 1) << 1, length - 6);
}

// One of a block's codes: its lengths, and once it is to be written their
// canonical codes; or the one symbol of a code that takes no bits.
template <unsigned N>
struct Code {
    std::array<uint8_t, N> lengths{};
    std::array<uint16_t, N> codes;  // set by assignCodes
    unsigned count = 0;  // lengths up to the last used symbol
    int single = -1;

    // With `longest`, that symbol swaps lengths with one of the longest
    // (the code stays whole: the same lengths, dealt otherwise).
    void build(const uint32_t* counts, unsigned symbols, int longest = -1, unsigned limit = kLhMaxCodeLength) {
        single = -1;
        unsigned used = lhCodeLengths(counts, symbols, limit, lengths.data());
        if (used <= 1) {
            single = 0;
            for (unsigned s = 0; s < symbols; ++s)
                if (counts[s]) single = int(s);
            lengths.fill(0);
            count = 0;
            return;
        }
        if (longest >= 0 && lengths[unsigned(longest)] != 0) {
            const auto most = std::max_element(lengths.begin(), lengths.begin() + symbols);
            std::swap(lengths[unsigned(longest)], *most);
        }
        count = symbols;
        while (count > 0 && lengths[count - 1] == 0) --count;
    }
    void assignCodes() {
        unsigned perLength[kLhMaxCodeLength + 2] = {}, next[kLhMaxCodeLength + 2] = {};
        for (unsigned s = 0; s < count; ++s) ++perLength[lengths[s]];
        perLength[0] = 0;
        for (unsigned length = 1; length <= kLhMaxCodeLength; ++length)
            next[length + 1] = (next[length] + perLength[length]) << 1;
        for (unsigned s = 0; s < count; ++s)
            if (lengths[s]) codes[s] = uint16_t(next[lengths[s]]++);
    }
    void put(LhBitWriter& bits, unsigned symbol) const {
        if (single < 0) bits.put(codes[symbol], lengths[symbol]);
    }
    uint64_t symbolBits(const uint32_t* counts, unsigned symbols) const {
        uint64_t total = 0;
        for (unsigned s = 0; s < symbols; ++s) total += uint64_t(counts[s]) * lengths[s];
        return total;
    }
};

// A small table (the code lengths' code or the distances'): its count and
// lengths, the former with two bits of zero lengths after the third.
template <unsigned N>
unsigned smallTableBits(const Code<N>& code, unsigned countBits, bool zeroRun) {
    if (code.single >= 0) return 2 * countBits;
    unsigned total = countBits;
    for (unsigned i = 0; i < code.count;) {
        total += lengthFieldBits(code.lengths[i++]);
        if (zeroRun && i == 3) {
            total += 2;
            for (unsigned zeros = 0; zeros < 3 && i < code.count && code.lengths[i] == 0; ++zeros) ++i;
        }
    }
    return total;
}

template <unsigned N>
void putSmallTable(LhBitWriter& bits, const Code<N>& code, unsigned countBits, bool zeroRun) {
    if (code.single >= 0) {
        bits.put(0, countBits);
        bits.put(unsigned(code.single), countBits);
        return;
    }
    bits.put(code.count, countBits);
    for (unsigned i = 0; i < code.count;) {
        putLengthField(bits, code.lengths[i++]);
        if (zeroRun && i == 3) {
            unsigned zeros = 0;
            while (zeros < 3 && i < code.count && code.lengths[i] == 0) ++zeros, ++i;
            bits.put(zeros, 2);
        }
    }
}

// The literals' and lengths' code lengths as code-length symbols. A run of
// unused symbols can be spelt several ways (0: one; 1: 3 to 18 in 4 bits;
// 2: 20 to 531 in 9 bits); which is cheapest depends on the code-length
// code, which depends on the spelling, so both are iterated a few times
// and the smallest kept.
struct LengthSymbol {
    uint8_t symbol;
    uint16_t extra;  // 4 bits for symbol 1, 9 for symbol 2
};

constexpr unsigned extraBitsOf(unsigned symbol) { return symbol == 1 ? 4 : symbol == 2 ? 9 : 0; }

// The cheapest spelling of each run of zeros up to `longest`, by the costs
// of the three run symbols.
struct RunSpeller {
    std::array<uint32_t, kLhLiteralCodes + 1> cost;
    std::array<uint16_t, kLhLiteralCodes + 1> step;  // the last piece of the cheapest spelling of each run

    // Runs are shorter than the table (510), so symbol 2 can take all of
    // a run's first n - 20 zeros' spelling: the cheapest spelling of any
    // run up to n - 20 will do. Symbol 1 takes the cheapest of the runs 3
    // to 18 shorter, kept in a queue of the runs in that reach whose cost
    // no later run beats (the nearest of equals).
    void plan(unsigned longest, const unsigned (&symbolCost)[3]) {
        cost[0] = 0;
        uint32_t cheapestUpTo = 0;  // over runs 0 to run - 20
        unsigned cheapestAt = 0;
        std::array<uint16_t, kLhLiteralCodes + 1> queue;
        unsigned head = 0, tail = 0;
        for (unsigned run = 1; run <= longest; ++run) {
            uint32_t best = cost[run - 1] + symbolCost[0];
            unsigned bestStep = 1;
            if (run >= 3) {
                const unsigned entering = run - 3;
                while (tail > head && cost[queue[tail - 1]] >= cost[entering]) --tail;
                queue[tail++] = uint16_t(entering);
                if (queue[head] + 18u < run) ++head;
                if (uint32_t c = cost[queue[head]] + symbolCost[1] + 4; c < best) best = c, bestStep = run - queue[head];
            }
            if (run >= 20) {
                if (run == 20 || cost[run - 20] < cheapestUpTo) cheapestUpTo = cost[run - 20], cheapestAt = run - 20;
                if (uint32_t c = cheapestUpTo + symbolCost[2] + 9; c < best && run - cheapestAt <= kLongestZeroRun)
                    best = c, bestStep = run - cheapestAt;
            }
            cost[run] = best;
            step[run] = uint16_t(bestStep);
        }
    }
    void spell(unsigned run, std::vector<LengthSymbol>& out) const {
        while (run > 0) {
            unsigned n = step[run];
            if (n == 1) out.push_back({0, 0});
            else if (n <= 18) out.push_back({1, uint16_t(n - 3)});
            else out.push_back({2, uint16_t(n - 20)});
            run -= n;
        }
    }
};

struct LiteralTable {
    std::vector<LengthSymbol> symbols;
    Code<kLengthCodes> lengthCode;
    uint64_t bits = 0;  // the code-length code and the literal table
};

void spellLengths(const Code<kLhLiteralCodes>& literals, const RunSpeller& speller, std::vector<LengthSymbol>& out) {
    out.clear();
    for (unsigned i = 0; i < literals.count;) {
        if (literals.lengths[i] != 0) {
            out.push_back({uint8_t(literals.lengths[i++] + 2), 0});
            continue;
        }
        unsigned run = 0;
        while (i + run < literals.count && literals.lengths[i + run] == 0) ++run;
        speller.spell(run, out);
        i += run;
    }
}

LiteralTable literalTable(const Code<kLhLiteralCodes>& literals) {
    LiteralTable best;
    if (literals.single >= 0) {
        best.lengthCode.single = 0;
        best.bits = 2 * kLengthCountBits + 2 * kLiteralCountBits;
        return best;
    }
    unsigned longestRun = 0;
    for (unsigned i = 0, run = 0; i < literals.count; ++i) {
        run = literals.lengths[i] == 0 ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    unsigned symbolCost[3] = {4, 4, 4};
    RunSpeller speller;
    LiteralTable trial;
    for (int round = 0; round < 3; ++round) {
        speller.plan(longestRun, symbolCost);
        spellLengths(literals, speller, trial.symbols);
        uint32_t counts[kLengthCodes] = {};
        for (const LengthSymbol& s : trial.symbols) ++counts[s.symbol];
        trial.lengthCode.build(counts, kLengthCodes);
        trial.bits = smallTableBits(trial.lengthCode, kLengthCountBits, true) + kLiteralCountBits +
                     trial.lengthCode.symbolBits(counts, kLengthCodes);
        for (const LengthSymbol& s : trial.symbols) trial.bits += extraBitsOf(s.symbol);
        if (round == 0 || trial.bits < best.bits) best = trial;
        // An unused run symbol would cost about as much as the longest code.
        unsigned longest = *std::max_element(trial.lengthCode.lengths.begin(), trial.lengthCode.lengths.end());
        bool changed = false;
        for (unsigned s = 0; s < 3; ++s) {
            const unsigned next = trial.lengthCode.single >= 0 ? (unsigned(trial.lengthCode.single) == s ? 0 : 8)
                                  : trial.lengthCode.lengths[s] ? trial.lengthCode.lengths[s]
                                                                : longest + 1;
            changed |= next != symbolCost[s];
            symbolCost[s] = next;
        }
        // The same costs spell the same way again.
        if (!changed) break;
    }
    return best;
}

void putLiteralTable(LhBitWriter& bits, const Code<kLhLiteralCodes>& literals, const LiteralTable& table) {
    if (literals.single >= 0) {
        bits.put(0, kLengthCountBits);
        bits.put(0, kLengthCountBits);
        bits.put(0, kLiteralCountBits);
        bits.put(unsigned(literals.single), kLiteralCountBits);
        return;
    }
    putSmallTable(bits, table.lengthCode, kLengthCountBits, true);
    bits.put(literals.count, kLiteralCountBits);
    for (const LengthSymbol& s : table.symbols) {
        table.lengthCode.put(bits, s.symbol);
        bits.put(s.extra, extraBitsOf(s.symbol));
    }
}

// The literals' and lengths' code with its table, and their bits.
struct LiteralCode {
    Code<kLhLiteralCodes> code;
    LiteralTable table;
    uint64_t bits = 0;

    LiteralCode(const uint32_t* counts, int lastCode, unsigned limit) {
        code.build(counts, kLhLiteralCodes, lastCode, limit);
        table = literalTable(code);
        bits = table.bits + code.symbolBits(counts, kLhLiteralCodes);
    }
    unsigned longest() const { return *std::max_element(code.lengths.begin(), code.lengths.end()); }
};

struct BlockCodes {
    LiteralCode literals;
    Code<kLhMaxDistanceCodes> distances;
    uint64_t bits = 0;

    // With `last`, the command that ends the stream takes the longest codes
    // of the block (see lhWriteBlock).
    BlockCodes(const LhFormat& format, const LhCounts& counts, bool lowerLimits, const LhToken* last = nullptr)
        : literals(counts.literals, last ? int(lhTokenCode(*last)) : -1, kLhMaxCodeLength) {
        const int lastCode = last ? int(lhTokenCode(*last)) : -1;
        const int lastDistance = lastCode >= 256 ? int(lhDistanceCode(lhTokenOffset(*last))) : -1;
        // A lower limit on the code's lengths makes the rare symbols' codes
        // shorter, and their lengths in the table cheaper (a long length is
        // a rare code-length symbol); it pays while that beats the frequent
        // symbols' longer codes, so it is lowered a bit at a time until it
        // stops paying. Below the bits that number the used symbols no code
        // fits.
        if (lowerLimits && literals.code.single < 0) {
            const unsigned used = unsigned(std::count_if(literals.code.lengths.begin(), literals.code.lengths.end(),
                                                         [](uint8_t length) { return length != 0; }));
            for (unsigned limit = literals.longest(); limit-- > std::bit_width(used - 1);) {
                LiteralCode shorter(counts.literals, lastCode, limit);
                if (shorter.bits >= literals.bits) break;
                literals = std::move(shorter);
            }
        }
        distances.build(counts.distances, format.distanceCodes, lastDistance);
        bits = 16 + literals.bits + smallTableBits(distances, format.distanceCountBits, false) +
               distances.symbolBits(counts.distances, format.distanceCodes) + counts.extraBits;
    }
};

}  // namespace

void LhCounts::add(LhToken t) {
    const unsigned code = lhTokenCode(t);
    ++literals[code];
    if (code < 256) return;
    const unsigned distance = lhDistanceCode(lhTokenOffset(t));
    ++distances[distance];
    extraBits += lhDistanceExtraBits(distance);
}

void LhCounts::add(const LhCounts& other) {
    for (unsigned s = 0; s < kLhLiteralCodes; ++s) literals[s] += other.literals[s];
    for (unsigned s = 0; s < kLhMaxDistanceCodes; ++s) distances[s] += other.distances[s];
    extraBits += other.extraBits;
}

void LhCounts::add(const LhToken* tokens, size_t count) {
    for (size_t i = 0; i < count; ++i) add(tokens[i]);
}

namespace {

// Sorts keys of a count above 16 bits of symbol, which come in by symbol.
// The big tables (a block's literals and lengths, hundreds of symbols, and
// sized again at every cut the blocks try) sort a byte of the count at a
// time, which keeps the order of equal counts: by symbol, as a sort of the
// whole keys would.
void sortByCount(uint64_t* keys, unsigned n) {
    if (n < 64) return std::sort(keys, keys + n);
    uint64_t most = 0;
    for (unsigned i = 0; i < n; ++i) most = std::max(most, keys[i]);
    std::array<uint64_t, kLhLiteralCodes> spare;
    uint64_t *from = keys, *to = spare.data();
    for (unsigned shift = 16; shift < 64 && (most >> shift) != 0; shift += 8) {
        unsigned start[257] = {};
        for (unsigned i = 0; i < n; ++i) ++start[(from[i] >> shift & 0xFF) + 1];
        for (unsigned b = 1; b <= 256; ++b) start[b] += start[b - 1];
        for (unsigned i = 0; i < n; ++i) to[start[from[i] >> shift & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys) std::copy(from, from + n, keys);
}

}  // namespace

// Huffman's two queues over the used symbols sorted by count; then, should
// a code come out longer than the limit, the lengths are squeezed as LHA's
// encoders do (Kraft's sum kept exact) and dealt to the symbols again, the
// most frequent getting the shortest.
unsigned lhCodeLengths(const uint32_t* counts, unsigned symbols, unsigned limit, uint8_t* lengths) {
    std::fill_n(lengths, symbols, uint8_t{0});
    // Count above, symbol below: sorted, the ties fall by symbol.
    std::array<uint64_t, kLhLiteralCodes> order;
    unsigned used = 0;
    for (unsigned s = 0; s < symbols; ++s)
        if (counts[s]) order[used++] = uint64_t{counts[s]} << 16 | s;
    if (used <= 1) {
        if (used == 1) lengths[order[0] & 0xFFFF] = 1;
        return used;
    }
    sortByCount(order.data(), used);
    // Nodes 0..used-1 are the leaves in order, then the internal nodes as made.
    std::array<uint64_t, 2 * kLhLiteralCodes> weight;
    std::array<uint16_t, 2 * kLhLiteralCodes> parent, depth;
    for (unsigned i = 0; i < used; ++i) weight[i] = order[i] >> 16;
    unsigned leaf = 0, inner = used, made = used;
    auto takeLightest = [&]() {
        if (leaf < used && (inner >= made || weight[leaf] <= weight[inner])) return leaf++;
        return inner++;
    };
    while (made < 2 * used - 1) {
        unsigned a = takeLightest(), b = takeLightest();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = uint16_t(made);
        ++made;
    }
    unsigned perLength[64] = {};
    depth[2 * used - 2] = 0;
    for (unsigned n = 2 * used - 2; n-- > 0;) depth[n] = uint16_t(depth[parent[n]] + 1);
    for (unsigned i = 0; i < used; ++i) ++perLength[std::min<unsigned>(depth[i], limit)];
    uint64_t kraft = 0;
    for (unsigned length = 1; length <= limit; ++length) kraft += uint64_t(perLength[length]) << (limit - length);
    while (kraft > (uint64_t{1} << limit)) {
        --perLength[limit];
        for (unsigned length = limit - 1; length > 0; --length)
            if (perLength[length]) {
                --perLength[length];
                perLength[length + 1] += 2;
                break;
            }
        --kraft;
    }
    // The least frequent (first in order) get the longest codes.
    unsigned at = 0;
    for (unsigned length = limit; length > 0; --length)
        for (unsigned n = 0; n < perLength[length]; ++n) lengths[order[at++] & 0xFFFF] = uint8_t(length);
    return used;
}

uint64_t lhBlockBits(const LhFormat& format, const LhCounts& counts, LhSizing sizing) {
    return BlockCodes(format, counts, sizing == LhSizing::Exact).bits;
}

// The block that ends a stream gives its last command the longest codes of
// their tables: a decoder that looks a table's longest code ahead of every
// code it reads (unar's) then finds the bits it looks for inside the
// stream, which ends at the last code's bits and zero bits to the byte, as
// 7-Zip and libarchive want it.
void lhWriteBlock(LhBitWriter& bits, const LhFormat& format, const LhToken* tokens, size_t count, bool endsStream) {
    LhCounts counts;
    counts.add(tokens, count);
    BlockCodes codes(format, counts, true, endsStream && count > 0 ? tokens + count - 1 : nullptr);
    codes.literals.code.assignCodes();
    codes.literals.table.lengthCode.assignCodes();
    codes.distances.assignCodes();
    bits.put(unsigned(count), 16);
    putLiteralTable(bits, codes.literals.code, codes.literals.table);
    putSmallTable(bits, codes.distances, format.distanceCountBits, false);
    for (size_t i = 0; i < count; ++i) {
        const LhToken t = tokens[i];
        const unsigned code = lhTokenCode(t);
        codes.literals.code.put(bits, code);
        if (code < 256) continue;
        const unsigned offset = lhTokenOffset(t), distance = lhDistanceCode(offset);
        codes.distances.put(bits, distance);
        const unsigned extra = lhDistanceExtraBits(distance);
        if (extra) bits.put(offset & ((1u << extra) - 1), extra);
    }
}
