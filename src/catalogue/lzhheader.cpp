#include "catalogue/lzhheader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ctime>
#include <string_view>

#include "catalogue/littleendian.h"
#include "platform/localclock.h"
#include "platform/textcodec.h"

namespace {

// A table, as both path loops ask it of every byte: one load, no chain of
// compares to mispredict.
constexpr auto kSeparators = [] {
    std::array<bool, 256> table{};
    table[0xFF] = table['/'] = table['\\'] = true;
    return table;
}();

constexpr bool isSeparator(uint8_t c) { return kSeparators[c]; }

size_t lastSeparator(std::string_view text) {
    for (size_t i = text.size(); i-- > 0;)
        if (isSeparator(static_cast<uint8_t>(text[i]))) return i;
    return std::string::npos;
}

// Appends path bytes to `dir` with every separator run made one '\'. A
// leading separator is kept: an absolute path is shown as what it is.
// Written through a pointer, a byte a step: a walk of a million headers
// splits two paths a member.
void appendPath(std::string& dir, const uint8_t* bytes, size_t length) {
    if (length == 0) return;
    size_t at = dir.size();
    dir.resize(at + 1 + length);  // the most it can take: one '\\' before, a byte for each
    char* out = dir.data();
    if (at > 0 && out[at - 1] != '\\') out[at++] = '\\';
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = bytes[i];
        if (!isSeparator(c)) out[at++] = static_cast<char>(c);
        else if (at == 0 || out[at - 1] != '\\') out[at++] = '\\';
    }
    dir.resize(at);
}

void appendPath(std::string& dir, std::string_view text, size_t length) {
    appendPath(dir, reinterpret_cast<const uint8_t*>(text.data()), length);
}

// The bytes of a field before its first NUL, all of them when it has none.
size_t lengthBeforeNul(const uint8_t* bytes, size_t length) {
    const auto* nul = static_cast<const uint8_t*>(std::memchr(bytes, 0, length));
    return nul ? size_t(nul - bytes) : length;
}

size_t lengthBeforeNul(std::string_view field) {
    return lengthBeforeNul(reinterpret_cast<const uint8_t*>(field.data()), field.size());
}

// Amiga archivers store "name NUL comment" in the name field, and no file
// system name can hold a NUL: the name ends at the first one. The browser's
// catalogue keeps names as C strings, so it sees the same name LHA acts on.
// The NUL is looked for once the paths are read as more than printable
// bytes (which hold none): till then the name is the whole field. The
// comment after it stands, as it always did, unless a comment header came
// after the name.
void seekNameNul(MemberHeader& out) {
    if (!out.nameNulUnsought) return;
    out.nameNulUnsought = false;
    const std::string_view field = out.storedNameBytes;
    const size_t nameLength = lengthBeforeNul(field);
    if (nameLength == field.size()) return;
    if (!out.commentAfterName) out.comment.assign(field.substr(nameLength + 1));
    out.storedNameBytes = field.substr(0, nameLength);
}

void setName(MemberHeader& out, const uint8_t* bytes, size_t length) {
    seekNameNul(out);  // an earlier name field's comment
    out.storedNameBytes = std::string_view(reinterpret_cast<const char*>(bytes), length);
    out.nameNulUnsought = true;
    out.commentAfterName = false;
}

// The comment extended header (Amiga archivers), before or after the
// name's; a NUL ends it, as it ends a name.
void setComment(MemberHeader& out, const uint8_t* bytes, size_t length) {
    out.comment.assign(reinterpret_cast<const char*>(bytes), lengthBeforeNul(bytes, length));
    out.commentAfterName = true;
}

// The paths' fields up to their first NUL.
void seekPathNuls(MemberHeader& out) {
    seekNameNul(out);
    if (!out.dirNulUnsought) return;
    out.dirNulUnsought = false;
    out.storedDirBytes = out.storedDirBytes.substr(0, lengthBeforeNul(out.storedDirBytes));
}

void dropTrailingSeparators(std::string& dir) {
    while (!dir.empty() && dir.back() == '\\') dir.pop_back();
}

uint16_t dosDateOf(const std::tm& t) {
    return static_cast<uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}
uint16_t dosTimeOf(const std::tm& t) {
    return static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

void setDosTimeFromUnix(MemberHeader& out) { dosDateTimeOfUnix(out.unixTime, out.dosDate, out.dosTime); }

}  // namespace

