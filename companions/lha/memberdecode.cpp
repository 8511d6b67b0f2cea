#include "memberdecode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <lha_decoder.h>

#include "safepath.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

struct PackedData {
    FILE* file;
    uint64_t left;
};

size_t readPacked(void* buf, size_t length, void* user) {
    auto* packed = static_cast<PackedData*>(user);
    size_t want = size_t(std::min<uint64_t>(length, packed->left));
    size_t n = want ? std::fread(buf, 1, want, packed->file) : 0;
    packed->left -= n;
    return n;
}

struct DecoderFree {
    void operator()(LHADecoder* decoder) const { lha_decoder_free(decoder); }
};

std::string methodText(const MemberHeader& member) { return shownName(std::string(member.method, 5)); }

}  // namespace

// liblhasa's decoder keeps the CRC as it goes.
Decoded decodeMember(ArchiveWalk& walk, const MemberHeader& member, const DecodedChunk& take) {
    char method[6];
    std::memcpy(method, member.method, 5);
    method[5] = '\0';
    LHADecoderType* type = lha_decoder_for_name(method);
    if (!type) return Decoded::UnknownMethod;
    PackedData packed{archiveAt(walk, member.dataPosition), member.packedSize};
    if (!packed.file) return Decoded::Unreadable;
    std::unique_ptr<LHADecoder, DecoderFree> decoder(
        lha_decoder_new(type, readPacked, &packed, size_t(member.originalSize)));
    if (!decoder) return Decoded::NoMemory;
    std::vector<uint8_t> buffer(kChunk);
    for (;;) {
        size_t n = lha_decoder_read(decoder.get(), buffer.data(), buffer.size());
        if (n == 0) break;
        if (!take(buffer.data(), n)) return Decoded::OutputFailed;
    }
    if (uint64_t{lha_decoder_get_length(decoder.get())} != member.originalSize) return Decoded::Damaged;
    if (lha_decoder_get_crc(decoder.get()) != member.crc) return Decoded::CrcError;
    return Decoded::Good;
}

std::string decodedWhy(Decoded outcome, const MemberHeader& member) {
    switch (outcome) {
        case Decoded::Good: return {};
        case Decoded::UnknownMethod: return "Unknown method " + methodText(member);
        case Decoded::Unreadable: return std::string("cannot read the archive: ") + std::strerror(errno);
        case Decoded::NoMemory: return "out of memory";
        case Decoded::OutputFailed: return std::string("write failed: ") + std::strerror(errno);
        case Decoded::Damaged: return "data damaged or cut off";
        case Decoded::CrcError: return "CRC error";
    }
    return {};
}
