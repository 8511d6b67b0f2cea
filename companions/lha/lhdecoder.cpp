#include "lhdecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "huffmantable.h"

namespace {

constexpr unsigned kLiteralsAndLengths = 510;  // 256 literals, lengths 3 to 256
constexpr unsigned kLengthSymbolBits = 9;
constexpr unsigned kCodeLengthCodes = 19;  // the code that codes the lengths of the others
constexpr unsigned kCodeLengthCountBits = 5;
constexpr unsigned kMinMatch = 3;
constexpr size_t kOutputChunk = 256 * 1024;
// A match writes at most 256 bytes, copied 8 at a time.
constexpr size_t kSlack = 512;

struct NamedMethod {
    const char* name;
    LhMethod method;
};
constexpr NamedMethod kMethods[] = {
    {"-lh5-", {13, 14, 4}},
    {"-lh6-", {15, 16, 5}},
    {"-lh7-", {16, 17, 5}},
};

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
        : method_(method), bits_(read), literals_(12, kLiteralsAndLengths), small_(8, kCodeLengthCodes) {}
    LhStatus run(Window& window, const LhOutput& take);

private:
    LhStatus readBlockHeader();
    LhStatus readLengthCodes();
    LhStatus readLiteralCodes();
    LhStatus readDistanceCodes();
    LhStatus readLengths(unsigned countBits, unsigned limit, int zeroRunAfter, uint8_t* lengths);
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
    uint8_t lengths[kCodeLengthCodes];
    return readLengths(method_.distanceCountBits, method_.distanceCodes, -1, lengths);
}

// The literals' and lengths' code lengths, coded with the code just read:
// 0 to 2 are runs of unused symbols (1, 3 to 18, 20 to 531), above that a
// length plus 2.
LhStatus Decoder::readLiteralCodes() {
    unsigned count = bits_.take(kLengthSymbolBits);
    if (count == 0) {
        unsigned symbol = bits_.take(kLengthSymbolBits);
        if (bits_.overrun()) return LhStatus::Cut;
        if (symbol >= kLiteralsAndLengths) return LhStatus::BadTable;
        literals_.single(symbol);
        return LhStatus::Complete;
    }
    if (count > kLiteralsAndLengths) return LhStatus::BadTable;
    uint8_t lengths[kLiteralsAndLengths] = {};
    for (unsigned i = 0; i < count;) {
        bits_.refill();
        int code = small_.decode(bits_);
        if (code < 0) return LhStatus::BadCode;
        unsigned run = code == 0 ? 1 : code == 1 ? bits_.take(4) + 3 : code == 2 ? bits_.take(9) + 20 : 0;
        if (bits_.overrun()) return LhStatus::Cut;
        if (run == 0) lengths[i++] = uint8_t(code - 2);
        for (; run > 0 && i < count; --run) lengths[i++] = 0;
    }
    return literals_.build(lengths, kLiteralsAndLengths) ? LhStatus::Complete : LhStatus::BadTable;
}

// A block: its count of commands, then its three codes. A count of 0 is
// followed by another block.
LhStatus Decoder::readBlockHeader() {
    commandsLeft_ = bits_.take(16);
    if (bits_.overrun()) return LhStatus::Cut;
    LhStatus status = readLengthCodes();
    if (status == LhStatus::Complete) status = readLiteralCodes();
    if (status == LhStatus::Complete) status = readDistanceCodes();
    return status;
}

// The hot loop: one refill a command covers its longest form, a 16-bit
// code, a 16-bit distance code and 15 more bits.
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
        const size_t length = size_t(symbol) - 256 + kMinMatch;
        const int code = small_.decode(bits_);
        if (code < 0) {
            status = LhStatus::BadCode;
            break;
        }
        // Codes stop below distanceCodes, so a distance is at most
        // 2^windowBits: inside the window before `at`.
        size_t distance = code <= 1 ? size_t(code) : (size_t{1} << (code - 1)) | bits_.take(unsigned(code - 1));
        ++distance;
        if (bits_.overrun()) {
            status = LhStatus::Cut;
            break;
        }
        const uint8_t* from = at - distance;
        if (distance >= 8) {
            for (size_t i = 0; i < length; i += 8) std::memcpy(at + i, from + i, 8);
        } else {
            for (size_t i = 0; i < length; ++i) at[i] = from[i];
        }
        at += length;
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

}  // namespace

std::optional<LhMethod> lhMethodNamed(const char* method) {
    for (const NamedMethod& named : kMethods)
        if (std::strcmp(named.name, method) == 0) return named.method;
    return std::nullopt;
}

LhStatus lhDecode(const LhMethod& method, const PackedRead& read, uint64_t originalSize, const LhOutput& take) {
    Window window(method.windowBits, originalSize);
    Decoder decoder(method, read);
    return decoder.run(window, take);
}