// The clock is per thread, as LHA's workers may read headers too; it keeps
// the stretches of one UTC offset met, which members of one archive share.
// Members come in runs of near times: within the local day of the last one
// (and its offset) the stamp is the day's date and a subtraction.
void dosDateTimeOfUnix(int64_t unixTime, uint16_t& date, uint16_t& time) {
    struct Day {
        int64_t from = 1, to = 0;  // the Unix times of one local date and offset
        int64_t midnight = 0;      // the Unix time of that date's 00:00:00
        uint16_t date = 0;
    };
    thread_local LocalClock clock;
    thread_local Day day;
    if (unixTime >= day.from && unixTime < day.to && clock.zoneIsCurrent()) {
        const auto second = static_cast<uint32_t>(unixTime - day.midnight);
        date = day.date;
        time = static_cast<uint16_t>((second / 3600) << 11 | (second / 60 % 60) << 5 | (second % 60) / 2);
        return;
    }
    std::tm local{};
    int64_t from = 1, to = 0;
    day = Day{};
    if (!clock.localTime(unixTime, local, from, to) || local.tm_year < 80) {
        date = (1 << 5) | 1;
        time = 0;
    } else if (local.tm_year > 207) {
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    } else {
        date = dosDateOf(local);
        time = dosTimeOf(local);
        day = Day{from, to, unixTime - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec), date};
    }
}

