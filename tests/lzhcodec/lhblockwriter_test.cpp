// The encoder's block layer on its own: the Huffman lengths it builds are
// whole codes within their limit and as short as Huffman's wherever the
// limit does not bind, and a block's size as reckoned before writing is the
// size written, tables included, including where a lower limit on the
// lengths pays; such blocks decode in ours and in liblhasa.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "lhblockwriter.h"
#include "lhdecodings.h"

namespace {

struct Random {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return uint32_t(state >> 33);
    }
};

// The bits of an optimal prefix code for the counts, without a limit.
uint64_t huffmanBits(const std::vector<uint32_t>& counts) {
    std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> queue;
    for (uint32_t c : counts)
        if (c) queue.push(c);
    if (queue.size() < 2) return queue.empty() ? 0 : queue.top();
    uint64_t total = 0;
    while (queue.size() > 1) {
        const uint64_t a = queue.top();
        queue.pop();
        const uint64_t b = queue.top();
        queue.pop();
        total += a + b;
        queue.push(a + b);
    }
    return total;
}

struct CountsCase {
    std::string what;
    std::vector<uint32_t> counts;
};

std::vector<CountsCase> countsCases() {
    std::vector<CountsCase> out;
    Random r{1};
    auto make = [&](std::string what, unsigned symbols, const std::function<uint32_t(unsigned)>& count) {
        std::vector<uint32_t> counts(symbols);
        for (unsigned s = 0; s < symbols; ++s) counts[s] = count(s);
        out.push_back({std::move(what), std::move(counts)});
    };
    make("two symbols", 19, [](unsigned s) { return s == 4 || s == 11 ? 5u : 0u; });
    make("19 equal", 19, [](unsigned) { return 7u; });
    make("all 510 equal", 510, [](unsigned) { return 3u; });
    make("510 random, small", 510, [&](unsigned) { return r.next() % 50; });
    make("510 random, some unused", 510, [&](unsigned) { return r.next() % 3 ? r.next() % 100000 : 0; });
    // Counts above 16 and 24 bits, as a segment's whole span of blocks has.
    make("510 random, large", 510, [&](unsigned) { return r.next() % 20000000 + 1; });
    // Fibonacci counts make a code as deep as there are symbols: the limit binds.
    make("fibonacci", 40, [](unsigned s) {
        uint32_t a = 1, b = 1;
        for (unsigned i = 0; i < s; ++i) b = a + b, a = b - a;
        return a;
    });
    make("one frequent, a long tail", 510, [](unsigned s) { return s == 32 ? 1000000u : s < 300 ? 1u : 0u; });
    return out;
}

TEST(LhBlockWriter, CodeLengthsAreWholeCodesWithinTheLimitAndHuffmansWhereItDoesNotBind) {
    for (const CountsCase& c : countsCases()) {
        const unsigned symbols = unsigned(c.counts.size());
        const unsigned used = unsigned(std::count_if(c.counts.begin(), c.counts.end(), [](uint32_t n) { return n; }));
        uint64_t unlimited = 0;
        for (unsigned limit = kLhMaxCodeLength; limit >= 1 && (1u << limit) >= used; --limit) {
            SCOPED_TRACE(c.what + ", limit " + std::to_string(limit));
            std::vector<uint8_t> lengths(symbols, 99);
            EXPECT_EQ(lhCodeLengths(c.counts.data(), symbols, limit, lengths.data()), used);
            uint64_t kraft = 0, bits = 0;
            for (unsigned s = 0; s < symbols; ++s) {
                EXPECT_EQ(lengths[s] == 0, c.counts[s] == 0) << "symbol " << s;
                EXPECT_LE(lengths[s], limit);
                if (lengths[s]) kraft += uint64_t{1} << (limit - lengths[s]);
                bits += uint64_t(c.counts[s]) * lengths[s];
            }
            if (used > 1) {
                EXPECT_EQ(kraft, uint64_t{1} << limit) << "not a whole code";
            }
            if (limit == kLhMaxCodeLength) unlimited = bits;
            EXPECT_GE(bits, unlimited);  // a lower limit costs the symbols
            if (limit == kLhMaxCodeLength && c.what != "fibonacci" && used > 1) {
                EXPECT_EQ(bits, huffmanBits(c.counts));
            }
        }
    }
}

