#include "pmarcencoder.h"
#include "support/bitwriter.h"

#include <cstdint>
#include <stdexcept>

namespace {

// The list of byte values as PMarc starts it: a ring walked back from
// the last byte written (0x20 at first), in the order PMarc gives.
class RecentBytes {
public:
    RecentBytes() {
        for (unsigned i = 0; i < 256; ++i) {
            back_[(0xFF + i) & 0xFF] = uint8_t(i);
            ahead_[(0x01 + i) & 0xFF] = uint8_t(i);
        }
        const uint8_t joins[][2] = {{0x7F, 0x00}, {0xDF, 0x80}, {0x9F, 0xE0}, {0x1F, 0xA0}, {0xFF, 0x20}};
        for (const auto& join : joins) {
            back_[join[0]] = join[1];
            ahead_[join[1]] = join[0];
        }
    }
    // How many steps back from the last byte `value` stands.
    unsigned distanceOf(uint8_t value) const {
        unsigned steps = 0;
        for (uint8_t at = last_; at != value; at = back_[at]) ++steps;
        return steps;
    }
    // `value` moves to just after the last byte and becomes it.
    void write(uint8_t value) {
        if (value == last_) return;
        back_[ahead_[value]] = back_[value];
        ahead_[back_[value]] = ahead_[value];
        const uint8_t after = ahead_[last_];
        back_[after] = value;
        ahead_[value] = after;
        back_[value] = last_;
        ahead_[last_] = value;
        last_ = value;
    }

private:
    uint8_t back_[256], ahead_[256];
    uint8_t last_ = 0x20;
};

struct Range {
    unsigned base, bits;
};
constexpr Range kRanges[] = {{0, 3}, {8, 3}, {16, 4}, {32, 5}, {64, 5}, {96, 5}, {128, 6}, {192, 6}};

// -pm1-'s ranges, and their codes in its first fixed tree, ((((a b) c) d) (e f)).
struct CodedRange {
    unsigned base, bits, code, codeBits;
};
constexpr CodedRange kPm1Ranges[] = {{0, 4, 0b0000, 4},  {16, 4, 0b0001, 4},  {32, 5, 0b001, 3},
                                     {64, 6, 0b01, 2},   {128, 6, 0b10, 2},   {192, 6, 0b11, 2}};
constexpr unsigned kPm1LongestBlock = 216;

}  // namespace

std::string pm2PackLiterals(const std::string& data) {
    BitWriter w;
    w.put(0, 1);                    // the spare bit
    w.put(8, 5).put(3, 3).put(1, 3);  // eight codes, the shortest 3 bits, their lengths in 1 bit
    for (int code = 0; code < 8; ++code) w.put(1, 1);  // each 3 + 1 - 1 bits
    RecentBytes recent;
    for (size_t i = 0; i < data.size(); ++i) {
        const uint8_t byte = uint8_t(data[i]);
        const unsigned back = recent.distanceOf(byte);
        unsigned code = 7;
        while (kRanges[code].base > back) --code;
        w.put(code, 3).put(back - kRanges[code].base, kRanges[code].bits);
        recent.write(byte);
        const size_t written = i + 1;
        if (written >= 4096 && written % 4096 == 0) w.put(0, 1);
    }
    return w.bytes();
}

std::string pm1PackLiterals(const std::string& data) {
    if (data.size() % kPm1LongestBlock != 0) throw std::invalid_argument("-pm1- literals come in blocks of 216");
    BitWriter w;
    w.put(0, 5);  // the first fixed tree of range codes
    RecentBytes recent;
    for (size_t i = 0; i < data.size(); ++i) {
        // A block of bytes: its length 216 as 3, 7 and 15, then 216 - 89 in seven bits.
        if (i % kPm1LongestBlock == 0) w.put(1, 1).put(3, 2).put(7, 3).put(15, 4).put(kPm1LongestBlock - 89, 7);
        const uint8_t byte = uint8_t(data[i]);
        const unsigned back = recent.distanceOf(byte);
        unsigned range = 5;
        while (kPm1Ranges[range].base > back) --range;
        const CodedRange& r = kPm1Ranges[range];
        w.put(r.code, r.codeBits).put(back - r.base, r.bits);
        recent.write(byte);
    }
    return w.bytes();
}