namespace {

void applyExtHeader(uint8_t type, const uint8_t* data, size_t length, MemberHeader& out) {
    switch (type) {
        case 0x01:
            setName(out, data, length);
            break;
        case 0x3F:
            setComment(out, data, length);
            break;
        case 0x02:
            // No archiver writes a comment into a directory header; a NUL
            // there is hostile or damage. The directory ends at it, as it
            // would in the catalogue's C string, so that both name the
            // member alike. The NUL is looked for as the name's is.
            out.storedDirBytes = std::string_view(reinterpret_cast<const char*>(data), length);
            out.dirNulUnsought = true;
            break;
        case 0x50:
            // OS-9/68k archivers store their own permission bits here.
            if (length >= 2 && out.osId != 'K') {
                out.unixMode = le16(data);
                out.hasUnixMode = true;
            }
            break;
        case 0x42:
            // Sizes past 4 GiB: packed, then original, 64 bits each.
            if (length >= 16) {
                out.packedSize = le64(data);
                out.originalSize = le64(data + 8);
                out.hasLongSizes = true;
            }
            break;
        case 0x54:
            if (length >= 4) {
                out.unixTime = le32(data);
                out.hasUnixTime = true;
            }
            break;
        default:
            break;
    }
}

// LHa for Unix follows a level-0 header's CRC with 'U', a version byte 0,
// the Unix time, mode, uid and gid; OS-9/68k ('K') writes a longer one of
// the same start, whose mode is not a Unix mode. PMarc keeps comments there.
void applyLevel0Extension(const uint8_t* data, size_t length, MemberHeader& out) {
    constexpr size_t kUnixExtension = 12;
    if (length < kUnixExtension || (data[0] != 'U' && data[0] != 'K') || data[1] != 0) return;
    if (std::memcmp(out.method, "-pm", 3) == 0) return;
    out.unixTime = le32(data + 2);
    out.hasUnixTime = true;
    if (data[0] != 'U') return;
    out.unixMode = le16(data + length - 6);
    out.hasUnixMode = true;
}

enum class Walk { Done, Cut, Bad };

// Walks a chain of extended headers: each is a type byte, data, and the
// size of the next (`width` bytes); `size` is the first one's size. The
// chain must end within `bound` bytes of the header. On a cut the bytes of a
// directory header that were read still count, so the caller keeps what
// could be read. A walk for each width: its checks and reads are
// constants then.
template <size_t width>
Walk walkExtHeaders(const uint8_t* bytes, size_t available, size_t& offset, uint32_t size, size_t bound,
                    MemberHeader& out) {
    while (size != 0) {
        if (size < 1 + width || size > bound || offset > bound - size) return Walk::Bad;
        if (offset + size > available) {
            if (offset + 1 <= available && bytes[offset] == 0x02) {
                size_t dataEnd = std::min(available, offset + size - width);
                applyExtHeader(0x02, bytes + offset + 1, dataEnd - offset - 1, out);
            }
            offset += size;
            return Walk::Cut;
        }
        applyExtHeader(bytes[offset], bytes + offset + 1, size - 1 - width, out);
        uint32_t next = width == 2 ? le16(bytes + offset + size - 2) : le32(bytes + offset + size - 4);
        static_assert(width == 2 || width == 4);
        offset += size;
        size = next;
    }
    return Walk::Done;
}

// Shown with '/', as the link would be made.
void setLinkTarget(MemberHeader& out, size_t start) {
    out.linkTarget.assign(out.dirPath, start, std::string::npos);
    std::replace(out.linkTarget.begin(), out.linkTarget.end(), '\\', '/');
    while (out.linkTarget.size() > 1 && out.linkTarget.back() == '/') out.linkTarget.pop_back();
}

// Where a link's bar is: in Shift-JIS a 0x7C after a lead byte is part of
// the character.
size_t findBar(std::string_view text, PathBytes pathBytes) {
    if (pathBytes == PathBytes::Single) return text.find('|');
    for (size_t i = 0; i < text.size(); i += shiftJisCharLength(text, i))
        if (text[i] == '|') return i;
    return std::string_view::npos;
}

bool splitsOtherwiseInShiftJis(std::string_view field, bool isDirectory) {
    for (size_t i = 0; i < field.size(); i += shiftJisCharLength(field, i))
        if (shiftJisCharLength(field, i) == 2 && (field[i + 1] == '\\' || (isDirectory && field[i + 1] == '|')))
            return true;
    return false;
}

// Names may carry a path of their own (level 0 always does). Directory
// entries are listed by their directory alone; a link ("path|target",
// split over directory and name as it may be, or a link's mode) is listed
// by its last component before the bar, so its target never becomes part
// of a member path. An entry whose mode says directory has no target: its
// bars are its name's (liblhasa reads it so, and LHA stores such a
// directory so).
void splitPath(MemberHeader& out, std::string_view nameField, std::string_view dirField, PathBytes pathBytes) {
    out.dirPath.clear();
    appendPath(out.dirPath, dirField, dirField.size());
    size_t cut = lastSeparator(nameField);
    if (cut != std::string::npos) {
        appendPath(out.dirPath, nameField, cut);
        nameField.remove_prefix(cut + 1);
    }
    out.name.assign(nameField);
    if (out.isDirectory) {
        appendPath(out.dirPath, out.name, out.name.size());
        out.name.clear();
        const bool modeSaysDirectory = out.hasUnixMode && (out.unixMode & 0170000) == 0040000;
        size_t bar = modeSaysDirectory ? std::string::npos : findBar(out.dirPath, pathBytes);
        if (bar != std::string::npos || out.isSymlink) {
            if (out.isSymlink && bar != std::string::npos) setLinkTarget(out, bar + 1);
            if (bar != std::string::npos) out.dirPath.resize(bar);
            dropTrailingSeparators(out.dirPath);
            size_t last = out.dirPath.find_last_of('\\');
            size_t start = last == std::string::npos ? 0 : last + 1;
            out.name.assign(out.dirPath, start, std::string::npos);
            out.dirPath.resize(last == std::string::npos ? 0 : last);
        }
    }
    dropTrailingSeparators(out.dirPath);
}

// A name or directory cannot hold a NUL (both end at their first): while a
// Shift-JIS path is split, NUL stands in for each 0x5C that ends a
// character, so that the separator rules above never see it.
constexpr char kHeldTrail = '\0';

std::string heldShiftJisTrails(std::string_view field) {
    std::string held(field);
    for (size_t i = 0; i < held.size(); i += shiftJisCharLength(held, i))
        if (shiftJisCharLength(held, i) == 2 && held[i + 1] == '\\') held[i + 1] = kHeldTrail;
    return held;
}

void releaseTrails(std::string& text) { std::replace(text.begin(), text.end(), kHeldTrail, '\\'); }

// The stored paths copied out of the bytes decoded, once.
void ownStoredPaths(MemberHeader& out) {
    if (!out.storedInBytes) return;
    seekPathNuls(out);
    out.storedInBytes = false;
    out.storedName.assign(out.storedNameBytes);
    out.storedDir.assign(out.storedDirBytes);
}

void finishNames(MemberHeader& out, PathBytes pathBytes) {
    ownStoredPaths(out);
    out.isDirectory = std::memcmp(out.method, "-lhd-", 5) == 0;
    out.isSymlink = out.isDirectory && out.hasUnixMode && (out.unixMode & 0170000) == 0120000;
    out.pathBytes = pathBytes;
    splitPath(out, out.storedName, out.storedDir, PathBytes::Single);
    // The split fields: a directory's 0xFF separators are no character.
    out.nonAsciiPath = hasNonAscii(out.name) || hasNonAscii(out.dirPath);
    out.splitsOtherwiseInShiftJis = out.nonAsciiPath && (splitsOtherwiseInShiftJis(out.storedName, out.isDirectory) ||
                                                         splitsOtherwiseInShiftJis(out.storedDir, out.isDirectory));
    if (pathBytes == PathBytes::Single || !out.splitsOtherwiseInShiftJis) return;
    splitPath(out, heldShiftJisTrails(out.storedName), heldShiftJisTrails(out.storedDir), PathBytes::ShiftJis);
    releaseTrails(out.name);
    releaseTrails(out.dirPath);
    releaseTrails(out.linkTarget);
}

// A byte above 0x7F that no path splits at (0xFF is a separator).
bool hasHighCharacterByte(std::string_view field) {
    return hasNonAscii(field) && std::any_of(field.begin(), field.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 && b != 0xFF;
    });
}

