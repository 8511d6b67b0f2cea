#include "lhdecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>

#include "adaptivehuffman.h"
#include "huffmantable.h"

namespace {

constexpr unsigned kCodeLengthCodes = 19;  // the code that codes the lengths of the others
constexpr unsigned kCodeLengthCountBits = 5;
constexpr unsigned kLiteralCountBits = 9;
constexpr unsigned kMinMatch = 3;
constexpr size_t kOutputChunk = 256 * 1024;

// -lh5- to -lh7-: code 256 + n is a match of n + 3 bytes; distance code c
// is a distance of c bits, its top bit implied, the rest following it.
constexpr unsigned kStandardLiteralCodes = 510;
constexpr auto kStandardLengths = [] {
    std::array<LhCodeValue, kStandardLiteralCodes - 256> values{};
    for (unsigned i = 0; i < values.size(); ++i) values[i] = {i + kMinMatch, 0};
    return values;
}();
constexpr auto kStandardDistances = [] {
    std::array<LhCodeValue, 17> values{};
    for (unsigned c = 0; c < values.size(); ++c)
        values[c] = c <= 1 ? LhCodeValue{c, 0} : LhCodeValue{1u << (c - 1), c - 1};
    return values;
}();

// LHark's -lk7-, as the notes on LHARK published in 2020 describe it. The
// notes found it by feeding the program crafted files, so every detail
// below is their best reading, not a published format. The block is
// -lh7-'s over the same 64 KiB window, with 289 literal and length codes.
// Lengths: codes 256 to 263 are 3 to 10 bytes; 264 to 287 come in groups
// of four, each group with one more extra bit than the last; 288 is the
// longest, 514, with none. Distances: codes 0 to 3 stand for themselves,
// and above that each pair of codes has one more extra bit than the last,
// so that code 31 reaches the window's far end. Their count takes 6 bits;
// a count past 32 would name codes reaching before the window, and is
// damage, as counts past the limit are for the other methods.
constexpr unsigned kLharkLiteralCodes = 289;
constexpr auto kLharkLengths = [] {
    std::array<LhCodeValue, kLharkLiteralCodes - 256> values{};
    for (unsigned code = 256; code < 264; ++code) values[code - 256] = {code - 253, 0};
    for (unsigned code = 264; code < 288; ++code) {
        unsigned extra = (code - 260) / 4;
        values[code - 256] = {((4 + code % 4) << extra) + kMinMatch, extra};
    }
    values[288 - 256] = {514, 0};
    return values;
}();
constexpr auto kLharkDistances = [] {
    std::array<LhCodeValue, 32> values{};
    for (unsigned code = 0; code < values.size(); ++code) {
        unsigned extra = code <= 3 ? 0 : (code - 2) / 2;
        values[code] = code <= 3 ? LhCodeValue{code, 0} : LhCodeValue{(2 + code % 2) << extra, extra};
    }
    return values;
}();

// LHarc 2's -lh2- and -lh3-: codes 256 to 284 are matches of 3 to 31
// bytes, 285 and eight more bits 32 to 287; a distance's code is its top
// seven bits (less one), the low six follow it.
constexpr unsigned kLharc2LiteralCodes = 286;
constexpr auto kLharc2Lengths = [] {
    std::array<LhCodeValue, kLharc2LiteralCodes - 256> values{};
    for (unsigned i = 0; i < values.size(); ++i) values[i] = {i + kMinMatch, 0};
    values.back().extraBits = 8;
    return values;
}();
constexpr auto kLharc2Distances = [] {
    std::array<LhCodeValue, 128> values{};
    for (unsigned c = 0; c < values.size(); ++c) values[c] = {c << 6, 6};
    return values;
}();

struct NamedMethod {
    const char* name;
    LhMethod method;
};
constexpr NamedMethod kMethods[] = {
    // -lh4-'s encoders keep to a 4 KiB window, but the block is -lh5-'s
    // to the bit: 14 distance codes, their count in 4 bits, so code 13
    // names distances up to 8 KiB. The window kept is the one those codes
    // reach, as liblhasa (which decodes -lh4- as -lh5-) keeps it too.
    {"-lh4-", {13, kStandardLiteralCodes, kStandardLengths.data(), 14, kStandardDistances.data(), 4}},
    {"-lh5-", {13, kStandardLiteralCodes, kStandardLengths.data(), 14, kStandardDistances.data(), 4}},
    {"-lh6-", {15, kStandardLiteralCodes, kStandardLengths.data(), 16, kStandardDistances.data(), 5}},
    {"-lh7-", {16, kStandardLiteralCodes, kStandardLengths.data(), 17, kStandardDistances.data(), 5}},
    {"-lk7-", {16, kLharkLiteralCodes, kLharkLengths.data(), 32, kLharkDistances.data(), 6}},
    {"-lh2-", {13, kLharc2LiteralCodes, kLharc2Lengths.data(), 128, kLharc2Distances.data(), 0,
               LhCoding::AdaptiveLh2}},
    {"-lh3-", {13, kLharc2LiteralCodes, kLharc2Lengths.data(), 128, kLharc2Distances.data(), 0,
               LhCoding::StaticLh3}},
};

// The arrays of code lengths are sized for the largest.
constexpr unsigned kMostLiteralCodes = kStandardLiteralCodes;
constexpr unsigned kMostDistanceCodes = 128;
// The output buffer's room past its end: a match may start just before the
// end and writes in steps of 8 bytes.
constexpr size_t kSlack = 1024;

constexpr uint32_t highest(const LhCodeValue& value) { return value.base + (1u << value.extraBits) - 1; }

// What the parameters must keep for the buffers and the hot loop to be
// safe: each match fits the slack, each distance lands inside the window,
// and one refill covers a command's longest form.
constexpr bool fitsTheDecoder(const LhMethod& method) {
    uint32_t lengthBits = 0, distanceBits = 0;
    for (unsigned i = 0; i < method.literalCodes - 256; ++i) {
        lengthBits = std::max(lengthBits, method.lengths[i].extraBits);
        if (highest(method.lengths[i]) + 7 > kSlack) return false;
    }
    for (unsigned i = 0; i < method.distanceCodes; ++i) {
        distanceBits = std::max(distanceBits, method.distances[i].extraBits);
        if (highest(method.distances[i]) + 1 > uint32_t{1} << method.windowBits) return false;
    }
    return 2 * HuffmanTable::kMaxLength + lengthBits + distanceBits <= 56 && lengthBits <= 16 &&
           distanceBits <= 16 && method.literalCodes <= kMostLiteralCodes &&
           method.distanceCodes <= kMostDistanceCodes;
}
static_assert(std::all_of(std::begin(kMethods), std::end(kMethods),
                          [](const NamedMethod& named) { return fitsTheDecoder(named.method); }));

// A match's bytes, copied from `distance` back to `at`; the end after them.
// From 8 bytes back or more, 8 bytes a step (the slack takes the last
// step's overshoot); nearer, byte by byte, as such a match repeats itself.
inline uint8_t* copyMatch(uint8_t* at, size_t distance, size_t length) {
    const uint8_t* from = at - distance;
    if (distance >= 8) {
        for (size_t i = 0; i < length; i += 8) std::memcpy(at + i, from + i, 8);
    } else {
        for (size_t i = 0; i < length; ++i) at[i] = from[i];
    }
    return at + length;
}

// The output follows a window of the last 2^windowBits bytes (spaces at
// first), so that every distance the tables allow lands inside the buffer.
class Window {
public:
    Window(unsigned windowBits, uint64_t originalSize)
        : history_(size_t{1} << windowBits),
          chunk_(size_t(std::min<uint64_t>(kOutputChunk, originalSize))),
          buffer_(new uint8_t[history_ + chunk_ + kSlack]),
          at_(buffer_.get() + history_),
          left_(originalSize) {
        std::memset(buffer_.get(), ' ', history_);
    }
    uint8_t* at() const { return at_; }
    void advanceTo(uint8_t* at) { at_ = at; }
    // Where this run of commands must stop: the chunk is full, or the member.
    const uint8_t* stop() const {
        return buffer_.get() + history_ + size_t(std::min<uint64_t>(chunk_, left_));
    }
    bool done() const { return left_ == 0; }
    // Hands over the chunk once full or at the end, keeping the window.
    bool handOver(const LhOutput& take);
    bool handOverAll(const LhOutput& take);

private:
    size_t history_, chunk_;
    std::unique_ptr<uint8_t[]> buffer_;
    uint8_t* at_;
    uint64_t left_;
};

bool Window::handOver(const LhOutput& take) {
    uint8_t* start = buffer_.get() + history_;
    size_t made = size_t(at_ - start);
    if (made < std::min<uint64_t>(chunk_, left_)) return true;
    return handOverAll(take);
}

bool Window::handOverAll(const LhOutput& take) {
    uint8_t* start = buffer_.get() + history_;
    size_t made = std::min<size_t>(size_t(at_ - start), size_t(std::min<uint64_t>(left_, SIZE_MAX)));
    if (made && !take(start, made)) return false;
    left_ -= made;
    std::memmove(buffer_.get(), start + made - history_, history_);
    at_ = start;
    return true;
}

class Decoder {
public:
    Decoder(const LhMethod& method, const PackedRead& read)
        : method_(method),
          bits_(read),
          literals_(12, method.literalCodes),
          small_(8, std::max(kCodeLengthCodes, method.distanceCodes)) {}
    LhStatus run(Window& window, const LhOutput& take);

private:
    LhStatus readBlockHeader();
    LhStatus readLengthCodes();
    LhStatus readLiteralCodes();
    LhStatus readDistanceCodes();
    LhStatus readLengths(unsigned countBits, unsigned limit, int zeroRunAfter, uint8_t* lengths);
    LhStatus readLh3LiteralCodes();
    LhStatus readLh3DistanceCodes();
    int readLength();
    LhStatus decodeCommands(Window& window);

