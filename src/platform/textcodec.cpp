#include "platform/textcodec.h"

#include <iconv.h>
#include <locale.h>
#include <wchar.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/composition.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace {

struct EncodingNames {
    TextEncoding encoding;
    std::string_view title;
    std::string_view keyword;
};
constexpr EncodingNames kEncodings[] = {
    {TextEncoding::Cp437, "CP437", "cp437"},
    {TextEncoding::ShiftJis, "Shift-JIS", "sjis"},
    {TextEncoding::Latin1, "Latin-1", "latin1"},
    {TextEncoding::Utf8, "UTF-8", "utf8"},
};

const EncodingNames& namesOf(TextEncoding encoding) {
    for (const auto& names : kEncodings)
        if (names.encoding == encoding) return names;
    return kEncodings[0];
}

// A control byte, or a byte that is no character, as the glyph the PC
// shows for it.
char32_t glyphOf(unsigned char byte) {
    const char32_t glyph = cp437ToUnicode(byte);
    return glyph == 0x00A0 ? char32_t{' '} : glyph;
}

void putChecked(std::u32string& out, char32_t c, unsigned char byte) {
    out += isControlCharacter(c) ? glyphOf(byte) : c;
}

// One iconv converter: an iconv_t carries shift state and is not to be
// shared between threads, and opening one costs more than a whole name.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // All of `in` converted into `out`, `outSize` its room and then the
    // bytes written; false when iconv has no conversion for some of it.
    bool convert(const char* in, size_t inSize, char* out, size_t& outSize) {
        if (!valid()) return false;
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        size_t inLeft = inSize, outLeft = outSize;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
        outSize -= outLeft;
        return true;
    }

private:
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

// The code point of the two-byte character `lead trail`, or 0 when CP932
// assigns none.
char32_t cp932Pair(unsigned char lead, unsigned char trail) {
    thread_local Converter fromCp932("UTF-32LE", "CP932");
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8];
    size_t size = sizeof out;
    if (!fromCp932.convert(in, sizeof in, reinterpret_cast<char*>(out), size) || size != 4) return 0;
    return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
}

// Appends the CP932 bytes of `c`; false when CP932 has none.
bool appendCp932(char32_t c, std::string& out) {
    thread_local Converter toCp932("CP932", "UTF-32LE");
    const char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF),
                        static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 24 & 0xFF)};
    char bytes[8];
    size_t size = sizeof bytes;
    if (!toCp932.convert(in, sizeof in, bytes, size)) return false;
    out.append(bytes, size);
    return true;
}

bool isHalfWidthKatakana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

// Two-byte characters are looked up once and kept: a Japanese archive
// names thousands of members with a few hundred characters.
class Cp932Cache {
public:
    char32_t lookup(unsigned char lead, unsigned char trail) {
        const size_t slot = static_cast<size_t>(lead) << 8 | trail;
        if (codes_.empty()) codes_.assign(65536, kUnknown);
        if (codes_[slot] == kUnknown) codes_[slot] = cp932Pair(lead, trail);
        return codes_[slot];
    }

private:
    static constexpr char32_t kUnknown = 0xFFFFFFFF;
    std::vector<char32_t> codes_;
};

char32_t shiftJisPair(unsigned char lead, unsigned char trail) {
    thread_local Cp932Cache cache;
    return cache.lookup(lead, trail);
}

void decodeShiftJis(std::string_view bytes, std::u32string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    for (size_t i = 0; i < size; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            putChecked(out, b, b);
        } else if (isHalfWidthKatakana(b)) {
            out += char32_t(0xFF61 + (b - 0xA1));
        } else if (char32_t c; isShiftJisLead(b) && i + 1 < size && (c = shiftJisPair(b, p[i + 1])) != 0) {
            out += c;
            ++i;
        } else {
            out += glyphOf(b);
        }
    }
}