// What the header's paths need done, now or when it is made whole: a file's
// split keeps every byte of its stored fields but the separators, so
// nonAsciiPath is known from them before any split.
void finishPaths(MemberHeader& out, PathBytes pathBytes, HeaderDetail detail) {
    const bool directory = std::memcmp(out.method, "-lhd-", 5) == 0;
    if (detail == HeaderDetail::Whole || directory) {
        finishNames(out, pathBytes);
        if (out.hasUnixTime) setDosTimeFromUnix(out);
        return;
    }
    out.pathBytes = pathBytes;
    if (detail == HeaderDetail::StoredPaths) ownStoredPaths(out);
    out.nonAsciiPath = detail == HeaderDetail::StoredPaths &&
                       (hasHighCharacterByte(out.storedName) || hasHighCharacterByte(out.storedDir));
    out.pathsDeferred = true;
}

// A 64-bit packed size can carry the sum past 2^64, back onto an earlier
// header: the next position then stands past any file's end instead, so a
// walk sees the size for what it is, data that runs past the end.
void setPositions(MemberHeader& out, uint32_t headerLength) {
    out.headerLength = headerLength;
    out.dataPosition = out.position + headerLength;
    const uint64_t room = UINT64_MAX - out.dataPosition;
    out.nextPosition = out.packedSize > room ? UINT64_MAX : out.dataPosition + out.packedSize;
}

void resetHeader(MemberHeader& out, uint64_t position) {
    out.position = position;
    out.dataPosition = out.nextPosition = position;
    out.headerLength = out.packedSize = out.originalSize = out.unixTime = 0;
    out.crc = out.dosDate = out.dosTime = 0;
    out.hasUnixTime = out.checksumOk = out.fieldsValid = out.isDirectory = out.hasLongSizes = false;
    out.unixMode = 0;
    out.hasUnixMode = out.isSymlink = false;
    out.attribute = out.level = out.osId = 0;
    std::memset(out.method, 0, sizeof out.method);
    // A walk of printable rows writes none of the strings: looking costs a
    // load each, clearing two stores.
    for (std::string* text : {&out.name, &out.comment, &out.dirPath, &out.storedName, &out.storedDir, &out.linkTarget})
        if (!text->empty()) text->clear();
    // Apart: the one copied from the other is read back wider than its two
    // halves were stored, which stalls the load on every header.
    out.storedNameBytes = {};
    out.storedDirBytes = {};
    out.storedInBytes = true;
    out.nameNulUnsought = out.dirNulUnsought = out.commentAfterName = false;
    out.pathBytes = PathBytes::Single;
    out.splitsOtherwiseInShiftJis = out.nonAsciiPath = out.pathsDeferred = false;
}

struct Window {
    const uint8_t* bytes;
    size_t available;  // bytes that are both read and inside the file
    bool toEnd;        // they reach the end of the file
    HeaderDetail detail;
};

// Ok when the first `length` bytes are there; otherwise what the caller
// reports: more can be read, or the file ends first.
HeaderStatus require(const Window& w, size_t length, MemberHeader& out) {
    if (length <= w.available) return HeaderStatus::Ok;
    out.headerLength = static_cast<uint32_t>(length);
    out.nextPosition = out.position + length;
    return w.toEnd ? HeaderStatus::Truncated : HeaderStatus::NeedMore;
}