    const LhMethod method_;
    BitReader bits_;
    HuffmanTable literals_;
    HuffmanTable small_;  // the code lengths' code while the literals' code is read, then the distances'
    unsigned commandsLeft_ = 0;
};

// A code length: three bits, 7 and above continued in unary.
int Decoder::readLength() {
    int length = int(bits_.take(3));
    if (length == 7)
        while (bits_.take(1))
            if (++length > int(HuffmanTable::kMaxLength)) return -1;
    return length;
}

// The lengths of a small code (the code lengths' or the distances'): a count,
// or 0 and the one symbol of a code that takes no bits.
LhStatus Decoder::readLengths(unsigned countBits, unsigned limit, int zeroRunAfter, uint8_t* lengths) {
    unsigned count = bits_.take(countBits);
    if (count == 0) {
        unsigned symbol = bits_.take(countBits);
        if (bits_.overrun()) return LhStatus::Cut;
        if (symbol >= limit) return LhStatus::BadTable;
        small_.single(symbol);
        return LhStatus::Complete;
    }
    if (count > limit) return LhStatus::BadTable;
    std::fill_n(lengths, limit, uint8_t{0});
    for (unsigned i = 0; i < count;) {
        int length = readLength();
        if (length < 0) return LhStatus::BadTable;
        lengths[i++] = uint8_t(length);
        // After the third, two bits of zero lengths that follow.
        if (int(i) == zeroRunAfter)
            for (unsigned zeros = bits_.take(2); zeros > 0 && i < count; --zeros) lengths[i++] = 0;
        if (bits_.overrun()) return LhStatus::Cut;
    }
    return small_.build(lengths, limit) ? LhStatus::Complete : LhStatus::BadTable;
}

LhStatus Decoder::readLengthCodes() {
    uint8_t lengths[kCodeLengthCodes];
    return readLengths(kCodeLengthCountBits, kCodeLengthCodes, 3, lengths);
}

LhStatus Decoder::readDistanceCodes() {
    uint8_t lengths[kMostDistanceCodes];
    return readLengths(method_.distanceCountBits, method_.distanceCodes, -1, lengths);
}

// The literals' and lengths' code lengths, coded with the code just read:
// 0 to 2 are runs of unused symbols (1, 3 to 18, 20 to 531), above that a
// length plus 2.
LhStatus Decoder::readLiteralCodes() {
    const unsigned limit = method_.literalCodes;
    unsigned count = bits_.take(kLiteralCountBits);
    if (count == 0) {
        unsigned symbol = bits_.take(kLiteralCountBits);
        if (bits_.overrun()) return LhStatus::Cut;
        if (symbol >= limit) return LhStatus::BadTable;
        literals_.single(symbol);
        return LhStatus::Complete;
    }
    if (count > limit) return LhStatus::BadTable;
    uint8_t lengths[kMostLiteralCodes] = {};
    for (unsigned i = 0; i < count;) {
        bits_.refill();
        int code = small_.decode(bits_);
        if (code < 0) return LhStatus::BadCode;
        unsigned run = code == 0 ? 1 : code == 1 ? bits_.take(4) + 3 : code == 2 ? bits_.take(9) + 20 : 0;
        if (bits_.overrun()) return LhStatus::Cut;
        if (run == 0) lengths[i++] = uint8_t(code - 2);
        for (; run > 0 && i < count; --run) lengths[i++] = 0;
    }
    return literals_.build(lengths, limit) ? LhStatus::Complete : LhStatus::BadTable;
}

// -lh3-'s lengths come in a fixed layout, each used one a 1 bit and four
// bits of its length less one; three lengths of 1 (no code has them) mean
// a code of one symbol, whose nine bits follow.
LhStatus Decoder::readLh3LiteralCodes() {
    const unsigned limit = method_.literalCodes;
    uint8_t lengths[kMostLiteralCodes] = {};
    for (unsigned i = 0; i < limit; ++i) {
        lengths[i] = bits_.take(1) ? uint8_t(bits_.take(4) + 1) : 0;
        if (i == 2 && lengths[0] == 1 && lengths[1] == 1 && lengths[2] == 1) {
            unsigned symbol = bits_.take(9);
            if (bits_.overrun()) return LhStatus::Cut;
            if (symbol >= limit) return LhStatus::BadTable;
            literals_.single(symbol);
            return LhStatus::Complete;
        }
    }
    if (bits_.overrun()) return LhStatus::Cut;
    return literals_.build(lengths, limit) ? LhStatus::Complete : LhStatus::BadTable;
}

// The distances' code: a 0 bit for the fixed one below, or four bits of
// length for each code, three of 1 again meaning one symbol (seven bits).
// The fixed code gives code 0 two bits, and lengths that grow from there
// as the distances grow rarer.
LhStatus Decoder::readLh3DistanceCodes() {
    struct From {
        unsigned code, length;
    };
    static constexpr From kFixed[] = {{0, 2}, {1, 4}, {3, 5}, {6, 6}, {13, 7}, {31, 8}, {78, 9}};
    const unsigned limit = method_.distanceCodes;
    uint8_t lengths[kMostDistanceCodes] = {};
    const bool stored = bits_.take(1);
    if (bits_.overrun()) return LhStatus::Cut;
    if (!stored) {
        for (const From& from : kFixed) std::fill(lengths + from.code, lengths + limit, uint8_t(from.length));
        return small_.build(lengths, limit) ? LhStatus::Complete : LhStatus::BadTable;
    }
    for (unsigned i = 0; i < limit; ++i) {
        lengths[i] = uint8_t(bits_.take(4));
        if (i == 2 && lengths[0] == 1 && lengths[1] == 1 && lengths[2] == 1) {
            unsigned symbol = bits_.take(7);
            if (bits_.overrun()) return LhStatus::Cut;
            small_.single(symbol);
            return LhStatus::Complete;
        }
    }
    if (bits_.overrun()) return LhStatus::Cut;
    return small_.build(lengths, limit) ? LhStatus::Complete : LhStatus::BadTable;
}

// A block: its count of commands, then its three codes (-lh3-: two). A
// count of 0 is followed by another block.
LhStatus Decoder::readBlockHeader() {
    commandsLeft_ = bits_.take(16);
    if (bits_.overrun()) return LhStatus::Cut;
    if (method_.coding == LhCoding::StaticLh3) {
        LhStatus status = readLh3LiteralCodes();
        return status == LhStatus::Complete ? readLh3DistanceCodes() : status;
    }
    LhStatus status = readLengthCodes();
    if (status == LhStatus::Complete) status = readLiteralCodes();
    if (status == LhStatus::Complete) status = readDistanceCodes();
    return status;
}

// The hot loop: one refill a command covers its longest form, a 16-bit
// code and its extra bits, a 16-bit distance code and its extra bits.
LhStatus Decoder::decodeCommands(Window& window) {
    uint8_t* at = window.at();
    const uint8_t* stop = window.stop();
    LhStatus status = LhStatus::Complete;
    while (commandsLeft_ > 0 && at < stop) {
        bits_.refill();
        int symbol = literals_.decode(bits_);
        if (symbol < 0) {
            status = LhStatus::BadCode;
            break;
        }
        if (symbol < 256) {
            if (bits_.overrun()) {
                status = LhStatus::Cut;
                break;
            }
            *at++ = uint8_t(symbol);
            --commandsLeft_;
            continue;
        }
        const LhCodeValue& lengthValue = method_.lengths[symbol - 256];
        const size_t length = lengthValue.base + bits_.take(lengthValue.extraBits);
        const int code = small_.decode(bits_);
        if (code < 0) {
            status = LhStatus::BadCode;
            break;
        }
        // Codes stop below distanceCodes, so a distance is at most
        // 2^windowBits: inside the window before `at`.
        const LhCodeValue& distanceValue = method_.distances[code];
        const size_t distance = distanceValue.base + bits_.take(distanceValue.extraBits) + 1;
        if (bits_.overrun()) {
            status = LhStatus::Cut;
            break;
        }
        at = copyMatch(at, distance, length);
        --commandsLeft_;
    }
    window.advanceTo(at);
    return status;
}

LhStatus Decoder::run(Window& window, const LhOutput& take) {
    while (!window.done()) {
        while (commandsLeft_ == 0)
            if (LhStatus status = readBlockHeader(); status != LhStatus::Complete) {
                if (!window.handOverAll(take)) return LhStatus::OutputRefused;
                return status;
            }
        LhStatus status = decodeCommands(window);
        if (status != LhStatus::Complete) return window.handOverAll(take) ? status : LhStatus::OutputRefused;
        if (!window.handOver(take)) return LhStatus::OutputRefused;
    }
    return LhStatus::Complete;
}

// -lh2-: each command's symbol in the adaptive code of the literals and
// lengths; a match's distance in the adaptive code of the distances' top
// bits, which gains a symbol each time the output has grown by 64 bytes,
// until it reaches across the window.
class AdaptiveDecoder {
public:
    AdaptiveDecoder(const LhMethod& method, const PackedRead& read)
        : method_(method),
          bits_(read),
          literals_(AdaptiveHuffman::complete(method.literalCodes)),
          distances_(AdaptiveHuffman::growing(method.distanceCodes)) {}
    LhStatus run(Window& window, const LhOutput& take);

private:
    static constexpr uint64_t kGrowthStep = 64;
    int next(AdaptiveHuffman& code);
    LhStatus decodeCommands(Window& window);

