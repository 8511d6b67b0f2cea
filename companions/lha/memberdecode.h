#pragma once
// A member's packed data decoded, as found by our header walk, and checked
// for its length and CRC: extract writes what comes out, test only checks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "memberwalk.h"

enum class Decoded { Good, UnknownMethod, Unreadable, NoMemory, OutputFailed, Damaged, CrcError };

// Takes each decoded chunk; false (errno set) when it could not be kept.
using DecodedChunk = std::function<bool(const uint8_t* bytes, size_t count)>;

Decoded decodeMember(ArchiveWalk& walk, const MemberHeader& member, const DecodedChunk& take);

// Why a member did not come out, as the per-member lines say it; errno
// still that of the failure for Unreadable and OutputFailed.
std::string decodedWhy(Decoded outcome, const MemberHeader& member);
