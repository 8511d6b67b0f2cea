#pragma once
// The block layer of our encoder: commands (literals and matches) in, the
// -lh5- family's Huffman blocks out. A block is its count of commands, the
// code lengths' code, the literals' and lengths' code written with it, the
// distances' code, then the commands; each table is written in whichever
// of its encodings takes the fewest bits.
#include <cstddef>
#include <cstdint>
#include <vector>

// The method's parameters, as the encoder needs them.
struct LhFormat {
    unsigned windowBits;         // distances 1 to 2^windowBits
    unsigned distanceCodes;      // 14, 16 or 17
    unsigned distanceCountBits;  // 4 or 5
};

constexpr unsigned kLhMinMatch = 3;
constexpr unsigned kLhMaxMatch = 256;
constexpr unsigned kLhLiteralCodes = 510;  // 256 literals, then lengths 3 to 256
constexpr unsigned kLhMaxDistanceCodes = 17;
constexpr unsigned kLhMaxCodeLength = 16;
constexpr size_t kLhMaxBlockCommands = 0xFFFF;

// A command in 32 bits: its literal-or-length code above, a match's
// distance less one below.
using LhToken = uint32_t;
constexpr LhToken lhLiteralToken(uint8_t byte) { return LhToken{byte} << 16; }
constexpr LhToken lhMatchToken(unsigned length, unsigned distance) {
    return LhToken(length - kLhMinMatch + 256) << 16 | (distance - 1);
}
constexpr unsigned lhTokenCode(LhToken t) { return t >> 16; }
constexpr unsigned lhTokenOffset(LhToken t) { return t & 0xFFFF; }

// Distance code c stands for offsets (distance - 1) of c bits, the top one
// implied: 0 and 1 are themselves, c >= 2 takes c - 1 extra bits.
inline unsigned lhDistanceCode(unsigned offset) { return offset == 0 ? 0 : 32 - unsigned(__builtin_clz(offset)); }
inline unsigned lhDistanceExtraBits(unsigned code) { return code == 0 ? 0 : code - 1; }

// Symbol counts of a run of commands.
struct LhCounts {
    uint32_t literals[kLhLiteralCodes] = {};
    uint32_t distances[kLhMaxDistanceCodes] = {};
    uint64_t extraBits = 0;  // the distances' extra bits, whatever the codes
    void add(LhToken t);
    void add(const LhToken* tokens, size_t count);
    void add(const LhCounts& other);
};

// Huffman code lengths of at most `limit` bits for the counts (0 where a
// symbol is unused); returns how many symbols are used. Ties are broken by
// symbol, so the same counts always give the same lengths.
unsigned lhCodeLengths(const uint32_t* counts, unsigned symbols, unsigned limit, uint8_t* lengths);

// The size in bits of a block of these counts, tables included. Quick
// keeps its codes to the format's longest lengths, an upper bound of what
// lhWriteBlock writes; Exact also tries lower limits, as lhWriteBlock does,
// and is its size, at a few times the cost.
enum class LhSizing { Quick, Exact };
uint64_t lhBlockBits(const LhFormat& format, const LhCounts& counts, LhSizing = LhSizing::Quick);

// Bits most significant first, as the decoder takes them.
class LhBitWriter {
public:
    void put(uint32_t value, unsigned count) {  // count <= 32, value < 2^count
        acc_ = acc_ << count | value;
        count_ += count;
        while (count_ >= 8) {
            count_ -= 8;
            bytes_.push_back(uint8_t(acc_ >> count_));
        }
    }
    // The whole bytes so far, handed over and forgotten.
    std::vector<uint8_t>& bytes() { return bytes_; }
    // Pads the last byte with zeros.
    void flush() {
        if (count_ > 0) put(0, 8 - count_);
    }

private:
    uint64_t acc_ = 0;
    unsigned count_ = 0;
    std::vector<uint8_t> bytes_;
};

// One block of 1 to kLhMaxBlockCommands commands, with codes built from
// their own counts.
void lhWriteBlock(LhBitWriter& bits, const LhFormat& format, const LhToken* tokens, size_t count,
                  bool endsStream = false);
