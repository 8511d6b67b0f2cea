#pragma once
// A member's packed data decoded, as found by our header walk, and checked
// for its length and CRC: extract writes what comes out, test only checks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "macbinary.h"
#include "memberwalk.h"

enum class Decoded { Good, UnknownMethod, Unreadable, NoMemory, OutputFailed, Damaged, CrcError };

// What decoding needs of a header, copied out of it: the walk reuses its
// header for the next member while a worker thread is still decoding.
struct PackedMember {
    char method[6];  // NUL-terminated
    uint64_t dataPosition;
    uint64_t packedSize;
    uint64_t originalSize;
    uint16_t crc;
    // MacLHA's member, which may be MacBinary (macbinary.h): its name and
    // time, to tell.
    std::optional<MacBinaryMember> macLha;
};
PackedMember packedMemberOf(const MemberHeader& member);

// Takes each decoded chunk; false (errno set) when it could not be kept.
using DecodedChunk = std::function<bool(const uint8_t* bytes, size_t count)>;

// Best: our decoder for -lh2- to -lh7- and -lk7-, our copy of the
// stored methods (-lh0-, -lz4-, -pm0-), liblhasa's decoder for the rest;
// Lhasa: liblhasa's for every method, to compare the two.
enum class PackedDecoder { Best, Lhasa };

// Reads the archive's descriptor with pread, at the member's own position,
// so that any number of threads can decode members of one archive at once;
// both decoders keep all their state in the decoding call. A MacLHA member
// that is MacBinary hands over its kept fork alone; the length and CRC
// checked are the whole stream's, which the header's are.
Decoded decodePacked(int archiveFd, const PackedMember& member, const DecodedChunk& take,
                     PackedDecoder choice = PackedDecoder::Best);

// The fork a MacLHA member that is MacBinary lands as, from the start of
// its decoded stream; none for any other member.
std::optional<MacBinaryFork> macBinaryForkOf(int archiveFd, const PackedMember& member);

// Why a member did not come out, as the per-member lines say it; errno
// still that of the failure for Unreadable and OutputFailed.
std::string decodedWhy(Decoded outcome, const PackedMember& member);
std::string decodedWhy(Decoded outcome, const MemberHeader& member);
