#include "bitreader.h"

#include <cstring>

BitReader::BitReader(PackedRead read, size_t bufferSize)
    : read_(std::move(read)), buffer_(bufferSize + 8), pos_(buffer_.data()), end_(buffer_.data()) {}

// Keeps the unread bytes, reads more behind them, and loads what there is
// byte by byte once the stream has ended.
void BitReader::refillNearEnd() {
    if (count_ < 0) return;
    if (!ended_) {
        uint8_t* base = buffer_.data();
        size_t kept = size_t(end_ - pos_);
        std::memmove(base, pos_, kept);
        size_t filled = kept, room = buffer_.size() - 8;
        while (filled < 8 && !ended_) {
            size_t n = read_(base + filled, room - filled);
            if (n == 0) ended_ = true;
            filled += n;
        }
        pos_ = base;
        end_ = base + filled;
        if (end_ - pos_ >= 8) {
            refill();
            return;
        }
    }
    while (count_ <= 56 && pos_ < end_) {
        bits_ |= uint64_t(*pos_++) << (56 - count_);
        count_ += 8;
    }
}
