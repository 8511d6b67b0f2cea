#include "kopran/encoding.h"

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace {

constexpr TextEncoding kCycle[] = {TextEncoding::Utf8, TextEncoding::ShiftJis, TextEncoding::Latin1,
                                   TextEncoding::Cp437};

// The longest UTF-8 character less one: what a cut can leave dangling.
constexpr size_t kMaxCutBytes = 3;

std::string_view bytesOf(const uint8_t* data, uint64_t size) {
    return {reinterpret_cast<const char*>(data), static_cast<size_t>(size)};
}

// Valid, or valid once a character cut short at the end is left off.
template <class Check>
bool validBeforeCut(std::string_view sample, bool mayBeCut, Check check) {
    if (check(sample)) return true;
    for (size_t drop = 1; mayBeCut && drop <= kMaxCutBytes && drop < sample.size(); ++drop)
        if (check(sample.substr(0, sample.size() - drop))) return true;
    return false;
}

// The first character decoded from `bytes`, which holds at least one.
char32_t firstDecoded(std::string_view bytes, TextEncoding encoding) {
    thread_local std::u32string scratch;
    scratch.clear();
    decodeText(bytes, encoding, scratch);
    return scratch[0];
}

DecodedChar shiftJisAt(const uint8_t* data, uint64_t size, uint64_t at) {
    if (isShiftJisLead(data[at]) && at + 1 < size) {
        // Two bytes decode to one character only when CP932 has the pair.
        thread_local std::u32string scratch;
        scratch.clear();
        decodeText(bytesOf(data + at, 2), TextEncoding::ShiftJis, scratch);
        if (scratch.size() == 1) return {scratch[0], 2};
    }
    return {firstDecoded(bytesOf(data + at, 1), TextEncoding::ShiftJis), 1};
}

// The character is decoded once; only a byte that starts none goes to the
// decoder, for its glyph.
DecodedChar utf8At(const uint8_t* data, uint64_t size, uint64_t at) {
    char32_t code;
    const size_t length = decodeUtf8(data + at, static_cast<size_t>(size - at), code);
    if (length == 0) return {firstDecoded(bytesOf(data + at, 1), TextEncoding::Utf8), 1};
    return {shownCharacter(code), static_cast<uint32_t>(length)};
}

bool isAsciiLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Latin-1's letters: 0xC0 to 0xFF but the signs × and ÷.
bool isLatin1Letter(uint8_t b) { return b >= 0xC0 && b != 0xD7 && b != 0xF7; }

// Does text outside ASCII read as Latin-1 rather than CP437? Latin-1 has no
// characters at 0x80-0x9F, where CP437 has most of its accented letters.
// Latin-1's letters stand beside ASCII letters, inside words ("Café",
// "naïve"); CP437's frames and shades at the same bytes stand beside each
// other or beside blanks. A sign of Latin-1 between two ASCII letters reads
// as one of CP437's letters at 0xA0-0xA5 (á í ó ú ñ Ñ, "a\xA4o" is "año").
bool readsAsLatin1(std::string_view sample) {
    int latin = 0, pc = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        const auto b = static_cast<uint8_t>(sample[i]);
        if (b < 0x80) continue;
        if (b < 0xA0) return false;
        const bool letterBefore = i > 0 && isAsciiLetter(static_cast<uint8_t>(sample[i - 1]));
        const bool letterAfter = i + 1 < sample.size() && isAsciiLetter(static_cast<uint8_t>(sample[i + 1]));
        if (isLatin1Letter(b))
            ++(letterBefore || letterAfter ? latin : pc);
        else if (letterBefore && letterAfter)
            ++pc;
    }
    return latin > pc;
}

}  // namespace

TextEncoding detectEncoding(const uint8_t* data, uint64_t size) {
    const bool cut = size > kDetectBytes;
    std::string_view sample = bytesOf(data, cut ? kDetectBytes : size);
    bool cutInLine = cut;
    if (cut) {
        const size_t lastLf = sample.rfind('\n');
        if (lastLf != std::string_view::npos) {
            sample = sample.substr(0, lastLf + 1);
            cutInLine = false;
        }
    }
    if (!hasNonAscii(sample)) return TextEncoding::Cp437;
    if (validBeforeCut(sample, cutInLine, [](std::string_view s) { return isValidUtf8(s); }))
        return TextEncoding::Utf8;
    // Before Shift-JIS: a Latin-1 word can be valid Shift-JIS ("Crème" holds
    // the pair E8 6D), while Japanese text has its leading bytes at
    // 0x81-0x9F, which Latin-1 never does.
    if (readsAsLatin1(sample)) return TextEncoding::Latin1;
    bool doubleBytes = false;
    if (validBeforeCut(sample, cutInLine, [&](std::string_view s) { return isValidShiftJis(s, &doubleBytes); }) &&
        doubleBytes)
        return TextEncoding::ShiftJis;
    return TextEncoding::Cp437;
}

TextEncoding nextEncoding(TextEncoding encoding) {
    constexpr size_t count = sizeof kCycle / sizeof kCycle[0];
    for (size_t i = 0; i < count; ++i)
        if (kCycle[i] == encoding) return kCycle[(i + 1) % count];
    return kCycle[0];
}

DecodedChar characterAt(const uint8_t* data, uint64_t size, uint64_t at, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::ShiftJis:
        return shiftJisAt(data, size, at);
    case TextEncoding::Utf8:
        return utf8At(data, size, at);
    case TextEncoding::Cp437:
        // Every byte its glyph, exactly as the PC's table has it.
        return {cp437ToUnicode(data[at]), 1};
    case TextEncoding::Latin1:
        break;
    }
    return {firstDecoded(bytesOf(data + at, 1), encoding), 1};
}

uint64_t characterStartBefore(const uint8_t* data, uint64_t at, uint64_t floor, TextEncoding encoding) {
    if (encoding != TextEncoding::ShiftJis) return at;
    while (at > floor && isShiftJisTrail(data[at])) --at;
    return at;
}

std::u32string hostText(std::string_view bytes) {
    return decodeText(bytes, isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp437);
}