HeaderStatus decodeDosLevel(const Window& w, MemberHeader& out, PathBytes pathBytes) {
    const uint8_t* b = w.bytes;
    size_t baseLength = size_t{b[0]} + 2;
    size_t nameLength = b[21];
    if (baseLength < (out.level == 0 ? 24 : 27) + nameLength) return HeaderStatus::Invalid;
    HeaderStatus status = require(w, baseLength, out);
    if (status != HeaderStatus::Ok) return status;

    uint64_t packed = le32(b + 7);
    out.dosTime = le16(b + 15);
    out.dosDate = le16(b + 17);
    out.attribute = b[19];
    setName(out, b + 22, nameLength);
    out.crc = le16(b + 22 + nameLength);
    uint32_t sum = 0;
    for (size_t i = 2; i < baseLength; ++i) sum += b[i];
    out.checksumOk = static_cast<uint8_t>(sum) == b[1];
    out.fieldsValid = true;

    size_t end = baseLength;
    if (out.level == 0) applyLevel0Extension(b + 24 + nameLength, baseLength - 24 - nameLength, out);
    if (out.level == 1) {
        out.osId = b[24 + nameLength];
        Walk walk = walkExtHeaders<2>(b, w.available, end, le16(b + baseLength - 2), kMaxHeaderLength, out);
        // A 0x42 size stands for the base field, extended headers included.
        if (out.hasLongSizes) packed = out.packedSize;
        if (walk == Walk::Bad || end - baseLength > packed) return HeaderStatus::Invalid;
        if (walk == Walk::Cut) {
            finishNames(out, pathBytes);
            return require(w, end, out);
        }
        packed -= end - baseLength;
    }
    // The DOS time is the writer's local time; a Unix time (a level-1 0x54
    // header, a level-0 extension) says exactly when, as it does for levels
    // 2 and 3.
    out.packedSize = packed;
    finishPaths(out, pathBytes, w.detail);
    setPositions(out, static_cast<uint32_t>(end));
    return HeaderStatus::Ok;
}

HeaderStatus decodeUnixLevel(const Window& w, MemberHeader& out, PathBytes pathBytes) {
    const uint8_t* b = w.bytes;
    size_t fixed = out.level == 2 ? 26 : 32;
    HeaderStatus status = require(w, fixed, out);
    if (status != HeaderStatus::Ok) return status;
    if (out.level == 3 && le16(b) != 4) return HeaderStatus::Invalid;
    uint32_t total = out.level == 2 ? le16(b) : le32(b + 24);
    // OS-9/68k archivers count a level-2 header from after its size field.
    if (out.level == 2 && b[23] == 'K') total += 2;
    if (total < fixed || total > kMaxHeaderLength) return HeaderStatus::Invalid;

    out.packedSize = le32(b + 7);  // a 0x42 header may replace it
    out.unixTime = le32(b + 15);
    out.hasUnixTime = true;
    out.attribute = b[19];
    out.crc = le16(b + 21);
    out.osId = b[23];
    out.fieldsValid = true;

    size_t end = fixed;
    uint32_t first = out.level == 2 ? le16(b + 24) : le32(b + 28);
    Walk walk = out.level == 2 ? walkExtHeaders<2>(b, w.available, end, first, total, out)
                               : walkExtHeaders<4>(b, w.available, end, first, total, out);
    if (walk == Walk::Bad) {
        setDosTimeFromUnix(out);
        return HeaderStatus::Invalid;
    }
    if (walk == Walk::Cut || total > w.available) {
        finishPaths(out, pathBytes, HeaderDetail::Whole);
        return require(w, total, out);
    }
    finishPaths(out, pathBytes, w.detail);
    setPositions(out, total);
    return HeaderStatus::Ok;
}

}  // namespace

bool isPmarcStub(std::span<const uint8_t> start) {
    return start.size() >= 7 && std::memcmp(start.data() + 2, "-pms-", 5) == 0;
}

bool startsLikeMember(std::span<const uint8_t> start) {
    return start.size() >= 7 && looksLikeMethod(start.data() + 2) && !isPmarcStub(start);
}