    const LhMethod method_;
    BitReader bits_;
    AdaptiveHuffman literals_, distances_;
    uint64_t written_ = 0;
    uint64_t nextGrowth_ = kGrowthStep;
};

// The next symbol of `code`, counted; -1 past the stream's end.
int AdaptiveDecoder::next(AdaptiveHuffman& code) {
    bits_.refill();
    unsigned used = 0;
    int symbol = code.decode(bits_.peek(), used);
    bits_.consume(used);
    if (symbol < 0 || bits_.overrun()) return -1;
    code.count(unsigned(symbol));
    return symbol;
}

LhStatus AdaptiveDecoder::decodeCommands(Window& window) {
    uint8_t* at = window.at();
    const uint8_t* stop = window.stop();
    const uint64_t reach = uint64_t{method_.distanceCodes} * kGrowthStep;
    LhStatus status = LhStatus::Complete;
    while (at < stop) {
        const int symbol = next(literals_);
        if (symbol < 0) {
            status = LhStatus::Cut;
            break;
        }
        if (symbol < 256) {
            *at++ = uint8_t(symbol);
            ++written_;
            continue;
        }
        const LhCodeValue& lengthValue = method_.lengths[symbol - 256];
        const size_t length = lengthValue.base + bits_.take(lengthValue.extraBits);
        for (; written_ > nextGrowth_ && nextGrowth_ < reach; nextGrowth_ += kGrowthStep)
            distances_.add(unsigned(nextGrowth_ / kGrowthStep));
        const int code = next(distances_);
        if (code < 0) {
            status = LhStatus::Cut;
            break;
        }
        const LhCodeValue& distanceValue = method_.distances[code];
        const size_t distance = distanceValue.base + bits_.take(distanceValue.extraBits) + 1;
        if (bits_.overrun()) {
            status = LhStatus::Cut;
            break;
        }
        at = copyMatch(at, distance, length);
        written_ += length;
    }
    window.advanceTo(at);
    return status;
}

LhStatus AdaptiveDecoder::run(Window& window, const LhOutput& take) {
    while (!window.done()) {
        LhStatus status = decodeCommands(window);
        if (status != LhStatus::Complete) return window.handOverAll(take) ? status : LhStatus::OutputRefused;
        if (!window.handOver(take)) return LhStatus::OutputRefused;
    }
    return LhStatus::Complete;
}

}  // namespace

std::optional<LhMethod> lhMethodNamed(const char* method) {
    for (const NamedMethod& named : kMethods)
        if (std::strcmp(named.name, method) == 0) return named.method;
    return std::nullopt;
}

LhStatus lhDecode(const LhMethod& method, const PackedRead& read, uint64_t originalSize, const LhOutput& take) {
    Window window(method.windowBits, originalSize);
    if (method.coding == LhCoding::AdaptiveLh2) {
        AdaptiveDecoder decoder(method, read);
        return decoder.run(window, take);
    }
    Decoder decoder(method, read);
    return decoder.run(window, take);
}
