// The default's match finder: with no limit on the walk, every position's
// matches are, for each length of four and more, the nearest string that
// long within the window (as a search of every distance finds it), each
// longer and farther than the one before, and every one really there; a
// walk cut short finds a prefix of them. The data repeats at the window's
// distance and one past it, where links are reused, and at distances past
// what a link's two bytes hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lhhashchains.h"

namespace {

// Words and random bytes, with stretches copied from `repeat` bytes back.
std::vector<uint8_t> sample(size_t size, size_t repeat, uint32_t seed) {
    static const char* const kWords[] = {"header ", "member", "LZH ", "block", "tree", "\n", "ab", "abc", "abcd"};
    std::vector<uint8_t> out;
    uint32_t r = seed;
    auto next = [&] { return r = r * 1103515245u + 12345u, r >> 16; };
    while (out.size() < size) {
        const uint32_t pick = next() % 16;
        if (pick < 9) {
            for (const char* w = kWords[pick]; *w; ++w) out.push_back(uint8_t(*w));
        } else if (pick < 12 && out.size() > repeat) {
            const size_t from = out.size() - repeat, n = 4 + next() % 60;
            for (size_t k = 0; k < n; ++k) out.push_back(out[from + k]);
        } else {
            out.push_back(uint8_t(next()));
        }
    }
    out.resize(size);
    return out;
}

unsigned commonLength(const std::vector<uint8_t>& data, size_t a, size_t b, unsigned most) {
    unsigned n = 0;
    while (n < most && data[a + n] == data[b + n]) ++n;
    return n;
}

struct Case {
    unsigned windowBits;
    size_t repeat;
    size_t size = 0;  // 0: three windows and a bit, checked from the third
};

TEST(LhHashChains, WalkWithoutLimitFindsTheNearestMatchOfEveryLength) {
    // The last ones are smaller than the tables would be, which shrink to
    // them.
    const Case cases[] = {{13, 8192}, {13, 8193}, {13, 300},  {15, 32768},      {16, 65536},
                          {16, 65537}, {16, 40000}, {16, 300, 3000}, {13, 1000, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("window 2^" + std::to_string(c.windowBits) + ", repeats at " + std::to_string(c.repeat));
        const size_t window = size_t{1} << c.windowBits;
        const std::vector<uint8_t> data = sample(c.size ? c.size : 3 * window + 5000, c.repeat, c.windowBits);
        LhHashChains chains(data.data(), data.size(), c.windowBits);
        const size_t checkFrom = c.size ? 0 : 2 * window;  // the links of a whole window reused by then
        for (size_t at = 0; at < checkFrom; ++at) chains.insert(at);
        std::vector<LhMatch> found(100000);
        for (size_t at = checkFrom; at < data.size(); ++at) {
            const unsigned most = unsigned(std::min<size_t>(kLhMaxMatch, data.size() - at));
            // Every position is added; some (and the last ones) are checked,
            // fewer the wider the window.
            if (!c.size && at % (window >> 10) != 0 && at + 300 < data.size()) {
                chains.insert(at);
                continue;
            }
            const unsigned count = chains.matchesThenInsert(at, most, 100000, found.data());
            unsigned lastLength = 0, lastDistance = 0;
            for (unsigned m = 0; m < count; ++m) {
                const LhMatch match = found[m];
                ASSERT_GE(match.distance, 1u);
                ASSERT_LE(match.distance, window);
                ASSERT_GE(match.length, kLhMinMatch);
                ASSERT_GT(match.length, lastLength);
                ASSERT_GT(match.distance, lastDistance);
                ASSERT_EQ(commonLength(data, at, at - match.distance, most), match.length) << "at " << at;
                lastLength = match.length, lastDistance = match.distance;
            }
            // For each length from four on, the nearest distance that long.
            unsigned want = 4;
            for (size_t d = 1; d <= std::min(window, at) && want <= most; ++d) {
                const unsigned n = commonLength(data, at, at - d, most);
                if (n < want) continue;
                const LhMatch* longEnough = nullptr;
                for (unsigned m = 0; m < count && !longEnough; ++m)
                    if (found[m].length >= want) longEnough = &found[m];
                ASSERT_NE(longEnough, nullptr) << "at " << at << ": nothing of " << want << " found; "
                                               << n << " at distance " << d;
                ASSERT_EQ(longEnough->distance, d) << "at " << at << ", length " << want;
                want = n + 1;
            }
            if (count > 0) {
                ASSERT_LT(found[count - 1].length, want);
            }
        }
    }
}

// Every length up to the most asked, the strings parting at each byte or
// not at all, and at every alignment: the wide compares (sixteen bytes
// where the processor has them, eight elsewhere, in either byte order) and
// the byte loop after them agree with a byte-by-byte count.
TEST(LhHashChains, MatchLengthIsWhereTheStringsPart) {
    std::vector<uint8_t> a(kLhMaxMatch + 64), b(a.size());
    for (size_t i = 0; i < a.size(); ++i) a[i] = b[i] = uint8_t(i * 7 + 1);
    for (const unsigned most : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 31u, 32u, 33u, 255u, 256u}) {
        for (const size_t shift : {size_t{0}, size_t{3}}) {
            for (unsigned part = 0; part <= most; ++part) {
                if (part < most) b[shift + part] ^= 0x40;
                EXPECT_EQ(lhMatchLength(a.data() + shift, b.data() + shift, most), part)
                    << "most " << most << ", parting at " << part << ", shifted " << shift;
                if (part < most) b[shift + part] ^= 0x40;
            }
        }
    }
}

// The last three positions have no four bytes to hash: their nearest
// 3-byte match is looked up by the three, where the positions before were
// added by four. Both must name the same three bytes on any processor.
TEST(LhHashChains, TheLastPositionsFindTheirNearest3ByteMatch) {
    struct Case {
        std::string data;
        size_t at;
        unsigned length, distance;
    };
    const Case cases[] = {{"abcXabc", 4, 3, 4}, {"abcdabcabc", 7, 3, 3}, {"xyzxyz", 3, 3, 3}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> data(c.data.begin(), c.data.end());
        LhHashChains chains(data.data(), data.size(), 13);
        for (size_t at = 0; at < c.at; ++at) chains.insert(at);
        LhMatch found[4];
        ASSERT_EQ(chains.matchesThenInsert(c.at, unsigned(data.size() - c.at), 4, found), 1u) << c.data;
        EXPECT_EQ(found[0].length, c.length) << c.data;
        EXPECT_EQ(found[0].distance, c.distance) << c.data;
    }
}

TEST(LhHashChains, AShortWalkFindsWhatTheLongOneFindsFirst) {
    const std::vector<uint8_t> data = sample(60000, 5000, 7);
    LhHashChains whole(data.data(), data.size(), 13), cut(data.data(), data.size(), 13);
    std::vector<LhMatch> all(100000), some(5);
    for (size_t at = 0; at < data.size(); ++at) {
        const unsigned most = unsigned(std::min<size_t>(kLhMaxMatch, data.size() - at));
        const unsigned n = whole.matchesThenInsert(at, most, 100000, all.data());
        const unsigned k = cut.matchesThenInsert(at, most, 4, some.data());
        ASSERT_LE(k, n);
        for (unsigned m = 0; m < k; ++m) {
            ASSERT_EQ(some[m].length, all[m].length) << "at " << at;
            ASSERT_EQ(some[m].distance, all[m].distance) << "at " << at;
        }
    }
}

}  // namespace
