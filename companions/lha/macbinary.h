#pragma once
// MacLHA (OS type 'm') keeps a Macintosh file as MacBinary: a header of 128
// bytes, then the data fork and the resource fork, each padded to 128
// bytes. What lands on disk is the data fork alone (the resource fork where
// the data fork is empty), as lhasa and unar extract it. MacLHA marks no
// member as MacBinary, and MacBinary has no magic number, so the header is
// taken for one only when every field fits the member: the zero bytes of
// MacBinary I, the name (that of the member), the fork lengths (which add
// up to the member's size), the time (within the 14 hours a time zone may
// put between the two); MacBinary II and III headers by their CRC. A
// MacBinary file archived as such (most often named .bin) stays whole.
#include <cstdint>
#include <optional>
#include <string>

inline constexpr size_t kMacBinaryHeader = 128;

struct MacBinaryMember {
    std::string name;       // the member's name, its bytes as stored
    uint64_t originalSize;  // the whole decoded stream
    int64_t time;           // the member's time, seconds since 1970 (a DOS stamp read as UTC)
};

// Where the fork to keep lies in the decoded stream.
struct MacBinaryFork {
    uint64_t start, length;
};

// The fork to keep when the stream's first 128 bytes are a MacBinary
// header of this member; none when they are not.
std::optional<MacBinaryFork> macBinaryFork(const uint8_t* header, const MacBinaryMember& member);