void decodeUtf8Text(std::string_view bytes, std::u32string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;) {
        char32_t c;
        const size_t length = decodeUtf8(p + i, size - i, c);
        if (length == 0) {
            out += glyphOf(p[i]);
            ++i;
            continue;
        }
        out += shownCharacter(c);
        i += length;
    }
}

// Unicode's Cf, Zl and Zp code points, as ranges.
struct CodeRange {
    char32_t first, last;
};
constexpr CodeRange kInvisibleRanges[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// wcwidth answers for the thread's locale; the widths must not depend on
// whether the user's locale is UTF-8, so they are asked under C.UTF-8.
class WidthTable {
public:
    WidthTable() {
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        locale_t previous = utf8 ? uselocale(utf8) : nullptr;
        for (size_t c = 0; c < widths_.size(); ++c) widths_[c] = measure(static_cast<char32_t>(c));
        for (size_t i = 0; i < astral_.size(); ++i) astral_[i] = measure(static_cast<char32_t>(0x10000 + i));
        if (utf8) {
            uselocale(previous);
            freelocale(utf8);
        }
    }
    int width(char32_t c) const {
        if (c < widths_.size()) return widths_[c];
        if (c - 0x10000 < astral_.size()) return astral_[c - 0x10000];
        return 1;
    }

private:
    static int8_t measure(char32_t c) {
        if (isInvisibleCharacter(c)) return 1;
        const int w = wcwidth(static_cast<wchar_t>(c));
        if (w >= 0) return static_cast<int8_t>(w);
        // Unassigned and private-use characters: one cell, as terminals draw them.
        return 1;
    }
    std::array<int8_t, 0x10000> widths_{};
    std::array<int8_t, 0x30000> astral_{};  // planes 1 and 2 (CJK extensions)
};

bool isPrintableAscii(char32_t c) { return c >= 0x20 && c < 0x7F; }

bool appendIn(char32_t c, TextEncoding encoding, std::string& out) {
    if (isPrintableAscii(c)) {
        out += static_cast<char>(c);
        return true;
    }
    switch (encoding) {
    case TextEncoding::Utf8:
        if (c < 0xA0) return false;
        appendUtf8(out, c);
        return true;
    case TextEncoding::Latin1:
        if (c < 0xA0 || c > 0xFF) return false;
        out += static_cast<char>(c);
        return true;
    case TextEncoding::Cp437: {
        // In CP437 every byte is its glyph, controls included.
        const int byte = unicodeToCp437(c);
        if (byte < 0) return false;
        out += static_cast<char>(byte);
        return true;
    }
    case TextEncoding::ShiftJis: {
        return c >= 0xA0 && appendCp932(c, out);
    }
    }
    return false;
}

}  // namespace

bool isInvisibleCharacter(char32_t c) {
    if (c < kInvisibleRanges[0].first) return false;
    for (const CodeRange& range : kInvisibleRanges) {
        if (c < range.first) return false;
        if (c <= range.last) return true;
    }
    return false;
}

std::string invisibleCharacterLabel(char32_t c) {
    char label[16];
    std::snprintf(label, sizeof label, "<U+%04X>", static_cast<unsigned>(c));
    return label;
}

char32_t shownCharacter(char32_t c) {
    if (!isControlCharacter(c)) return c;
    return c < 0x80 ? glyphOf(static_cast<unsigned char>(c)) : char32_t{0xFFFD};
}

std::string_view encodingTitle(TextEncoding encoding) { return namesOf(encoding).title; }
std::string_view encodingKeyword(TextEncoding encoding) { return namesOf(encoding).keyword; }

std::optional<TextEncoding> encodingFromKeyword(std::string_view keyword) {
    for (const auto& names : kEncodings)
        if (names.keyword == keyword) return names.encoding;
    return std::nullopt;
}

