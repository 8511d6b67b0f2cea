#pragma once
// A canonical prefix code as lookup tables: one first-level table indexed
// by the next rootBits bits, and second-level tables for the codes longer
// than that. Codes are at most 16 bits, as LZH's encoders make them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitreader.h"

class HuffmanTable {
public:
    static constexpr unsigned kMaxLength = 16;

    HuffmanTable(unsigned rootBits, unsigned symbols);

    // Codes from their lengths (0: symbol unused). False when the lengths
    // are no complete prefix code: over-full, with gaps, or longer than 16.
    bool build(const uint8_t* lengths, unsigned count);
    // Every input decodes to `symbol` and takes no bits.
    void single(unsigned symbol);

    // The next symbol, or -1 when the bits start no code of the table.
    int decode(BitReader& bits) const {
        uint32_t entry = lookup(bits.peek());
        if (!(entry & kValid)) return -1;
        bits.consume(entry & kLengthMask);
        return int(entry >> 8);
    }

private:
    // An entry: symbol << 8 | kValid | code length; or, for a prefix of
    // longer codes, start of its second-level table << 8 | kLink | its bits.
    // 0: no code starts so.
    static constexpr uint32_t kValid = 0x40, kLink = 0x80, kLengthMask = 0x1F;

    uint32_t lookup(uint64_t next) const {
        uint32_t entry = entries_[size_t(next >> (64 - rootBits_))];
        if (entry & kLink)
            entry = entries_[(entry >> 8) + size_t((next << rootBits_) >> (64 - (entry & kLengthMask)))];
        return entry;
    }
    void fill(size_t start, size_t count, uint32_t entry);

    unsigned rootBits_;
    std::vector<uint32_t> entries_;
};
