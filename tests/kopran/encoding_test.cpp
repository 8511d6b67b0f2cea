#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kopran/encoding.h"
#include "kopran/linewalk.h"
#include "kopran/search.h"

namespace {

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// 日本語 and テキスト in Shift-JIS; ア (83 41) and 表 (95 5C) have trail bytes
// that read as 'A' and '\' on their own.
const std::string kNihongoSjis = "\x93\xfa\x96\x7b\x8c\xea";
const std::string kTekisutoSjis = "\x83\x65\x83\x4c\x83\x58\x83\x67";
const std::string kASjis = "\x83\x41";
const std::string kHyouSjis = "\x95\x5c";

TextEncoding detected(const std::string& text) { return detectEncoding(bytes(text), text.size()); }

TEST(DetectEncoding, FromWhatTheBytesAre) {
    struct Case {
        const char* what;
        std::string text;
        TextEncoding expected;
    } cases[] = {
        {"pure ASCII", "plain text\r\nwith\ttabs\n", TextEncoding::Cp437},
        {"UTF-8", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\n", TextEncoding::Utf8},
        {"Shift-JIS", "readme: " + kNihongoSjis + " " + kTekisutoSjis + "\n", TextEncoding::ShiftJis},
        {"Shift-JIS with half-width katakana", "\xb1\xb2 " + kNihongoSjis, TextEncoding::ShiftJis},
        {"half-width katakana alone (no two-byte character)", "\xb0\xb1\xb2\xdb\n", TextEncoding::Cp437},
        {"CP437 box drawing", "\xc9\xcd\xcd\xbb\n\xba hi \xba\n\xc8\xcd\xcd\xbc\n", TextEncoding::Cp437},
        {"a lead byte without its trail", "text \x93", TextEncoding::Cp437},
        // Broken UTF-8 is no UTF-8; its é reads as Latin-1's.
        {"UTF-8 broken by one byte", "caf\xc3\xa9 caf\xe9", TextEncoding::Latin1},
        {"Latin-1", "Caf\xe9 au lait\n", TextEncoding::Latin1},
        {"Latin-1 letters in several words", "M\xfcller, \xc6r\xf8, na\xefve, Stra\xdf" "e\n", TextEncoding::Latin1},
        // Valid Shift-JIS too: E8 6D and E9 65 are two-byte characters there.
        {"Latin-1 that is valid Shift-JIS", "Cr\xe8me br\xfbl\xe9" "e\n", TextEncoding::Latin1},
        {"Latin-1 with a sign", "\xa9 1994 Caf\xe9 \xabNoir\xbb\n", TextEncoding::Latin1},
        {"CP437 accented letters", "caf\x82 na\x8bve\n", TextEncoding::Cp437},
        {"CP437 letters at 0xA0-0xA5", "a\xa4o, Jos\xa0 Mar\xa1" "a\n", TextEncoding::Cp437},
        {"CP437 frame around a word", "\xc9\xcd\xcd\xcd\xbb\n\xba Caf \xba\n\xc8\xcd\xcd\xcd\xbc\n", TextEncoding::Cp437},
        {"CP437 shades", "\xb0\xb1\xb2\xdb\xdb\xb2\xb1\xb0 bar\n", TextEncoding::Cp437},
        // E3 81 is a Shift-JIS pair too, but UTF-8 is asked first.
        {"valid in both", "\xe3\x81\x82\xe3\x81\x84", TextEncoding::Utf8},
    };
    for (const Case& c : cases) EXPECT_EQ(detected(c.text), c.expected) << c.what;
}

// Only the first kDetectBytes are read; a character cut there does not
// count against the file.
TEST(DetectEncoding, ReadsABoundedSampleAndForgivesTheCharacterItCuts) {
    const uint64_t bound = kDetectBytes;
    struct Case {
        const char* what;
        std::string text;
        TextEncoding expected;
    } cases[] = {
        {"UTF-8 character across the bound in one long line",
         std::string(bound - 1, 'a') + "\xe6\x97\xa5" + "tail", TextEncoding::Utf8},
        {"Shift-JIS pair across the bound in one long line",
         kNihongoSjis + std::string(bound - kNihongoSjis.size() - 1, 'a') + kNihongoSjis, TextEncoding::ShiftJis},
        {"Shift-JIS pair across the bound, lines before it",
         kNihongoSjis + "\n" + std::string(bound - kNihongoSjis.size() - 2, 'a') + kNihongoSjis + "\n",
         TextEncoding::ShiftJis},
        {"non-ASCII bytes only past the bound", std::string(bound + 10, 'a') + "\xe6\x97\xa5",
         TextEncoding::Cp437},
        {"an invalid byte well before the bound",
         "\xe6\x97\xa5\xff" + std::string(bound, 'a') + "\n", TextEncoding::Cp437},
    };
    for (const Case& c : cases) EXPECT_EQ(detected(c.text), c.expected) << c.what;
}

TEST(NextEncoding, StepsThroughAllFourAndRoundAgain) {
    std::vector<TextEncoding> seen;
    TextEncoding encoding = TextEncoding::Utf8;
    for (int i = 0; i < 5; ++i) seen.push_back(encoding = nextEncoding(encoding));
    EXPECT_EQ(seen, (std::vector<TextEncoding>{TextEncoding::ShiftJis, TextEncoding::Latin1, TextEncoding::Cp437,
                                               TextEncoding::Utf8, TextEncoding::ShiftJis}));
}

// The characters of a line with their first columns and widths.
std::string placement(const std::string& line, TextEncoding encoding) {
    LineWalker walker(bytes(line), line.size(), encoding, 0);
    std::string out;
    PlacedChar placed;
    while (walker.next(placed))
        out += std::to_string(placed.offset) + ":" + std::to_string(placed.column) + "+" +
               std::to_string(placed.width) + " ";
    return out;
}

TEST(LineWalker, PlacesCharactersByDisplayWidth) {
    struct Case {
        const char* what;
        std::string line;
        TextEncoding encoding;
        std::string expected;  // offset:column+width of each character
    } cases[] = {
        {"Shift-JIS, wide and half-width", std::string("A") + kNihongoSjis.substr(0, 2) + "\xb1\tB\r\n",
         TextEncoding::ShiftJis, "0:0+1 1:1+2 3:3+1 4:4+4 5:8+1 "},
        {"a trail byte that looks like ASCII", kASjis + kHyouSjis + "x", TextEncoding::ShiftJis,
         "0:0+2 2:2+2 4:4+1 "},
        {"the same bytes in CP437", kASjis + "x", TextEncoding::Cp437, "0:0+1 1:1+1 2:2+1 "},
        {"UTF-8 with a combining mark", "e\xcc\x81\xe6\x97\xa5!", TextEncoding::Utf8, "0:0+1 1:1+0 3:1+2 6:3+1 "},
        {"UTF-8 with a broken byte", "a\xe6\x97z", TextEncoding::Utf8, "0:0+1 1:1+1 2:2+1 3:3+1 "},
        {"a lone CR is a character", "a\rb", TextEncoding::Latin1, "0:0+1 1:1+1 2:2+1 "},
    };
    for (const Case& c : cases) EXPECT_EQ(placement(c.line, c.encoding), c.expected) << c.what;
}

// Printable ASCII, where a character starts, is itself and one column in
// all four encodings, whichever way the line is read.
TEST(LineWalker, PrintableAsciiIsItselfInEveryEncoding) {
    std::string ascii;
    for (int b = 0x20; b < 0x7F; ++b) ascii += static_cast<char>(b);
    for (TextEncoding encoding :
         {TextEncoding::Utf8, TextEncoding::ShiftJis, TextEncoding::Latin1, TextEncoding::Cp437}) {
        LineWalker walker(bytes(ascii), ascii.size(), encoding, 0);
        PlacedChar placed;
        for (size_t i = 0; i < ascii.size(); ++i) {
            const uint8_t byte = bytes(ascii)[i];
            const DecodedChar decoded = characterAt(bytes(ascii), ascii.size(), i, encoding);
            EXPECT_EQ(decoded.ch, char32_t{byte}) << i << " in " << static_cast<int>(encoding);
            EXPECT_EQ(decoded.length, 1u);
            EXPECT_EQ(decodeText(ascii.substr(i, 1), encoding), std::u32string(1, byte));
            ASSERT_TRUE(walker.next(placed));
            EXPECT_EQ(placed.ch, char32_t{byte});
            EXPECT_EQ(placed.column, i);
            EXPECT_EQ(placed.width, 1);
        }
        EXPECT_FALSE(walker.next(placed));
    }
}

std::string found(const std::string& text, uint64_t from, const std::string& pattern, TextEncoding encoding) {
    const auto match = findText(bytes(text), text.size(), from, pattern, encoding);
    return match ? std::to_string(match->start) + "-" + std::to_string(match->end) : "none";
}

TEST(FindText, MatchesTheDecodedCharacters) {
    const std::string sjis = "A" + kASjis + " \\" + kHyouSjis + " " + kNihongoSjis + "\n" + kTekisutoSjis;
    // bytes: A 0, ア 1-2, blank 3, '\' 4, 表 5-6, blank 7, 日本語 8-13, LF 14, テキスト 15-22
    struct Case {
        std::string text;
        uint64_t from;
        std::string pattern;  // UTF-8, as typed
        TextEncoding encoding;
        std::string expected;
    } cases[] = {
        {sjis, 0, "日本語", TextEncoding::ShiftJis, "8-14"},
        {sjis, 0, "本", TextEncoding::ShiftJis, "10-12"},
        {sjis, 0, "テキスト", TextEncoding::ShiftJis, "15-23"},
        {sjis, 1, "a", TextEncoding::ShiftJis, "none"},     // ア's trail byte is no 'A'
        {sjis, 1, "\\", TextEncoding::ShiftJis, "4-5"},     // nor is 表's a '\'
        {sjis, 5, "\\", TextEncoding::ShiftJis, "none"},
        {sjis, 9, "本語", TextEncoding::ShiftJis, "10-14"},  // from inside a character
        {sjis, 0, "ア", TextEncoding::ShiftJis, "1-3"},
        {sjis, 0, "日本語", TextEncoding::Cp437, "none"},
        {"Gr\xc3\xbc\xc3\x9f GR\xc3\x9c\xc3\x9f", 1, "rüß", TextEncoding::Utf8, "1-6"},
        {"caf\xe9 CAF\xc9", 0, "CAFÉ", TextEncoding::Latin1, "5-9"},  // no folding beyond ASCII
        {"caf\xe9 CAF\xc9", 0, "cafe", TextEncoding::Latin1, "none"},
        {"\xc9\xcd\xbb x", 0, "╔═╗", TextEncoding::Cp437, "0-3"},
        {"ABC abc", 1, "Abc", TextEncoding::Cp437, "4-7"},
        {"abc", 0, "日", TextEncoding::Latin1, "none"},  // no bytes for it there
        {"abc", 0, "", TextEncoding::Utf8, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.text, c.from, c.pattern, c.encoding), c.expected)
            << c.pattern << " from " << c.from << " in " << encodingTitle(c.encoding);
}

}  // namespace
