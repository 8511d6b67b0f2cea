#include "kopran/search.h"

#include <cstring>
#include <string_view>

#include "kopran/encoding.h"
#include "platform/asciicase.h"
#include "platform/textcodec.h"

namespace {

bool matchesAt(const uint8_t* at, const std::string& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i)
        if (asciiLower(at[i]) != asciiLower(static_cast<uint8_t>(pattern[i]))) return false;
    return true;
}

// The next place at or after `from` (below `limit`) holding `c`, or `limit`.
uint64_t nextOf(const uint8_t* data, uint64_t from, uint64_t limit, uint8_t c) {
    if (from >= limit) return limit;
    const void* hit = std::memchr(data + from, c, limit - from);
    return hit ? static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - data) : limit;
}

}  // namespace

// The candidates are the places of the first letter in either case, each
// found with memchr, so a search runs at memory speed between candidates.
int64_t findForward(const uint8_t* data, uint64_t size, uint64_t from, const std::string& pattern) {
    if (pattern.empty() || pattern.size() > size || from > size - pattern.size()) return -1;
    const uint64_t limit = size - pattern.size() + 1;  // last possible start + 1
    const uint8_t lower = asciiLower(static_cast<uint8_t>(pattern[0]));
    const uint8_t upper = asciiUpper(lower);
    uint64_t nextLower = nextOf(data, from, limit, lower);
    uint64_t nextUpper = upper == lower ? limit : nextOf(data, from, limit, upper);
    while (nextLower < limit || nextUpper < limit) {
        const uint64_t at = nextLower < nextUpper ? nextLower : nextUpper;
        if (matchesAt(data + at, pattern)) return static_cast<int64_t>(at);
        if (at == nextLower) nextLower = nextOf(data, at + 1, limit, lower);
        if (at == nextUpper) nextUpper = nextOf(data, at + 1, limit, upper);
    }
    return -1;
}

namespace {

// Where the characters of `text` end when the file holds them from `at`.
std::optional<uint64_t> matchedEnd(const uint8_t* data, uint64_t size, uint64_t at, std::u32string_view text,
                                   TextEncoding encoding) {
    for (char32_t wanted : text) {
        if (at >= size) return std::nullopt;
        const DecodedChar found = characterAt(data, size, at, encoding);
        if (asciiLower(found.ch) != asciiLower(wanted)) return std::nullopt;
        at += found.length;
    }
    return at;
}

// Character starts found forward through Shift-JIS text, from the last one
// known; in the other encodings a byte that begins the pattern's first
// character begins a character in the file too.
class CharacterStarts {
public:
    CharacterStarts(const uint8_t* data, uint64_t size, uint64_t from, TextEncoding encoding)
        : data_(data), size_(size), encoding_(encoding), known_(characterStartBefore(data, from, 0, encoding)) {}

    bool isStart(uint64_t at) {
        if (encoding_ != TextEncoding::ShiftJis) return true;
        known_ = characterStartBefore(data_, at, known_, encoding_);
        while (known_ < at) known_ += characterAt(data_, size_, known_, encoding_).length;
        return known_ == at;
    }

private:
    const uint8_t* data_;
    uint64_t size_;
    TextEncoding encoding_;
    uint64_t known_;
};

}  // namespace

std::optional<TextMatch> findText(const uint8_t* data, uint64_t size, uint64_t from, const std::string& pattern,
                                  TextEncoding encoding, const std::function<bool()>& keepGoing) {
    if (from >= size) return std::nullopt;
    const std::u32string text = decodeText(pattern, TextEncoding::Utf8);
    const std::optional<std::string> bytes = encodeText(text, encoding);
    if (!bytes || bytes->empty()) return std::nullopt;
    CharacterStarts starts(data, size, from, encoding);
    // The file is looked through a stride at a time, so that a search of a
    // huge file can be stopped between strides; a match may run on past
    // the stride it starts in.
    uint64_t strideEnd = size - from > kSearchStride ? from + kSearchStride : size;
    for (uint64_t at = from;;) {
        const uint64_t reach = size - strideEnd >= bytes->size() - 1 ? strideEnd + bytes->size() - 1 : size;
        const int64_t found = findForward(data, reach, at, *bytes);
        if (found < 0) {
            if (strideEnd >= size || (keepGoing && !keepGoing())) return std::nullopt;
            at = strideEnd;
            strideEnd = size - strideEnd > kSearchStride ? strideEnd + kSearchStride : size;
            continue;
        }
        const uint64_t candidate = static_cast<uint64_t>(found);
        if (starts.isStart(candidate))
            if (const auto end = matchedEnd(data, size, candidate, text, encoding)) return TextMatch{candidate, *end};
        at = candidate + 1;
    }
}
