#pragma once
// Bits of a packed stream, most significant first, through a 64-bit buffer
// refilled a whole word at a time. Past the end of the stream the buffer
// reads as zeros and the count of bits goes below zero: a decoder asks
// overrun() before it uses what it decoded, so that a cut stream ends where
// its last whole code ended.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Fills up to `room` bytes of `into`; 0 at the end of the stream (or after
// an error, which the reader's owner keeps).
using PackedRead = std::function<size_t(uint8_t* into, size_t room)>;

class BitReader {
public:
    explicit BitReader(PackedRead read, size_t bufferSize = 64 * 1024);

    // At least 56 bits in the buffer while the stream lasts.
    void refill() {
        if (end_ - pos_ >= 8) {
            bits_ |= loadBigEndian(pos_) >> count_;
            pos_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            refillNearEnd();
        }
    }
    // The next 64 bits, the first in the top bit.
    uint64_t peek() const { return bits_; }
    void consume(unsigned n) {
        bits_ <<= n;
        count_ -= int(n);
    }
    // n (at most 16) bits as a number; refills as needed.
    unsigned take(unsigned n) {
        if (count_ < 16) refill();
        unsigned value = n ? unsigned(bits_ >> (64 - n)) : 0;
        consume(n);
        return value;
    }
    // More bits were taken than the stream holds.
    bool overrun() const { return count_ < 0; }

private:
    static uint64_t loadBigEndian(const uint8_t* p) {
        uint64_t word = 0;
        for (int i = 0; i < 8; ++i) word = (word << 8) | p[i];
        return word;
    }
    void refillNearEnd();

    PackedRead read_;
    std::vector<uint8_t> buffer_;
    const uint8_t* pos_;
    const uint8_t* end_;
    uint64_t bits_ = 0;
    int count_ = 0;  // bits of the stream in bits_, from the top
    bool ended_ = false;
};