// Commands over `bytes` bytes of history: literals drawn from `literals`
// symbols, the most frequent far ahead, and matches of lengths and
// distances that reach into what came before.
std::vector<LhToken> commands(size_t count, unsigned literals, unsigned longest, Random& r, size_t& bytes) {
    std::vector<LhToken> out;
    bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bytes < 300 || r.next() % 3) {
            // Symbol k about 1.25^-k as often: a deep code.
            unsigned symbol = 0;
            while (symbol + 1 < literals && r.next() % 5 == 0) ++symbol;
            out.push_back(lhLiteralToken(uint8_t(symbol * 7 + 1)));
            ++bytes;
            continue;
        }
        const unsigned length = kLhMinMatch + r.next() % (longest - kLhMinMatch + 1);
        const unsigned distance = 1 + r.next() % std::min<size_t>(bytes, 8192);
        out.push_back(lhMatchToken(length, distance));
        bytes += length;
    }
    return out;
}

struct BlockCase {
    std::string what;
    std::vector<LhToken> tokens;
    size_t bytes;
};

std::vector<BlockCase> blockCases() {
    std::vector<BlockCase> out;
    Random r{5};
    size_t bytes = 0;
    auto add = [&](std::string what, std::vector<LhToken> tokens) {
        out.push_back({std::move(what), std::move(tokens), bytes});
    };
    add("a few literals", commands(20, 4, 3, r, bytes));
    add("literals of 36 symbols, matches to 10", commands(3000, 36, 10, r, bytes));
    add("literals of 36 symbols, matches to 256", commands(30000, 36, 256, r, bytes));
    add("literals of 36 symbols, a full block", commands(kLhMaxBlockCommands, 36, 256, r, bytes));
    // A small block of every byte value, ten of them five times: Huffman
    // gives the rest codes a bit longer, and the table spells lengths of
    // several sizes; held to 8 bits every length is the same, and the
    // table is a few bits.
    std::vector<LhToken> rare;
    for (unsigned s = 0; s < 10; ++s)
        for (int n = 0; n < 5; ++n) rare.push_back(lhLiteralToken(uint8_t(s)));
    for (unsigned s = 10; s < 256; ++s) rare.push_back(lhLiteralToken(uint8_t(s)));
    bytes = 50 + 246;
    add("every byte value, ten of them five times", rare);
    return out;
}

// What a block of the tokens decodes to.
std::string expand(const std::vector<LhToken>& tokens) {
    std::string out;
    for (LhToken t : tokens) {
        const unsigned code = lhTokenCode(t);
        if (code < 256) {
            out += char(code);
            continue;
        }
        const size_t from = out.size() - (lhTokenOffset(t) + 1);
        for (unsigned i = 0; i < code - 256 + kLhMinMatch; ++i) out += out[from + i];
    }
    return out;
}

TEST(LhBlockWriter, ABlocksReckonedSizeIsTheSizeWrittenAndItDecodes) {
    const struct {
        const char* name;
        LhFormat format;
    } formats[] = {{"-lh5-", {13, 14, 4}}, {"-lh6-", {15, 16, 5}}, {"-lh7-", {16, 17, 5}}};
    bool lowerPaid = false;
    for (const BlockCase& c : blockCases())
        for (const auto& f : formats) {
            SCOPED_TRACE(c.what + ", " + f.name);
            LhCounts counts;
            counts.add(c.tokens.data(), c.tokens.size());
            const uint64_t exact = lhBlockBits(f.format, counts, LhSizing::Exact);
            const uint64_t quick = lhBlockBits(f.format, counts);
            EXPECT_LE(exact, quick);
            lowerPaid |= exact < quick;
            LhBitWriter bits;
            lhWriteBlock(bits, f.format, c.tokens.data(), c.tokens.size());
            bits.flush();
            EXPECT_EQ(bits.bytes().size(), (exact + 7) / 8);
            const std::string packed(bits.bytes().begin(), bits.bytes().end());
            const std::string bytes = expand(c.tokens);
            ASSERT_EQ(bytes.size(), c.bytes);
            const Decoding ours = decodeOurs(f.name, packed, bytes.size());
            EXPECT_EQ(ours.status, LhStatus::Complete);
            EXPECT_TRUE(ours.bytes == bytes);
            EXPECT_TRUE(decodeLhasa(f.name, packed, bytes.size()) == bytes);
        }
    EXPECT_TRUE(lowerPaid) << "no case where a lower limit pays";
}

}  // namespace
