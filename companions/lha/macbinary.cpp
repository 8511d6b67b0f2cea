#include "macbinary.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t kMacEpochOffset = 2082844800;  // 1904-01-01 to 1970-01-01
constexpr int64_t kMostZoneApart = 14 * 3600;
constexpr size_t kNameField = 63;
constexpr uint8_t kMacBinaryTwo = 129;  // the version MacBinary II and III write

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool allZero(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

uint64_t padded(uint64_t length) { return (length + kMacBinaryHeader - 1) / kMacBinaryHeader * kMacBinaryHeader; }

// MacBinary II's CRC: CRC-16/XMODEM of the first 124 bytes, kept at 124.
bool crcFits(const uint8_t* header) {
    uint16_t crc = 0;
    for (size_t i = 0; i < 124; ++i) {
        crc = uint16_t(crc ^ (header[i] << 8));
        for (int bit = 0; bit < 8; ++bit) crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc == (header[124] << 8 | header[125]);
}

// MacLHA leaves the later versions' fields zero (MacBinary I); MacBinary
// II and III say so in their version bytes and vouch for the header by
// its CRC.
bool versionFits(const uint8_t* header) {
    if (header[0] != 0 || header[74] != 0 || header[82] != 0) return false;
    if (allZero(header + 99, kMacBinaryHeader - 99)) return true;
    return header[122] >= kMacBinaryTwo && header[123] >= kMacBinaryTwo && crcFits(header);
}

bool nameFits(const uint8_t* header, const std::string& name) {
    const size_t length = header[1];
    return length >= 1 && length <= kNameField && length == name.size() &&
           std::memcmp(header + 2, name.data(), length) == 0 && allZero(header + 2 + length, kNameField - length);
}

bool timeFits(const uint8_t* header, int64_t memberTime) {
    const int64_t modified = int64_t(be32(header + 95)) - kMacEpochOffset;
    return modified >= 0 && std::max(modified, memberTime) - std::min(modified, memberTime) <= kMostZoneApart;
}

}  // namespace

std::optional<MacBinaryFork> macBinaryFork(const uint8_t* header, const MacBinaryMember& member) {
    if (member.originalSize < kMacBinaryHeader || !versionFits(header) || !nameFits(header, member.name) ||
        !timeFits(header, member.time))
        return std::nullopt;
    const uint64_t dataFork = be32(header + 83), resourceFork = be32(header + 87);
    // Each fork padded, as MacBinary lays them out; lhasa's reading, the
    // forks' sum padded once, is the same for a file of one fork.
    const uint64_t laidOut = kMacBinaryHeader + padded(dataFork) + padded(resourceFork);
    const uint64_t summed = padded(kMacBinaryHeader + dataFork + resourceFork);
    if (member.originalSize != laidOut && member.originalSize != summed) return std::nullopt;
    if (dataFork > 0) return MacBinaryFork{kMacBinaryHeader, dataFork};
    return MacBinaryFork{kMacBinaryHeader, resourceFork};
}