// Eight bytes at a time: every header's name is asked.
bool hasNonAscii(std::string_view bytes) {
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    const char* p = bytes.data();
    size_t left = bytes.size();
    // A block of 4 KiB at a time, one test for all of it, in 16-byte vector
    // registers four at a time: the viewer asks this of a MiB before its
    // first screen, and one word after another through one register was a
    // chain of 131,072 ORs, each waiting for the last.
    typedef uint64_t Words __attribute__((vector_size(16)));
    constexpr size_t kBlock = 4096;
    for (; left >= kBlock; p += kBlock, left -= kBlock) {
        Words a = {}, b = {}, c = {}, d = {};
        for (size_t i = 0; i < kBlock; i += 4 * sizeof(Words)) {
            Words w0, w1, w2, w3;
            std::memcpy(&w0, p + i, sizeof w0);
            std::memcpy(&w1, p + i + 16, sizeof w1);
            std::memcpy(&w2, p + i + 32, sizeof w2);
            std::memcpy(&w3, p + i + 48, sizeof w3);
            a |= w0;
            b |= w1;
            c |= w2;
            d |= w3;
        }
        const Words any = (a | b) | (c | d);
        if ((any[0] | any[1]) & kHighBits) return true;
    }
    // A cache line at a time, one test for eight words.
    for (; left >= 64; p += 64, left -= 64) {
        uint64_t w[8];
        std::memcpy(w, p, sizeof w);
        if (((w[0] | w[1]) | (w[2] | w[3]) | (w[4] | w[5]) | (w[6] | w[7])) & kHighBits) return true;
    }
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & kHighBits) return true;
    }
    for (; left > 0; ++p, --left)
        if (static_cast<unsigned char>(*p) >= 0x80) return true;
    return false;
}

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t c;
        const size_t length = decodeUtf8(p + i, bytes.size() - i, c);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

bool isValidShiftJis(std::string_view bytes, bool* doubleBytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    for (size_t i = 0; i < size; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80 || isHalfWidthKatakana(b)) continue;
        if (!isShiftJisLead(b) || i + 1 >= size || !isShiftJisTrail(p[i + 1]) || shiftJisPair(b, p[i + 1]) == 0)
            return false;
        if (doubleBytes) *doubleBytes = true;
        ++i;
    }
    return true;
}

size_t shiftJisCharLength(std::string_view bytes, size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const bool trailFollows = at + 1 < bytes.size() && isShiftJisTrail(static_cast<unsigned char>(bytes[at + 1]));
    return isShiftJisLead(lead) && trailFollows ? 2 : 1;
}

void decodeText(std::string_view bytes, TextEncoding encoding, std::u32string& out) {
    switch (encoding) {
    case TextEncoding::ShiftJis:
        decodeShiftJis(bytes, out);
        return;
    case TextEncoding::Utf8:
        decodeUtf8Text(bytes, out);
        return;
    case TextEncoding::Latin1:
        for (unsigned char b : bytes) putChecked(out, b, b);
        return;
    case TextEncoding::Cp437:
        for (unsigned char b : bytes) out += glyphOf(b);
        return;
    }
}

std::u32string decodeText(std::string_view bytes, TextEncoding encoding) {
    std::u32string out;
    out.reserve(bytes.size());
    decodeText(bytes, encoding, out);
    return out;
}

namespace {

bool isPrintableAsciiByte(unsigned char b) { return b >= 0x20 && b < 0x7F; }

// A single-byte encoding straight into UTF-8: each run of printable ASCII,
// the same in both, is taken whole, and only the bytes between are looked up.
std::string singleBytesToUtf8(std::string_view bytes, TextEncoding encoding) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (size_t at = 0; at < bytes.size();) {
        size_t end = at;
        while (end < bytes.size() && isPrintableAsciiByte(static_cast<unsigned char>(bytes[end]))) ++end;
        out.append(bytes.data() + at, end - at);
        if (end == bytes.size()) break;
        const auto b = static_cast<unsigned char>(bytes[end]);
        const bool glyph = encoding == TextEncoding::Cp437 || isControlCharacter(b);
        appendUtf8(out, glyph ? glyphOf(b) : char32_t{b});
        at = end + 1;
    }
    return out;
}

}  // namespace

