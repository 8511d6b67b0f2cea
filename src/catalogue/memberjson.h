#pragma once
// Members as JSON, one object a line, for programs that read a listing:
// lzhbrowse --list --json and LHA l --json write the same lines.
//
// A member's line: path (decoded, '\' between components), path_hex (the
// stored bytes, where one is not ASCII), directory, link (a symbolic link's
// target, for a link), size, packed, method, crc (four hex digits), time
// (ISO 8601 with seconds and the zone's offset; null for a DOS stamp that
// is no date), unix_time (where the header holds one), level, os (the
// system byte), comment, offset (of the header), and encoding where the
// path, comment or link holds a byte that is not ASCII (ASCII reads alike
// in every encoding). The last line has members, size, packed, whole (the
// archive was read to its end without damage), damage (what was said of
// it) and encoding.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/lzhheader.h"
#include "platform/textcodec.h"

// `text` as a JSON string, quotes included, appended to `out`. Controls
// (C0, DEL and C1) become \u escapes, so that no byte of a name can move a
// terminal's cursor; every other character is kept as it is, invisible ones
// too: a JSON reader takes them as the characters they are. A byte that is
// no UTF-8 becomes U+FFFD.
void appendJsonString(std::string& out, std::string_view utf8);

// The stored bytes read in `encoding`; none: the bytes themselves, as
// LHA's --names=raw keeps them ("encoding":"raw").
using JsonNames = std::optional<TextEncoding>;

// "2024-05-01T12:30:45+02:00": the header's Unix time in the local zone
// where it has one, else its DOS stamp taken as local time; empty for a DOS
// stamp that is no date (month 0, minute 63, ...).
std::string isoTimeOf(const MemberHeader& member);

// One member's line, its newline included. `size` is the size the lister
// counts (LHA counts a MacBinary member as the fork it extracts).
std::string memberJsonLine(const MemberHeader& member, JsonNames names, uint64_t size);
inline std::string memberJsonLine(const MemberHeader& member, JsonNames names) {
    return memberJsonLine(member, names, member.originalSize);
}
// The member needs the encoding to be read: its path, comment or link
// target holds a byte above 0x7F.
bool jsonNeedsEncoding(const MemberHeader& member);

// Sizes that headers claim may sum past 2^64: a total stops at the most
// there is instead of coming round to a small number.
constexpr uint64_t clampedSum(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

struct JsonTotals {
    uint64_t members = 0, size = 0, packed = 0;
    bool whole = true;
    std::vector<std::string> damage;
    JsonNames names;
    void add(uint64_t memberSize, uint64_t memberPacked) {
        ++members;
        size = clampedSum(size, memberSize);
        packed = clampedSum(packed, memberPacked);
    }
};
// The last line, its newline included.
std::string totalsJsonLine(const JsonTotals& totals);
