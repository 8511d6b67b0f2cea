#include "crc16.h"

#include <array>

namespace {

using Tables = std::array<std::array<uint16_t, 256>, 8>;

// tables[k][b]: the CRC of byte b followed by k zero bytes, so that eight
// bytes fold in with eight independent lookups instead of a chain of eight.
constexpr Tables makeTables() {
    Tables tables{};
    for (unsigned b = 0; b < 256; ++b) {
        uint16_t crc = uint16_t(b);
        for (int bit = 0; bit < 8; ++bit) crc = uint16_t(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
        tables[0][b] = crc;
    }
    for (unsigned b = 0; b < 256; ++b)
        for (size_t k = 1; k < 8; ++k) {
            uint16_t previous = tables[k - 1][b];
            tables[k][b] = uint16_t((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    return tables;
}

constexpr Tables kTables = makeTables();

uint64_t loadLittle64(const uint8_t* bytes) {
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];
    return word;
}

}  // namespace

uint16_t crc16Update(uint16_t crc, const uint8_t* bytes, size_t count) {
    while (count >= 8) {
        uint64_t word = loadLittle64(bytes) ^ crc;
        crc = uint16_t(kTables[7][word & 0xFF] ^ kTables[6][(word >> 8) & 0xFF] ^ kTables[5][(word >> 16) & 0xFF] ^
                       kTables[4][(word >> 24) & 0xFF] ^ kTables[3][(word >> 32) & 0xFF] ^
                       kTables[2][(word >> 40) & 0xFF] ^ kTables[1][(word >> 48) & 0xFF] ^ kTables[0][word >> 56]);
        bytes += 8;
        count -= 8;
    }
    while (count--) crc = uint16_t((crc >> 8) ^ kTables[0][(crc ^ *bytes++) & 0xFF]);
    return crc;
}
