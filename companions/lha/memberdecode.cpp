#include "memberdecode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include <unistd.h>

#include <lha_decoder.h>

#include "crc16.h"
#include "lhdecoder.h"
#include "safepath.h"

namespace {

constexpr size_t kChunk = 64 * 1024;
// Stored data goes from the archive to the output in blocks this large:
// one pread, one pass of the CRC and one hand-over each.
constexpr size_t kStoredBlock = 256 * 1024;

// The methods whose data is the file as it was: liblhasa's null decoder
// takes these three and no others.
constexpr const char* kStoredMethods[] = {"-lh0-", "-lz4-", "-pm0-"};

bool isStored(const char* method) {
    return std::any_of(std::begin(kStoredMethods), std::end(kStoredMethods),
                       [method](const char* stored) { return std::strcmp(stored, method) == 0; });
}

// The packed data, read at its position with pread: straight into the
// caller's buffer, or for liblhasa through a buffer of its own, as its
// decoders ask for one to four bytes at a time.
struct PackedData {
    int fd;
    uint64_t position;
    uint64_t left;
    std::vector<uint8_t> buffer;
    size_t start = 0, end = 0;
    int error = 0;  // of a read that failed

    // Up to `room` bytes into `into`, from where the data read so far
    // ends; 0 at its end or after a failed read.
    size_t readInto(uint8_t* into, size_t room) {
        size_t want = size_t(std::min<uint64_t>(room, left));
        ssize_t n;
        do n = want ? pread(fd, into, want, off_t(position)) : 0;
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            if (n < 0) error = errno;
            return 0;
        }
        position += uint64_t(n);
        left -= uint64_t(n);
        return size_t(n);
    }
    bool refill() {
        size_t n = readInto(buffer.data(), buffer.size());
        start = 0;
        end = n;
        return n > 0;
    }
};

// liblhasa's decoders take a read shorter than asked for the end of the
// data, so each request is filled whole while the data lasts, across the
// buffer's refills.
size_t readPacked(void* buf, size_t length, void* user) {
    auto* packed = static_cast<PackedData*>(user);
    auto* into = static_cast<uint8_t*>(buf);
    size_t done = 0;
    while (done < length) {
        if (packed->start == packed->end && !packed->refill()) break;
        size_t n = std::min(length - done, packed->end - packed->start);
        std::memcpy(into + done, packed->buffer.data() + packed->start, n);
        packed->start += n;
        done += n;
    }
    return done;
}

struct DecoderFree {
    void operator()(LHADecoder* decoder) const { lha_decoder_free(decoder); }
};


}  // namespace

PackedMember packedMemberOf(const MemberHeader& member) {
    PackedMember packed{};
    std::memcpy(packed.method, member.method, 5);
    packed.method[5] = '\0';
    packed.dataPosition = member.dataPosition;
    packed.packedSize = member.packedSize;
    packed.originalSize = member.originalSize;
    packed.crc = member.crc;
    return packed;
}

namespace {

// Our decoder for the methods it knows; the CRC is ours too.
Decoded decodeOurs(int archiveFd, const LhMethod& method, const PackedMember& member, const DecodedChunk& take) {
    PackedData packed{archiveFd, member.dataPosition, member.packedSize, {}};
    uint16_t crc = 0;
    uint64_t length = 0;
    LhStatus status = lhDecode(
        method, [&packed](uint8_t* into, size_t room) { return packed.readInto(into, room); },
        member.originalSize, [&](const uint8_t* bytes, size_t count) {
            crc = crc16Update(crc, bytes, count);
            length += count;
            return take(bytes, count);
        });
    if (status == LhStatus::OutputRefused) return Decoded::OutputFailed;
    if (packed.error) {
        errno = packed.error;
        return Decoded::Unreadable;
    }
    if (status != LhStatus::Complete || length != member.originalSize) return Decoded::Damaged;
    return crc == member.crc ? Decoded::Good : Decoded::CrcError;
}

// Stored data copied as it lies, with our CRC; like liblhasa's null
// decoder it takes at most the original size and calls a shorter run
// damaged.
Decoded copyStored(int archiveFd, const PackedMember& member, const DecodedChunk& take) {
    const uint64_t wanted = std::min(member.packedSize, member.originalSize);
    PackedData packed{archiveFd, member.dataPosition, wanted, {}};
    const size_t room = size_t(std::clamp<uint64_t>(wanted, 1, kStoredBlock));
    std::unique_ptr<uint8_t[]> block(new uint8_t[room]);
    uint16_t crc = 0;
    uint64_t length = 0;
    while (size_t n = packed.readInto(block.get(), room)) {
        crc = crc16Update(crc, block.get(), n);
        length += n;
        if (!take(block.get(), n)) return Decoded::OutputFailed;
    }
    if (packed.error) {
        errno = packed.error;
        return Decoded::Unreadable;
    }
    if (length != member.originalSize) return Decoded::Damaged;
    return crc == member.crc ? Decoded::Good : Decoded::CrcError;
}

// liblhasa's decoder keeps the CRC as it goes.
Decoded decodeWithLhasa(int archiveFd, const PackedMember& member, const DecodedChunk& take) {
    LHADecoderType* type = lha_decoder_for_name(const_cast<char*>(member.method));
    if (!type) return Decoded::UnknownMethod;
    PackedData packed{archiveFd, member.dataPosition, member.packedSize,
                      std::vector<uint8_t>(size_t(std::min<uint64_t>(kChunk, member.packedSize)))};
    std::unique_ptr<LHADecoder, DecoderFree> decoder(
        lha_decoder_new(type, readPacked, &packed, size_t(member.originalSize)));
    if (!decoder) return Decoded::NoMemory;
    std::vector<uint8_t> buffer(size_t(std::min<uint64_t>(kChunk, member.originalSize)) + 1);
    for (;;) {
        size_t n = lha_decoder_read(decoder.get(), buffer.data(), buffer.size());
        if (n == 0) break;
        if (!take(buffer.data(), n)) return Decoded::OutputFailed;
    }
    if (packed.error) {
        errno = packed.error;
        return Decoded::Unreadable;
    }
    if (uint64_t{lha_decoder_get_length(decoder.get())} != member.originalSize) return Decoded::Damaged;
    if (lha_decoder_get_crc(decoder.get()) != member.crc) return Decoded::CrcError;
    return Decoded::Good;
}

}  // namespace

Decoded decodePacked(int archiveFd, const PackedMember& member, const DecodedChunk& take, PackedDecoder choice) {
    if (choice == PackedDecoder::Best) {
        if (std::optional<LhMethod> method = lhMethodNamed(member.method))
            return decodeOurs(archiveFd, *method, member, take);
        if (isStored(member.method)) return copyStored(archiveFd, member, take);
    }
    return decodeWithLhasa(archiveFd, member, take);
}

std::string decodedWhy(Decoded outcome, const PackedMember& member) {
    switch (outcome) {
        case Decoded::Good: return {};
        case Decoded::UnknownMethod: return "Unknown method " + shownName(std::string_view(member.method, 5));
        case Decoded::Unreadable: return std::string("cannot read the archive: ") + std::strerror(errno);
        case Decoded::NoMemory: return "out of memory";
        case Decoded::OutputFailed: return std::string("write failed: ") + std::strerror(errno);
        case Decoded::Damaged: return "data damaged or cut off";
        case Decoded::CrcError: return "CRC error";
    }
    return {};
}

std::string decodedWhy(Decoded outcome, const MemberHeader& member) {
    return decodedWhy(outcome, packedMemberOf(member));
}
