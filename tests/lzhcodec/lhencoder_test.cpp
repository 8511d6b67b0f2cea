// Our -lh5-/-lh6-/-lh7- encoder: every stream it makes, at every method and
// effort, decodes to the bytes it was given in our decoder and in
// liblhasa's, over the inputs where encoders go wrong: nothing and a byte
// or two, incompressible data, runs of one byte, every byte value, text
// whose matches reach across the window, and sizes on either side of the
// windows, the blocks and the segments the encoder works in. unar, which
// reads ahead of a stream's last code, and 7-Zip, which wants nothing past
// it, test them good too. The stream
// does not depend on how the bytes were handed over, and a sink that
// refuses stops it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lhdecodings.h"
#include "lhencoder.h"
#include "lhoptimalparser.h"
#include "support/lzhwriter.h"

namespace {

constexpr LhEncodeMethod kMethods[] = {LhEncodeMethod::Lh5, LhEncodeMethod::Lh6, LhEncodeMethod::Lh7};
constexpr LhEncodeEffort kEfforts[] = {LhEncodeEffort::Default, LhEncodeEffort::Best};

std::string effortName(LhEncodeEffort effort) { return effort == LhEncodeEffort::Best ? "best" : "default"; }

struct Random {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return uint32_t(state >> 33);
    }
};

std::string randomBytes(size_t size, uint64_t seed) {
    Random r{seed};
    std::string out(size, '\0');
    for (char& c : out) c = char(r.next());
    return out;
}

// Words from a small vocabulary with numbers between: matches of every
// length, at every distance up to the window's.
std::string wordyText(size_t size, uint64_t seed) {
    static const char* const kWords[] = {"archive", "member", "header", "window ", "block", "\n", "the ",
                                         "of ",     "LZH ",   "Huffman", "code",    ", ",    "tree", "zz"};
    Random r{seed};
    std::string out;
    while (out.size() < size) {
        out += kWords[r.next() % std::size(kWords)];
        if (r.next() % 4 == 0) out += std::to_string(r.next() % 100000);
    }
    out.resize(size);
    return out;
}

// A random stretch repeated: the matches are as far back as the stretch
// is long.
std::string repeatedStretch(size_t stretch, size_t size) {
    std::string unit = randomBytes(stretch, stretch);
    std::string out;
    while (out.size() < size) out += unit;
    out.resize(size);
    return out;
}

std::string everyByteValue(size_t times) {
    std::string out;
    for (size_t t = 0; t < times; ++t)
        for (int b = 0; b < 256; ++b) out += char(b);
    return out;
}

struct Input {
    std::string what;
    std::string bytes;
};

std::vector<Input> inputs() {
    std::vector<Input> out = {
        {"nothing", ""},
        {"one byte", "A"},
        {"two bytes", "AB"},
        {"three bytes", "AAA"},
        {"every byte value once", everyByteValue(1)},
        {"every byte value, 300 times", everyByteValue(300)},
        {"random, 100000 bytes", randomBytes(100000, 7)},
        {"a run of one byte, 300000", std::string(300000, 'a')},
        {"a run of zeros, 70000", std::string(70000, '\0')},
        {"text, 3 MiB and a bit", wordyText(3 * 1024 * 1024 + 17, 3)},
        {"random then repeated at 60000", repeatedStretch(60000, 200000)},
        {"random then repeated at 8192", repeatedStretch(8192, 40000)},
        {"random then repeated at 32768", repeatedStretch(32768, 100000)},
        {"random then repeated at 65536", repeatedStretch(65536, 140000)},
        {"random then repeated at 65537", repeatedStretch(65537, 140000)},
    };
    // Sizes on either side of each window, and of the encoder's segments.
    for (size_t edge : {size_t{8192}, size_t{32768}, size_t{65536}, size_t{1} << 20})
        for (size_t size : {edge - 1, edge, edge + 1})
            out.push_back({"text of " + std::to_string(size), wordyText(size, size)});
    return out;
}

std::string encoded(const std::string& bytes, LhEncodeMethod method, LhEncodeEffort effort) {
    std::vector<uint8_t> packed =
        encodeLh(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), method, effort);
    return std::string(packed.begin(), packed.end());
}

TEST(LhEncoder, EveryStreamDecodesWholeInOursAndLiblhasa) {
    for (const Input& input : inputs())
        for (LhEncodeMethod method : kMethods)
            for (LhEncodeEffort effort : kEfforts) {
                const char* name = lhEncodeMethodName(method);
                SCOPED_TRACE(input.what + ", " + name + ", " + effortName(effort));
                const std::string packed = encoded(input.bytes, method, effort);
                Decoding ours = decodeOurs(name, packed, input.bytes.size());
                EXPECT_EQ(ours.status, LhStatus::Complete);
                EXPECT_TRUE(ours.bytes == input.bytes);
                EXPECT_TRUE(decodeLhasa(name, packed, input.bytes.size()) == input.bytes);
            }
}

