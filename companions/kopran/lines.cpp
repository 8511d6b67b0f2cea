#include "kopran/lines.h"

#include <cstring>

void lineIndexReset(LineIndex& index, const uint8_t* data, uint64_t size) {
    index.data = data;
    index.size = size;
    index.newlinesBefore.assign(1, 0);
}

// Sixteen bytes a step with byte counters that are folded into the total
// before they can overflow; the compiler turns this into vector compares.
uint64_t countNewlines(const uint8_t* bytes, uint64_t length) {
    typedef uint8_t Lanes __attribute__((vector_size(16)));
    constexpr uint64_t kStep = sizeof(Lanes);
    const Lanes newline = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    uint64_t total = 0;
    while (length >= kStep) {
        Lanes counts = {};
        uint64_t steps = length / kStep;
        if (steps > 255) steps = 255;
        for (uint64_t i = 0; i < steps; ++i) {
            Lanes chunk;
            std::memcpy(&chunk, bytes, kStep);
            counts -= reinterpret_cast<Lanes>(chunk == newline);
            bytes += kStep;
        }
        for (uint64_t lane = 0; lane < kStep; ++lane) total += counts[lane];
        length -= steps * kStep;
    }
    for (uint64_t i = 0; i < length; ++i) total += bytes[i] == '\n';
    return total;
}

uint64_t lineNumberAt(LineIndex& index, uint64_t offset) {
    if (offset > index.size) offset = index.size;
    const uint64_t block = offset / kLineBlock;
    while (index.newlinesBefore.size() <= block) {
        const uint64_t b = index.newlinesBefore.size() - 1;
        index.newlinesBefore.push_back(index.newlinesBefore[b] +
                                       countNewlines(index.data + b * kLineBlock, kLineBlock));
    }
    const uint64_t from = block * kLineBlock;
    return index.newlinesBefore[block] + countNewlines(index.data + from, offset - from);
}

uint64_t lineCount(LineIndex& index) {
    if (index.size == 0) return 0;
    return lineNumberAt(index, index.size) + (index.data[index.size - 1] != '\n');
}

uint64_t lineEnd(const uint8_t* data, uint64_t size, uint64_t offset) {
    if (offset >= size) return size;
    const void* lf = std::memchr(data + offset, '\n', size - offset);
    return lf ? static_cast<uint64_t>(static_cast<const uint8_t*>(lf) - data) : size;
}

uint64_t nextLineStart(const uint8_t* data, uint64_t size, uint64_t offset) {
    const uint64_t end = lineEnd(data, size, offset);
    return end < size ? end + 1 : size;
}

uint64_t prevLineStart(const uint8_t* data, uint64_t size, uint64_t offset) {
    if (offset > size) offset = size;
    uint64_t end = offset;
    // The LF just before a line start ends the previous line; it is not the
    // start we look for.
    if (end > 0 && data[end - 1] == '\n') --end;
#if defined(__GLIBC__)
    const void* lf = memrchr(data, '\n', end);
    return lf ? static_cast<uint64_t>(static_cast<const uint8_t*>(lf) - data) + 1 : 0;
#else
    while (end > 0 && data[end - 1] != '\n') --end;
    return end;
#endif
}
