#pragma once
// Packed bytes in memory as a stream, for our decoder's read callback and
// liblhasa's (`readForLhasa`, its LHADecoderCallback).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct Memory {
    const uint8_t* data;
    size_t size, at;
    size_t read(uint8_t* into, size_t room) {
        size_t n = std::min(room, size - at);
        std::memcpy(into, data + at, n);
        at += n;
        return n;
    }
};

inline size_t readForLhasa(void* into, size_t room, void* user) {
    return static_cast<Memory*>(user)->read(static_cast<uint8_t*>(into), room);
}