// Only UTF-8 holds combining marks: Latin-1 has none, nor has CP437 among
// its glyphs, and CP932 has the spacing sound marks alone.
void decodeShownText(std::string_view bytes, TextEncoding encoding, std::u32string& out) {
    const size_t from = out.size();
    decodeText(bytes, encoding, out);
    if (encoding == TextEncoding::Utf8) composeText(out, from);
}

std::u32string decodeShownText(std::string_view bytes, TextEncoding encoding) {
    std::u32string out;
    out.reserve(bytes.size());
    decodeShownText(bytes, encoding, out);
    return out;
}

namespace {

// The UTF-8 of `bytes`, composed as shown or with every character as stored.
std::string utf8Of(std::string_view bytes, TextEncoding encoding, bool composed) {
    if (!hasNonAscii(bytes)) {
        // The common case, ASCII names: only the controls need their glyphs.
        bool plain = true;
        for (unsigned char b : bytes) plain = plain && !isControlCharacter(b);
        if (plain) return std::string(bytes);
    }
    if (encoding == TextEncoding::Cp437 || encoding == TextEncoding::Latin1) return singleBytesToUtf8(bytes, encoding);
    std::u32string characters = decodeText(bytes, encoding);
    if (composed && encoding == TextEncoding::Utf8) composeText(characters);
    std::string out;
    out.reserve(bytes.size() * 3);
    for (char32_t c : characters) appendUtf8(out, c);
    return out;
}

}  // namespace

std::string decodeToUtf8(std::string_view bytes, TextEncoding encoding) { return utf8Of(bytes, encoding, true); }

std::string decodeNameToUtf8(std::string_view bytes, TextEncoding encoding) {
    std::string out;
    // No encoding has a control byte inside a character: the text between
    // them decodes alone.
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(i < bytes.size() ? bytes[i] : 0);
        if (i < bytes.size() && byte >= 0x20 && byte != 0x7F) continue;
        out += utf8Of(bytes.substr(start, i - start), encoding, false);
        if (i < bytes.size()) out += bytes[i];
        start = i + 1;
    }
    return out;
}

int measuredWidth(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return 1;
    static const WidthTable table;
    return table.width(codePoint);
}

void cutToColumns(std::u32string& text, int columns) {
    int used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        used += displayWidth(text[i]);
        if (used > columns) {
            text.resize(i);
            return;
        }
    }
}

std::string fitToColumns(std::string_view text, int columns, std::string_view ellipsis) {
    std::u32string characters = utf8Text(text);
    if (displayWidth(characters) <= columns) return std::string(text);
    // Too few columns for the ellipsis as well: the text alone, cut.
    if (static_cast<int>(ellipsis.size()) > columns) ellipsis = {};
    cutToColumns(characters, columns - static_cast<int>(ellipsis.size()));
    std::string out;
    for (char32_t c : characters) appendUtf8(out, c);
    return out.append(ellipsis);
}

std::string fitEndToColumns(std::string_view text, int columns, std::string_view ellipsis) {
    const std::u32string characters = utf8Text(text);
    if (displayWidth(characters) <= columns) return std::string(text);
    if (static_cast<int>(ellipsis.size()) > columns) ellipsis = {};
    const int room = columns - static_cast<int>(ellipsis.size());
    size_t from = characters.size();
    for (int used = 0; from > 0 && used + displayWidth(characters[from - 1]) <= room; --from)
        used += displayWidth(characters[from - 1]);
    // A combining mark kept without the character it sat on would join the
    // ellipsis.
    while (from < characters.size() && displayWidth(characters[from]) == 0) ++from;
    std::string out(ellipsis);
    for (size_t i = from; i < characters.size(); ++i) appendUtf8(out, characters[i]);
    return out;
}

int displayWidth(std::u32string_view text) {
    int width = 0;
    for (char32_t c : text) width += displayWidth(c);
    return width;
}

std::optional<std::string> encodeText(std::u32string_view text, TextEncoding encoding) {
    std::string out;
    for (char32_t c : text)
        if (!appendIn(c, encoding, out)) return std::nullopt;
    return out;
}
