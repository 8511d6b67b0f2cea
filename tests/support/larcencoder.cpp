#include "larcencoder.h"

#include <stdexcept>

namespace {

struct Ring {
    unsigned size, first, shortest, longest;
};
constexpr Ring kLz5Ring = {4096, 4096 - 18, 3, 18};
constexpr Ring kLzsRing = {2048, 2048 - 17, 2, 17};

// The ring position a match copies from, `written` bytes into the member.
unsigned ringPosition(const Ring& ring, const LhCommand& c, size_t written) {
    if (c.length < ring.shortest || c.length > ring.longest || c.distance < 1 || c.distance > ring.size ||
        c.distance > written)
        throw std::invalid_argument("no LArc match of that length or distance");
    return unsigned((ring.first + written - c.distance) % ring.size);
}

}  // namespace

std::string lz5Pack(const std::vector<LhCommand>& commands) {
    std::string out;
    size_t written = 0, flagAt = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (i % 8 == 0) {
            flagAt = out.size();
            out.push_back('\0');
        }
        const LhCommand& c = commands[i];
        if (c.length == 0) {
            out[flagAt] = char(uint8_t(out[flagAt]) | 1u << (i % 8));
            out.push_back(char(c.literal));
            ++written;
            continue;
        }
        const unsigned position = ringPosition(kLz5Ring, c, written);
        out.push_back(char(position & 0xFF));
        out.push_back(char(((position >> 4) & 0xF0) | (c.length - 3)));
        written += c.length;
    }
    return out;
}

std::string lzsPack(const std::vector<LhCommand>& commands) {
    std::string out;
    unsigned bit = 0;
    auto put = [&](unsigned value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            if (bit == 0) out.push_back('\0');
            if (value >> i & 1) out.back() = char(uint8_t(out.back()) | (0x80 >> bit));
            bit = (bit + 1) % 8;
        }
    };
    size_t written = 0;
    for (const LhCommand& c : commands) {
        if (c.length == 0) {
            put(1, 1);
            put(c.literal, 8);
            ++written;
            continue;
        }
        put(0, 1);
        put(ringPosition(kLzsRing, c, written), 11);
        put(c.length - 2, 4);
        written += c.length;
    }
    return out;
}