// unar's decoder reads ahead of each code by its table's longest code and
// fails a stream that ends within that; 7-Zip's fails one with a byte past
// the last code's, and libarchive's a last block of one command whose codes
// take no bits. The ends of these streams fall at every bit of a byte,
// after codes of every length.
TEST(LhEncoder, UnarSevenZipAndLibarchiveTestTheStreamsGoodWhereverTheyEnd) {
    std::vector<std::string> testers;
    if (std::system("command -v lsar >/dev/null 2>&1") == 0) testers.push_back("lsar -t");
    if (std::system("command -v 7z >/dev/null 2>&1") == 0) testers.push_back("7z t");
    if (std::system("command -v bsdtar >/dev/null 2>&1") == 0) testers.push_back("bsdtar -xOf");
    if (testers.empty()) GTEST_SKIP() << "none of lsar (unar), 7z and bsdtar is here";
    for (LhEncodeMethod method : kMethods)
        for (LhEncodeEffort effort : kEfforts)
            for (size_t size = 1000; size < 1024; ++size) {
                SCOPED_TRACE(std::string(lhEncodeMethodName(method)) + ", " + effortName(effort) + ", " +
                             std::to_string(size) + " bytes");
                const std::string bytes = wordyText(size, size);
                LzhMember member;
                member.level = 1;  // libarchive checks a level-2 header's CRC, which the generator leaves out
                member.method = lhEncodeMethodName(method);
                member.name = "TEXT.TXT";
                member.data = encoded(bytes, method, effort);
                member.originalSize = uint32_t(size);
                member.crc = lzhCrc16(bytes);
                const std::string path = tempArchivePath("ends.lzh");
                ASSERT_TRUE(writeBytes(path, lzhArchive({member})));
                for (const std::string& tester : testers)
                    EXPECT_EQ(std::system((tester + " '" + path + "' >/dev/null 2>&1").c_str()), 0) << tester;
                unlink(path.c_str());
            }
}

// A block's count of commands takes 16 bits: however the cuts fall, no
// block holds more, and together they hold every command.
TEST(LhEncoder, BlockCutsKeepEachBlockWithinItsCount) {
    const LhFormat lh5{13, 14, 4};
    for (size_t count : {size_t{65535}, size_t{65536}, size_t{130816}, size_t{131070}, size_t{200000}}) {
        SCOPED_TRACE(std::to_string(count) + " commands");
        std::vector<LhToken> tokens(count, lhLiteralToken('a'));
        const std::vector<size_t> sizes = lhSplitBlocks(lh5, tokens.data(), tokens.size());
        size_t total = 0;
        for (size_t size : sizes) {
            EXPECT_GT(size, 0u);
            EXPECT_LE(size, kLhMaxBlockCommands);
            total += size;
        }
        EXPECT_EQ(total, count);
    }
}

TEST(LhEncoder, CompressibleInputComesOutSmallerAndRandomDoesNot) {
    for (LhEncodeMethod method : kMethods)
        for (LhEncodeEffort effort : kEfforts) {
            SCOPED_TRACE(std::string(lhEncodeMethodName(method)) + ", " + effortName(effort));
            EXPECT_LT(encoded(std::string(300000, 'a'), method, effort).size(), 1000u);
            EXPECT_LT(encoded(wordyText(200000, 1), method, effort).size(), 200000u / 3);
            // Incompressible data costs its literals' 8 bits and the tables.
            EXPECT_LT(encoded(randomBytes(100000, 2), method, effort).size(), 100000u * 1005 / 1000);
        }
}

// The same bytes handed over in pieces of any size make the same stream,
// and packedSize() counts what the sink took.
TEST(LhEncoder, StreamDependsOnlyOnTheBytes) {
    const std::string bytes = wordyText(2 * 1024 * 1024 + 5, 11);
    for (LhEncodeMethod method : kMethods)
        for (LhEncodeEffort effort : kEfforts) {
            SCOPED_TRACE(std::string(lhEncodeMethodName(method)) + ", " + effortName(effort));
            const std::string whole = encoded(bytes, method, effort);
            for (size_t piece : {size_t{1}, size_t{4093}, size_t{1} << 20}) {
                std::string streamed;
                LhEncoder encoder(method, effort, [&](const uint8_t* data, size_t n) {
                    streamed.append(reinterpret_cast<const char*>(data), n);
                    return true;
                });
                const size_t upTo = piece == 1 ? 100000 : bytes.size();  // a byte at a time for a while
                size_t at = 0;
                while (at < upTo) {
                    const size_t n = std::min(piece, bytes.size() - at);
                    ASSERT_TRUE(encoder.write(reinterpret_cast<const uint8_t*>(bytes.data()) + at, n));
                    at += n;
                }
                ASSERT_TRUE(encoder.write(reinterpret_cast<const uint8_t*>(bytes.data()) + at, bytes.size() - at));
                ASSERT_TRUE(encoder.finish());
                EXPECT_EQ(encoder.packedSize(), streamed.size());
                EXPECT_TRUE(streamed == whole) << "in pieces of " << piece;
            }
        }
}

TEST(LhEncoder, ARefusingSinkStopsTheEncoder) {
    const std::string bytes = randomBytes(3 * 1024 * 1024, 5);
    for (LhEncodeEffort effort : kEfforts) {
        SCOPED_TRACE(effortName(effort));
        size_t calls = 0;
        LhEncoder encoder(LhEncodeMethod::Lh5, effort, [&](const uint8_t*, size_t) {
            ++calls;
            return false;
        });
        bool wrote = encoder.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        bool finished = encoder.finish();
        EXPECT_FALSE(wrote && finished);
        EXPECT_EQ(calls, 1u);
        EXPECT_FALSE(encoder.write(reinterpret_cast<const uint8_t*>(bytes.data()), 1));
    }
}

}  // namespace
