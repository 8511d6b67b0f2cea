#pragma once
// Our decoder of -lh4-, -lh5-, -lh6-, -lh7- and LHark's -lk7-: LZSS over a
// window of 8, 32 or 64 KiB, its literals, lengths and distances in blocks of
// static Huffman codes. The methods differ only in their parameters: the
// window, how many codes there are, and what each length and distance code
// stands for. LHarc 2's experimental -lh2- and -lh3- (8 KiB) code the same
// commands another way: -lh3- in blocks of static codes whose lengths are
// laid out otherwise, -lh2- in adaptive Huffman codes with no blocks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "bitreader.h"

// What a length or distance code stands for: base plus the number in the
// extraBits bits that follow the code.
struct LhCodeValue {
    uint32_t base;
    uint32_t extraBits;
};

// How the commands are coded: -lh4- to -lh7-'s blocks, -lh3-'s, or -lh2-'s
// adaptive codes.
enum class LhCoding : uint8_t { Blocks, StaticLh3, AdaptiveLh2 };

struct LhMethod {
    unsigned windowBits;            // the window is 2^windowBits bytes
    unsigned literalCodes;          // 256 literals, then the lengths' codes
    const LhCodeValue* lengths;     // of codes 256 to literalCodes - 1
    unsigned distanceCodes;         // the distances' codes, 0 to distanceCodes - 1
    const LhCodeValue* distances;   // a distance of base + extra + 1 back
    unsigned distanceCountBits;     // bits of the number of distance code lengths (Blocks only)
    LhCoding coding = LhCoding::Blocks;
};
// The parameters of -lh2- to -lh7- and -lk7-; nothing for any other
// method.
std::optional<LhMethod> lhMethodNamed(const char* method);

enum class LhStatus {
    Complete,     // originalSize bytes came out
    Cut,          // the stream ended inside a code
    BadTable,     // a block's code lengths make no prefix code, or count past their limits
    BadCode,      // bits that start no code of the block
    OutputRefused,
};

// Takes each run of decoded bytes; false stops decoding.
using LhOutput = std::function<bool(const uint8_t* bytes, size_t count)>;

// Decodes until originalSize bytes came out or the stream went wrong;
// what came out before a failure was handed over whole. Bytes before the
// start of the output read as spaces, as LZH's encoders assume.
LhStatus lhDecode(const LhMethod& method, const PackedRead& read, uint64_t originalSize, const LhOutput& take);