namespace {

// LHark stores a scheme of its own under -lh7-, told apart from the
// standard one only by its level-1 header's OS type, a space; it goes by
// -lk7-, as lhasa names it.
void nameLharkMethod(MemberHeader& out) {
    if (out.level == 1 && out.osId == ' ' && std::memcmp(out.method, "-lh7-", 5) == 0)
        std::memcpy(out.method, "-lk7-", 5);
}

}  // namespace

void completeHeader(MemberHeader& out) {
    if (!out.pathsDeferred) return;
    out.pathsDeferred = false;
    finishPaths(out, out.pathBytes, HeaderDetail::Whole);
}

namespace {

enum class PathByte : uint8_t { Other, Printable, Separator };

constexpr auto kPathBytes = [] {
    std::array<PathByte, 256> table{};
    for (int c = 0x20; c < 0x7F; ++c) table[c] = PathByte::Printable;
    for (int c = 0; c < 256; ++c)
        if (isSeparator(static_cast<uint8_t>(c))) table[c] = PathByte::Separator;
    return table;
}();

// appendPath's rule, `bytes` written at `out` from `at` on. False when a
// byte is neither printable nor a separator. Without a branch on the byte:
// a path's separators fall where no predictor can guess them.
bool putPrintablePath(char* out, size_t& at, std::string_view bytes) {
    size_t to = at;
    bool afterSeparator = to > 0 && out[to - 1] == '\\';
    bool other = false;
    for (const char byte : bytes) {
        const PathByte kind = kPathBytes[static_cast<uint8_t>(byte)];
        const bool separator = kind == PathByte::Separator;
        other |= kind == PathByte::Other;
        out[to] = separator ? '\\' : byte;
        to += !(separator && afterSeparator);
        afterSeparator = separator;
    }
    at = to;
    return !other;
}

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = kEveryByte * 0x80;

// Whether some byte of `word` is zero.
constexpr bool hasZeroByte(uint64_t word) { return ((word - kEveryByte) & ~word & kHighBits) != 0; }

// Whether all eight bytes are printable ASCII and none a separator (0xFF,
// the only separator above 0x7E, is not printable). Each test is exact for
// the word as a whole: a borrow or carry only ever spreads from a byte
// that fails it itself.
constexpr bool isPlainWord(uint64_t word) {
    const uint64_t control = (word - kEveryByte * 0x20) & ~word;  // a byte below 0x20
    const uint64_t high = (word + kEveryByte) | word;                // a byte of 0x7F or more
    return ((control | high) & kHighBits) == 0 && !hasZeroByte(word ^ (kEveryByte * '/')) &&
           !hasZeroByte(word ^ (kEveryByte * '\\'));
}

// 0x80 in each byte of `word` that is `byte`, exactly: no carry leaves a
// byte.
constexpr uint64_t bytesEqual(uint64_t word, uint8_t byte) {
    const uint64_t differ = word ^ (kEveryByte * byte);
    return ~(((differ & ~kHighBits) + ~kHighBits) | differ) & kHighBits;
}

// 0x80 in each byte of `word` that is printable ASCII (0x20 to 0x7E).
constexpr uint64_t printableBytes(uint64_t word) {
    const uint64_t low = word & ~kHighBits;
    return (low + kEveryByte * 0x60) & ~(low + kEveryByte) & ~word & kHighBits;
}

constexpr uint64_t separatorBytes(uint64_t word) {
    return bytesEqual(word, '/') | bytesEqual(word, '\\') | bytesEqual(word, 0xFF);
}

// putPrintablePath at the start of `out` for a field of eight bytes or
// more where no two separators meet, as stored directories are: each byte
// is itself or, a separator, '\\', eight a step (the last eight overlapping
// the ones before). False where a byte is neither printable nor a
// separator or two separators meet, with `out` then unspecified.
bool putSingleSeparatedPath(char* out, std::string_view bytes) {
    const size_t size = bytes.size();
    uint64_t separatorBefore = 0;  // 0x80 in the first byte's place: the byte before the word is one
    for (size_t i = 0;; i += 8) {
        const size_t from = std::min(i, size - 8);
        uint64_t word;
        std::memcpy(&word, bytes.data() + from, 8);
        const uint64_t separators = separatorBytes(word);
        if ((separators | printableBytes(word)) != kHighBits) return false;
        if ((separators & (separators << 8 | separatorBefore)) != 0) return false;
        const uint64_t mask = (separators >> 7) * 0xFF;
        word = (word & ~mask) | (mask & (kEveryByte * '\\'));
        std::memcpy(out + from, &word, 8);
        if (from + 8 >= size) return true;
        // An overlapping last word holds the byte before its first itself.
        // The word's last byte in memory goes to its first byte's place,
        // which is the low byte only on a little-endian machine.
        const uint64_t lastMoved =
            std::endian::native == std::endian::little ? separators >> 56 : separators << 56;
        separatorBefore = i + 16 <= size ? lastMoved : 0;
    }
}

// Whether `text` is printable ASCII without a separator, as most names
// are, eight bytes a step (the last eight overlapping the ones before).
bool isPlainComponent(std::string_view text) {
    const size_t size = text.size();
    if (size < 8)
        return std::all_of(text.begin(), text.end(),
                           [](char byte) { return kPathBytes[static_cast<uint8_t>(byte)] == PathByte::Printable; });
    uint64_t word;
    for (size_t i = 0; i + 8 < size; i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if (!isPlainWord(word)) return false;
    }
    std::memcpy(&word, text.data() + size - 8, 8);
    return isPlainWord(word);
}

// Where the name's last component starts (after its last separator), or
// none when it holds a byte that is neither printable nor a separator.
std::optional<size_t> printableNameStart(std::string_view stored) {
    if (isPlainComponent(stored)) return 0;
    size_t nameStart = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        const PathByte kind = kPathBytes[static_cast<uint8_t>(stored[i])];
        if (kind == PathByte::Other) return std::nullopt;
        if (kind == PathByte::Separator) nameStart = i + 1;
    }
    return nameStart;
}

}  // namespace

