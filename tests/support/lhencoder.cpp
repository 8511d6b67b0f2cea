#include "lhencoder.h"

#include "adaptivehuffman.h"
#include "support/bitwriter.h"

#include <algorithm>
#include <queue>
#include <stdexcept>

namespace {

constexpr unsigned kCodeLengthCodes = 19;
constexpr unsigned kMaxCodeLength = 16;

// Huffman code lengths for the counts (0: unused). Should a code come out
// longer than the decoder takes, every used symbol gets the same few bits
// instead, one fewer for some where their number is no power of two.
std::vector<uint8_t> codeLengths(const std::vector<size_t>& counts, unsigned longest = kMaxCodeLength) {
    using Node = std::pair<size_t, std::vector<unsigned>>;  // weight, its symbols
    auto heavier = [](const Node& a, const Node& b) { return a.first > b.first; };
    std::priority_queue<Node, std::vector<Node>, decltype(heavier)> nodes(heavier);
    for (unsigned s = 0; s < counts.size(); ++s)
        if (counts[s]) nodes.push({counts[s], {s}});
    std::vector<uint8_t> lengths(counts.size(), 0);
    const size_t used = nodes.size();
    while (nodes.size() > 1) {
        Node a = nodes.top();
        nodes.pop();
        Node b = nodes.top();
        nodes.pop();
        for (unsigned s : a.second) ++lengths[s];
        for (unsigned s : b.second) ++lengths[s];
        a.second.insert(a.second.end(), b.second.begin(), b.second.end());
        nodes.push({a.first + b.first, std::move(a.second)});
    }
    if (*std::max_element(lengths.begin(), lengths.end()) <= longest) return lengths;
    unsigned bits = 0;
    while ((size_t{1} << bits) < used) ++bits;
    size_t shorter = (size_t{1} << bits) - used;
    for (unsigned s = 0; s < counts.size(); ++s) {
        if (!counts[s]) continue;
        lengths[s] = uint8_t(shorter > 0 ? bits - 1 : bits);
        if (shorter > 0) --shorter;
    }
    return lengths;
}

// Canonical codes: shorter codes first, symbols in order within a length.
std::vector<unsigned> codesOf(const std::vector<uint8_t>& lengths) {
    unsigned perLength[kMaxCodeLength + 2] = {}, next[kMaxCodeLength + 2] = {};
    for (uint8_t length : lengths) ++perLength[length];
    for (unsigned length = 1; length <= kMaxCodeLength; ++length)
        next[length + 1] = (next[length] + perLength[length]) << 1;
    std::vector<unsigned> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// One of a block's codes: its lengths and codes, or the one symbol of a
// code that takes no bits.
struct Code {
    std::vector<uint8_t> lengths;
    std::vector<unsigned> codes;
    int single = -1;

    explicit Code(const std::vector<size_t>& counts, unsigned longest = kMaxCodeLength) {
        size_t used = size_t(std::count_if(counts.begin(), counts.end(), [](size_t n) { return n > 0; }));
        if (used <= 1) {
            auto at = std::find_if(counts.begin(), counts.end(), [](size_t n) { return n > 0; });
            single = at == counts.end() ? 0 : int(at - counts.begin());
            return;
        }
        lengths = codeLengths(counts, longest);
        codes = codesOf(lengths);
    }
    explicit Code(std::vector<uint8_t> given) : lengths(std::move(given)), codes(codesOf(lengths)) {}
    void put(BitWriter& w, unsigned symbol) const {
        if (single < 0) w.put(codes[symbol], lengths[symbol]);
    }
    // Lengths up to the last used symbol.
    size_t count() const {
        size_t n = lengths.size();
        while (n > 0 && lengths[n - 1] == 0) --n;
        return n;
    }
};

// Three bits, 7 and above continued in unary.
void putLength(BitWriter& w, unsigned length) {
    w.put(std::min(length, 7u), 3);
    if (length < 7) return;
    for (unsigned i = 7; i < length; ++i) w.put(1, 1);
    w.put(0, 1);
}

// A small code's lengths (the code lengths' or the distances'), the former
// with its two bits of zero lengths after the third.
void putSmallCode(BitWriter& w, const Code& code, unsigned countBits, bool zeroRun) {
    if (code.single >= 0) {
        w.put(0, countBits);
        w.put(unsigned(code.single), countBits);
        return;
    }
    const size_t count = code.count();
    w.put(unsigned(count), countBits);
    for (size_t i = 0; i < count;) {
        putLength(w, code.lengths[i++]);
        if (zeroRun && i == 3) {
            unsigned zeros = 0;
            for (; zeros < 3 && i < count && code.lengths[i] == 0; ++i) ++zeros;
            w.put(zeros, 2);
        }
    }
}

// The literals' and lengths' code lengths as code-length symbols: 0 one
// unused symbol, 1 three to 18 of them (4 bits), 2 twenty to 531 (9 bits),
// n + 2 a length n.
struct LengthSymbol {
    unsigned symbol, extraBits, extra;
};

void putZeroRun(std::vector<LengthSymbol>& out, size_t run) {
    while (run > 0) {
        if (run >= 20) {
            size_t n = std::min<size_t>(run, 531);
            out.push_back({2, 9, unsigned(n - 20)});
            run -= n;
        } else if (run >= 3) {
            size_t n = std::min<size_t>(run, 18);
            out.push_back({1, 4, unsigned(n - 3)});
            run -= n;
        } else {
            out.push_back({0, 0, 0});
            --run;
        }
    }
}

std::vector<LengthSymbol> lengthSymbols(const std::vector<uint8_t>& lengths, size_t count) {
    std::vector<LengthSymbol> out;
    for (size_t i = 0; i < count;) {
        if (lengths[i] != 0) {
            out.push_back({lengths[i++] + 2u, 0, 0});
            continue;
        }
        size_t run = 0;
        while (i + run < count && lengths[i + run] == 0) ++run;
        putZeroRun(out, run);
        i += run;
    }
    return out;
}

void putLiteralCode(BitWriter& w, const Code& literals) {
    if (literals.single >= 0) {
        w.put(0, 5);  // a code-length code, never used
        w.put(0, 5);
        w.put(0, 9);
        w.put(unsigned(literals.single), 9);
        return;
    }
    std::vector<LengthSymbol> symbols = lengthSymbols(literals.lengths, literals.count());
    std::vector<size_t> counts(kCodeLengthCodes, 0);
    for (const LengthSymbol& s : symbols) ++counts[s.symbol];
    Code lengthCode(counts);
    putSmallCode(w, lengthCode, 5, true);
    w.put(unsigned(literals.count()), 9);
    for (const LengthSymbol& s : symbols) {
        lengthCode.put(w, s.symbol);
        w.put(s.extra, s.extraBits);
    }
}

void putBlock(BitWriter& w, const LhScheme& scheme, const LhCommand* commands, size_t count) {
    std::vector<size_t> literalCounts(scheme.literalCodes, 0), distanceCounts(scheme.distanceCodes, 0);
    for (size_t i = 0; i < count; ++i) {
        const LhCommand& c = commands[i];
        if (c.length == 0) {
            ++literalCounts[c.literal];
            continue;
        }
        ++literalCounts[scheme.lengthCode(c.length).symbol];
        ++distanceCounts[scheme.distanceCode(c.distance).symbol];
    }
    Code literals(literalCounts), distances(distanceCounts);
    w.put(unsigned(count), 16);
    putLiteralCode(w, literals);
    putSmallCode(w, distances, scheme.distanceCountBits, false);
    for (size_t i = 0; i < count; ++i) {
        const LhCommand& c = commands[i];
        if (c.length == 0) {
            literals.put(w, c.literal);
            continue;
        }
        LhCode length = scheme.lengthCode(c.length), distance = scheme.distanceCode(c.distance);
        literals.put(w, length.symbol);
        w.put(length.extra, length.extraBits);
        distances.put(w, distance.symbol);
        w.put(distance.extra, distance.extraBits);
    }
}

}  // namespace

LhCommand lhLiteral(uint8_t byte) { return {0, 0, byte}; }
LhCommand lhMatch(unsigned length, unsigned distance) { return {length, distance, 0}; }

// Codes 264 to 287 stand for ((4 + code % 4) << n) + 3 and n more bits,
// n = (code - 260) / 4.
LhCode lk7LengthCode(unsigned length) {
    if (length < 3 || length > 514) throw std::invalid_argument("no -lk7- length code");
    if (length <= 10) return {length + 253, 0, 0};
    if (length == 514) return {288, 0, 0};
    for (unsigned symbol = 264; symbol < 288; ++symbol) {
        unsigned n = (symbol - 260) / 4, base = ((4 + symbol % 4) << n) + 3;
        if (length >= base && length - base < (1u << n)) return {symbol, n, length - base};
    }
    throw std::invalid_argument("no -lk7- length code");
}

// Offsets (distance - 1) 0 to 3 are their own codes; code s above that is
// (2 + s % 2) << n and n more bits, n = (s - 2) / 2.
LhCode lk7DistanceCode(unsigned distance) {
    if (distance < 1 || distance > 65536) throw std::invalid_argument("no -lk7- distance code");
    const unsigned offset = distance - 1;
    if (offset <= 3) return {offset, 0, 0};
    for (unsigned symbol = 4; symbol < 32; ++symbol) {
        unsigned n = (symbol - 2) / 2, base = (2 + symbol % 2) << n;
        if (offset >= base && offset - base < (1u << n)) return {symbol, n, offset - base};
    }
    throw std::invalid_argument("no -lk7- distance code");
}

namespace {

// -lh5-'s codes: code 256 + n is n + 3 bytes; distance code c stands for
// an offset (distance - 1) of c bits, its top bit implied.
LhCode lh4LengthCode(unsigned length) {
    if (length < 3 || length > 256) throw std::invalid_argument("no -lh4- length code");
    return {length + 253, 0, 0};
}

LhCode lh4DistanceCode(unsigned distance) {
    if (distance < 1 || distance > 8192) throw std::invalid_argument("no -lh4- distance code");
    const unsigned offset = distance - 1;
    if (offset <= 1) return {offset, 0, 0};
    unsigned bits = 0;
    while (offset >> bits) ++bits;
    return {bits, bits - 1, offset - (1u << (bits - 1))};
}

// LHarc 2's -lh3-: codes 256 to 284 are 3 to 31 bytes, 285 and eight
// bits 32 to 287; a distance's offset (distance - 1) in its top seven bits'
// code and six bits after it.
LhCode lh3LengthCode(unsigned length) {
    if (length < 3 || length > 287) throw std::invalid_argument("no -lh3- length code");
    if (length < 32) return {length + 253, 0, 0};
    return {285, 8, length - 32};
}

LhCode lh3DistanceCode(unsigned distance) {
    if (distance < 1 || distance > 8192) throw std::invalid_argument("no -lh3- distance code");
    return {(distance - 1) >> 6, 6, (distance - 1) & 63};
}

constexpr unsigned kLh3CodeLengthBits = 4;

// The fixed distance code: 2 bits for code 0, then longer codes from
// these codes on.
std::vector<uint8_t> lh3FixedDistanceLengths() {
    const std::pair<unsigned, uint8_t> from[] = {{0, 2}, {1, 4}, {3, 5}, {6, 6}, {13, 7}, {31, 8}, {78, 9}};
    std::vector<uint8_t> lengths(128, 0);
    for (auto [code, length] : from) std::fill(lengths.begin() + code, lengths.end(), length);
    return lengths;
}

// A code of one symbol is three lengths of 1 (which no code has), then the symbol.
void putLh3LiteralCode(BitWriter& w, const Code& literals) {
    if (literals.single >= 0) {
        for (int i = 0; i < 3; ++i) w.put(1, 1).put(0, kLh3CodeLengthBits);
        w.put(unsigned(literals.single), 9);
        return;
    }
    for (uint8_t length : literals.lengths) {
        w.put(length ? 1 : 0, 1);
        if (length) w.put(length - 1u, kLh3CodeLengthBits);
    }
}

void putLh3DistanceCode(BitWriter& w, const Code& distances, bool fixed) {
    w.put(fixed ? 0 : 1, 1);
    if (fixed) return;
    if (distances.single >= 0) {
        for (int i = 0; i < 3; ++i) w.put(1, kLh3CodeLengthBits);
        w.put(unsigned(distances.single), 7);
        return;
    }
    for (uint8_t length : distances.lengths) w.put(length, kLh3CodeLengthBits);
}

void putLh3Block(BitWriter& w, const LhCommand* commands, size_t count, bool fixedDistances);

}  // namespace

const LhScheme kLh3Scheme = {286, 128, 0, 287, 8192, lh3LengthCode, lh3DistanceCode};

namespace {

void putLh3Block(BitWriter& w, const LhCommand* commands, size_t count, bool fixedDistances) {
    const LhScheme& scheme = kLh3Scheme;
    std::vector<size_t> literalCounts(scheme.literalCodes, 0), distanceCounts(scheme.distanceCodes, 0);
    for (size_t i = 0; i < count; ++i) {
        const LhCommand& c = commands[i];
        if (c.length == 0) {
            ++literalCounts[c.literal];
            continue;
        }
        ++literalCounts[scheme.lengthCode(c.length).symbol];
        ++distanceCounts[scheme.distanceCode(c.distance).symbol];
    }
    const Code literals(literalCounts);
    const Code distances = fixedDistances ? Code(lh3FixedDistanceLengths()) : Code(distanceCounts, 15);
    w.put(unsigned(count), 16);
    putLh3LiteralCode(w, literals);
    putLh3DistanceCode(w, distances, fixedDistances);
    for (size_t i = 0; i < count; ++i) {
        const LhCommand& c = commands[i];
        if (c.length == 0) {
            literals.put(w, c.literal);
            continue;
        }
        LhCode length = scheme.lengthCode(c.length), distance = scheme.distanceCode(c.distance);
        literals.put(w, length.symbol);
        w.put(length.extra, length.extraBits);
        distances.put(w, distance.symbol);
        w.put(distance.extra, distance.extraBits);
    }
}

}  // namespace

const LhScheme kLk7Scheme = {289, 32, 6, 514, 65536, lk7LengthCode, lk7DistanceCode};
const LhScheme kLh4Scheme = {510, 14, 4, 256, 8192, lh4LengthCode, lh4DistanceCode};

std::string lhPack(const LhScheme& scheme, const std::vector<LhCommand>& commands, size_t commandsPerBlock) {
    if (commandsPerBlock == 0 || commandsPerBlock > 0xFFFF) throw std::invalid_argument("block size");
    BitWriter w;
    for (size_t at = 0; at < commands.size(); at += commandsPerBlock)
        putBlock(w, scheme, commands.data() + at, std::min(commandsPerBlock, commands.size() - at));
    return w.bytes();
}

std::string lh3Pack(const std::vector<LhCommand>& commands, size_t commandsPerBlock, bool fixedDistances) {
    if (commandsPerBlock == 0 || commandsPerBlock > 0xFFFF) throw std::invalid_argument("block size");
    BitWriter w;
    for (size_t at = 0; at < commands.size(); at += commandsPerBlock)
        putLh3Block(w, commands.data() + at, std::min(commandsPerBlock, commands.size() - at), fixedDistances);
    return w.bytes();
}

std::string lh2Pack(const std::vector<LhCommand>& commands) {
    constexpr uint64_t kGrowthStep = 64, kReach = 8192;
    AdaptiveHuffman literals = AdaptiveHuffman::complete(kLh3Scheme.literalCodes);
    AdaptiveHuffman distances = AdaptiveHuffman::growing(kLh3Scheme.distanceCodes);
    BitWriter w;
    auto put = [&w](AdaptiveHuffman& code, unsigned symbol) {
        unsigned length = 0;
        uint64_t bits = code.codeOf(symbol, length);
        for (unsigned i = 0; i < length; ++i) w.put(unsigned(bits >> (63 - i)) & 1, 1);
        code.count(symbol);
    };
    uint64_t written = 0, nextGrowth = kGrowthStep;
    for (const LhCommand& c : commands) {
        if (c.length == 0) {
            put(literals, c.literal);
            ++written;
            continue;
        }
        const LhCode length = lh3LengthCode(c.length), distance = lh3DistanceCode(c.distance);
        put(literals, length.symbol);
        w.put(length.extra, length.extraBits);
        for (; written > nextGrowth && nextGrowth < kReach; nextGrowth += kGrowthStep)
            distances.add(unsigned(nextGrowth / kGrowthStep));
        if (distance.symbol >= std::min(nextGrowth, kReach) / kGrowthStep)
            throw std::invalid_argument("no -lh2- distance code that far yet");
        put(distances, distance.symbol);
        w.put(distance.extra, distance.extraBits);
        written += c.length;
    }
    return w.bytes();
}

std::string lk7Pack(const std::vector<LhCommand>& commands, size_t commandsPerBlock) {
    return lhPack(kLk7Scheme, commands, commandsPerBlock);
}

std::string lhUnpack(const std::vector<LhCommand>& commands) {
    std::string out;
    for (const LhCommand& c : commands) {
        if (c.length == 0) {
            out += char(c.literal);
            continue;
        }
        for (unsigned i = 0; i < c.length; ++i) {
            const size_t size = out.size();
            const char byte = size >= c.distance ? out[size - c.distance] : ' ';
            out += byte;
        }
    }
    return out;
}

std::vector<LhCommand> lhEveryCode(const LhScheme& scheme) {
    std::vector<LhCommand> commands = {lhMatch(5, 100)};
    uint32_t seed = 1993;
    for (unsigned i = 0; i < scheme.farthest + 464; ++i) {
        seed = seed * 1103515245u + 12345u;
        commands.push_back(lhLiteral(uint8_t(seed >> 16)));
    }
    // The ends of each code's range.
    auto ends = [](unsigned low, unsigned high, LhCode (*codeOf)(unsigned)) {
        std::vector<unsigned> out;
        for (unsigned v = low; v <= high; ++v)
            if (v == low || v == high || codeOf(v).symbol != codeOf(v - 1).symbol ||
                codeOf(v).symbol != codeOf(v + 1).symbol)
                out.push_back(v);
        return out;
    };
    std::vector<unsigned> lengths = ends(3, scheme.longest, scheme.lengthCode),
                          distances = ends(1, scheme.farthest, scheme.distanceCode);
    for (size_t i = 0; i < std::max(lengths.size(), distances.size()); ++i) {
        commands.push_back(lhMatch(lengths[i % lengths.size()], distances[i % distances.size()]));
        commands.push_back(lhLiteral(uint8_t(i)));
    }
    commands.push_back(lhMatch(scheme.longest, 1));
    commands.push_back(lhMatch(100, 3));
    return commands;
}

std::vector<LhCommand> lk7EveryCode() { return lhEveryCode(kLk7Scheme); }

std::vector<LhCommand> lhCommandsOf(const std::string& data, unsigned shortest, unsigned longest,
                                    unsigned farthest) {
    std::vector<LhCommand> commands;
    std::vector<int64_t> lastSeen(1 << 16, -1);
    auto hashAt = [&data](size_t at) {
        return (uint8_t(data[at]) * 506832829u ^ uint8_t(data[at + 1]) * 2654435761u ^ uint8_t(data[at + 2])) &
               0xFFFF;
    };
    for (size_t at = 0; at < data.size();) {
        size_t length = 0, distance = 0;
        if (at + 3 <= data.size()) {
            const unsigned h = hashAt(at);
            const int64_t seen = lastSeen[h];
            lastSeen[h] = int64_t(at);
            if (seen >= 0 && at - size_t(seen) <= farthest) {
                while (length < longest && at + length < data.size() && data[size_t(seen) + length] == data[at + length])
                    ++length;
                distance = at - size_t(seen);
            }
        }
        if (length >= shortest) {
            commands.push_back(lhMatch(unsigned(length), unsigned(distance)));
            for (size_t i = 1; i < length && at + i + 3 <= data.size(); ++i) lastSeen[hashAt(at + i)] = int64_t(at + i);
            at += length;
        } else {
            commands.push_back(lhLiteral(uint8_t(data[at])));
            ++at;
        }
    }
    return commands;
}
