#include "memberdecode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include <unistd.h>

#include <lha_decoder.h>

#include "catalogue/dosdate.h"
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

namespace {

constexpr uint8_t kMacLhaOs = 'm';

// The member's time as the MacBinary check compares it: the Unix time,
// else the DOS stamp read as UTC.
int64_t memberTime(const MemberHeader& member) {
    if (member.hasUnixTime) return member.unixTime;
    std::tm parts = tmOf(unpackDosDateTime(member.dosDate, member.dosTime));
    return int64_t(timegm(&parts));
}

}  // namespace

PackedMember packedMemberOf(const MemberHeader& member) {
    PackedMember packed{};
    std::memcpy(packed.method, member.method, 5);
    packed.method[5] = '\0';
    packed.dataPosition = member.dataPosition;
    packed.packedSize = member.packedSize;
    packed.originalSize = member.originalSize;
    packed.crc = member.crc;
    if (member.osId == kMacLhaOs && !member.isDirectory)
        packed.macLha = MacBinaryMember{member.name, member.originalSize, memberTime(member)};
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

Decoded decodeWith(int archiveFd, const PackedMember& member, const DecodedChunk& take, PackedDecoder choice) {
    if (choice == PackedDecoder::Best) {
        if (std::optional<LhMethod> method = lhMethodNamed(member.method))
            return decodeOurs(archiveFd, *method, member, take);
        if (isStored(member.method)) return copyStored(archiveFd, member, take);
    }
    return decodeWithLhasa(archiveFd, member, take);
}

// Holds the stream's first 128 bytes until they tell whether it is
// MacBinary, then hands over the kept fork, or everything.
class MacBinaryFilter {
public:
    MacBinaryFilter(const MacBinaryMember& member, const DecodedChunk& take) : member_(member), take_(take) {}
    bool operator()(const uint8_t* bytes, size_t count) {
        if (!decided_) {
            const size_t n = std::min(count, kMacBinaryHeader - held_);
            std::memcpy(head_ + held_, bytes, n);
            held_ += n;
            bytes += n;
            count -= n;
            if (held_ < kMacBinaryHeader) return true;
            decided_ = true;
            if (std::optional<MacBinaryFork> fork = macBinaryFork(head_, member_)) {
                skip_ = fork->start - kMacBinaryHeader;
                left_ = fork->length;
            } else if (!take_(head_, held_)) {
                return false;
            }
        }
        const size_t skipped = size_t(std::min<uint64_t>(skip_, count));
        skip_ -= skipped;
        bytes += skipped;
        count -= skipped;
        const size_t kept = size_t(std::min<uint64_t>(left_, count));
        if (left_ != kEverything) left_ -= kept;
        return kept == 0 || take_(bytes, kept);
    }
    // A stream shorter than a header is handed over as it is.
    bool finish() { return decided_ || held_ == 0 || take_(head_, held_); }

private:
    static constexpr uint64_t kEverything = UINT64_MAX;
    const MacBinaryMember& member_;
    const DecodedChunk& take_;
    uint8_t head_[kMacBinaryHeader];
    size_t held_ = 0;
    bool decided_ = false;
    uint64_t skip_ = 0, left_ = kEverything;
};

}  // namespace

Decoded decodePacked(int archiveFd, const PackedMember& member, const DecodedChunk& take, PackedDecoder choice) {
    if (!member.macLha) return decodeWith(archiveFd, member, take, choice);
    MacBinaryFilter filter(*member.macLha, take);
    Decoded outcome = decodeWith(archiveFd, member, std::ref(filter), choice);
    if (outcome == Decoded::Good && !filter.finish()) return Decoded::OutputFailed;
    return outcome;
}

std::optional<MacBinaryFork> macBinaryForkOf(int archiveFd, const PackedMember& member) {
    if (!member.macLha || member.originalSize < kMacBinaryHeader) return std::nullopt;
    uint8_t head[kMacBinaryHeader];
    size_t held = 0;
    decodeWith(archiveFd, member, [&](const uint8_t* bytes, size_t count) {
        const size_t n = std::min(count, kMacBinaryHeader - held);
        std::memcpy(head + held, bytes, n);
        held += n;
        return held < kMacBinaryHeader;
    }, PackedDecoder::Best);
    if (held < kMacBinaryHeader) return std::nullopt;
    return macBinaryFork(head, *member.macLha);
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
