#pragma once
// Bits most significant first, as the LZH decoders take them: the tests'
// hand-made streams and encoders write through it.
#include <cstdint>
#include <string>

class BitWriter {
public:
    BitWriter& put(unsigned value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            if (bit_ == 0) bytes_.push_back('\0');
            if (value >> i & 1) bytes_.back() = char(uint8_t(bytes_.back()) | (0x80 >> bit_));
            bit_ = (bit_ + 1) % 8;
        }
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    unsigned bit_ = 0;
};