// splitPath for a file (its directory, then the name's own components, the
// name after the last separator), on bytes known to be printable.
bool splitPrintablePaths(const MemberHeader& header, std::string_view& name, std::string_view& dir,
                         std::string& room) {
    if (!header.pathsDeferred) return false;
    const std::string_view stored = header.storedInBytes ? header.storedNameBytes : std::string_view(header.storedName);
    const std::string_view storedDir =
        header.storedInBytes ? header.storedDirBytes : std::string_view(header.storedDir);
    const std::optional<size_t> nameStart = printableNameStart(stored);
    if (!nameStart) return false;
    name = stored.substr(*nameStart);
    const size_t inName = *nameStart == 0 ? 0 : *nameStart - 1;  // the name's own directory
    const size_t most = storedDir.size() + 1 + inName;
    if (room.size() < most) room.resize(std::max(most, 2 * room.size()));
    char* const out = room.data();
    size_t at = 0;
    if (storedDir.size() >= 8 && putSingleSeparatedPath(out, storedDir)) at = storedDir.size();
    else if (!putPrintablePath(out, at, storedDir)) return false;
    if (inName > 0 && at > 0 && out[at - 1] != '\\') out[at++] = '\\';
    if (!putPrintablePath(out, at, stored.substr(0, inName))) return false;
    while (at > 0 && out[at - 1] == '\\') --at;
    dir = std::string_view(out, at);
    return true;
}

HeaderStatus decodeHeader(const uint8_t* bytes, size_t available, uint64_t position, uint64_t fileLength,
                          MemberHeader& out, PathBytes pathBytes, HeaderDetail detail) {
    resetHeader(out, position);
    uint64_t left = fileLength > position ? fileLength - position : 0;
    Window w{bytes, static_cast<size_t>(std::min<uint64_t>(available, left)), available >= left, detail};
    if (w.available == 0 || bytes[0] == 0) return HeaderStatus::End;

    HeaderStatus status = require(w, 7, out);
    if (status != HeaderStatus::Ok) return status;
    if (!looksLikeMethod(bytes + 2)) return HeaderStatus::Invalid;
    std::memcpy(out.method, bytes + 2, 5);
    status = require(w, 22, out);
    if (status != HeaderStatus::Ok) return status;
    out.level = bytes[20];
    out.originalSize = le32(bytes + 11);
    if (out.level > 3) return HeaderStatus::Invalid;
    status = out.level <= 1 ? decodeDosLevel(w, out, pathBytes) : decodeUnixLevel(w, out, pathBytes);
    nameLharkMethod(out);
    if (status != HeaderStatus::Ok || !out.pathsDeferred || detail != HeaderDetail::StoredBytes) ownStoredPaths(out);
    return status;
}
