#include "platform/textcodec.h"

#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

std::string utf8Of(std::string_view bytes, TextEncoding encoding) { return decodeToUtf8(bytes, encoding); }

TEST(DecodeText, EachEncodingGivesItsCharactersAndControlsStayGlyphs) {
    struct Case {
        std::string_view bytes;
        TextEncoding encoding;
        std::string_view text;
    } cases[] = {
        {"\x93\xFA\x96\x7B\x8C\xEA.TXT", TextEncoding::ShiftJis, "日本語.TXT"},
        {"\xB1\xB2\xDF", TextEncoding::ShiftJis, "ｱｲﾟ"},                // half-width katakana
        {"A\\B", TextEncoding::ShiftJis, "A\\B"},                       // CP932 keeps the backslash
        {"\x82", TextEncoding::ShiftJis, "é"},                          // a lead byte cut short: its glyph
        {"\xE9t\xE9.info", TextEncoding::Latin1, "été.info"},
        {"\x85", TextEncoding::Latin1, "à"},                            // C1 control: the PC's glyph
        {"caf\xC3\xA9", TextEncoding::Utf8, "café"},
        {"bad\xC3", TextEncoding::Utf8, "bad├"},                        // broken sequence: glyphs
        {"\x82\xE9", TextEncoding::Cp437, "éΘ"},
        {"a\x01\x1B" "b", TextEncoding::Utf8, "a☺←b"},
        {"a\x07\x7F", TextEncoding::ShiftJis, "a•⌂"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8Of(c.bytes, c.encoding), c.text) << encodingTitle(c.encoding) << " " << c.text;
}

// The UTF-8 text is the code points decodeText gives, for every byte at
// every place in ASCII runs of every length across the eight- and
// 64-byte steps the ASCII test takes.
TEST(DecodeText, TheUtf8TextIsTheCodePointsInEachEncoding) {
    for (TextEncoding encoding :
         {TextEncoding::Cp437, TextEncoding::Latin1, TextEncoding::ShiftJis, TextEncoding::Utf8}) {
        for (size_t run : {0, 1, 7, 8, 9, 63, 64, 65, 130}) {
            for (int byte = 0; byte < 256; ++byte) {
                const std::string ascii(run, 'a');
                for (const std::string& bytes :
                     {ascii, ascii + char(byte), char(byte) + ascii, ascii + char(byte) + ascii + "\x1F~ " + ascii}) {
                    std::string expected;
                    for (char32_t c : decodeText(bytes, encoding)) appendUtf8(expected, c);
                    ASSERT_EQ(utf8Of(bytes, encoding), expected)
                        << encodingTitle(encoding) << ", byte " << byte << " by " << run << " ASCII bytes";
                }
            }
        }
    }
}

TEST(Validity, ShiftJisAndUtf8AreToldFromWhatTheBytesAre) {
    bool doubleBytes = false;
    EXPECT_TRUE(isValidShiftJis("\x93\xFA\x96\x7B", &doubleBytes));
    EXPECT_TRUE(doubleBytes);
    doubleBytes = false;
    EXPECT_TRUE(isValidShiftJis("\xB1\xB2 plain", &doubleBytes));
    EXPECT_FALSE(doubleBytes) << "half-width katakana are single bytes";
    EXPECT_FALSE(isValidShiftJis("\x93"));          // cut short
    EXPECT_FALSE(isValidShiftJis("\x80x"));         // no character
    EXPECT_FALSE(isValidShiftJis("\x85\x40"));      // a pair CP932 leaves unassigned
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(isValidUtf8("\x93\xFA"));
}

// Every length across the word and the cache-line steps, and lengths on
// either side of the 4 KiB blocks, with one high byte at each place in
// turn, and none.
TEST(Validity, NonAsciiIsFoundAtEveryPlace) {
    std::vector<size_t> sizes;
    for (size_t size = 0; size <= 200; ++size) sizes.push_back(size);
    for (size_t size : {4095, 4096, 4097, 4160, 8191, 8257}) sizes.push_back(size);
    for (size_t size : sizes) {
        std::string text(size, 'a');
        EXPECT_FALSE(hasNonAscii(text)) << size;
        for (size_t at = 0; at < size; ++at) {
            text[at] = '\x80';
            EXPECT_TRUE(hasNonAscii(text)) << size << " at " << at;
            text[at] = '\x7f';
            EXPECT_FALSE(hasNonAscii(text)) << size << " at " << at;
            text[at] = 'a';
        }
    }
}

TEST(DisplayWidth, WideCharactersTakeTwoColumnsInAnyLocale) {
    EXPECT_EQ(displayWidth(U"日本語.TXT"), 10);
    EXPECT_EQ(displayWidth(U"ｱｲ"), 2);
    EXPECT_EQ(displayWidth(U"e\u0301"), 1);
    EXPECT_EQ(displayWidth(U"\U00020B9F"), 2);  // a CJK extension B character
}

// The characters that would hide themselves or turn a name around, and
// their neighbours that are seen as they are.
TEST(InvisibleCharacters, FormatAndSeparatorCharactersAreToldAndLabelled) {
    struct Case {
        char32_t c;
        bool invisible;
        const char* label;  // when invisible
    } cases[] = {
        {U'\u202E', true, "<U+202E>"},   // right-to-left override
        {U'\u202A', true, "<U+202A>"},   // left-to-right embedding
        {U'\u200B', true, "<U+200B>"},   // zero-width space
        {U'\u200D', true, "<U+200D>"},   // zero-width joiner
        {U'\u200E', true, "<U+200E>"},   // left-to-right mark
        {U'\u200F', true, "<U+200F>"},   // right-to-left mark
        {U'\u2028', true, "<U+2028>"},   // line separator
        {U'\u2029', true, "<U+2029>"},   // paragraph separator
        {U'\u2066', true, "<U+2066>"},   // left-to-right isolate
        {U'\u2069', true, "<U+2069>"},   // pop directional isolate
        {U'\u061C', true, "<U+061C>"},   // Arabic letter mark
        {U'\uFEFF', true, "<U+FEFF>"},   // byte order mark
        {U'\u00AD', true, "<U+00AD>"},   // soft hyphen
        {U'\U000E0041', true, "<U+E0041>"},  // tag latin capital letter A
        {U'A', false, ""},
        {U'\u00A0', false, ""},   // no-break space: a blank that is seen
        {U'\u3000', false, ""},   // ideographic space, common in Japanese names
        {U'\u200A', false, ""},   // hair space
        {U'\u2030', false, ""},   // per mille sign, just past the overrides
        {U'\uFE0F', false, ""},   // variation selector: part of the character before
        {U'\u0301', false, ""},   // combining acute accent
        {U'\u6F22', false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(isInvisibleCharacter(c.c), c.invisible);
        if (!c.invisible) continue;
        EXPECT_EQ(invisibleCharacterLabel(c.c), c.label);
        // One cell: the screen's mark for it.
        EXPECT_EQ(displayWidth(c.c), 1);
    }
    // Decoding keeps them, so that the file LHA writes has the name stored.
    EXPECT_EQ(decodeText("a\xE2\x80\xAE" "b", TextEncoding::Utf8), U"a\u202Eb");
}

TEST(EncodingKeywords, RoundTrip) {
    for (auto e : {TextEncoding::Cp437, TextEncoding::ShiftJis, TextEncoding::Latin1, TextEncoding::Utf8})
        EXPECT_EQ(encodingFromKeyword(encodingKeyword(e)), e);
    EXPECT_FALSE(encodingFromKeyword("ebcdic"));
}

}  // namespace

namespace {

// A text, the columns it is fitted to with "..." as the ellipsis, and what
// comes out.
struct FitCase {
    std::string_view text;
    int columns;
    std::string_view fitted;
};

TEST(FitToColumns, CutsByColumnsNeverHalvingAWideCharacterAndKeepsTheEllipsisWhereItFits) {
    const FitCase cases[] = {
        {"Could not view README.TXT", 40, "Could not view README.TXT"},
        {"Could not view README.TXT", 12, "Could not..."},
        {"日本語.TXT", 8, "日本..."},   // 7 columns: the third wide character would cross the 5th
        {"日本語.TXT", 6, "日..."},
        {"abcdef", 2, "ab"},             // no room for the ellipsis: the text alone
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(fitToColumns(c.text, c.columns, "..."), c.fitted) << c.text << " " << c.columns;
}

TEST(FitEndToColumns, CutsAtTheStartByColumnsNeverHalvingAWideCharacterNorLeavingAMarkAlone) {
    const FitCase cases[] = {
        {"X.LZH > INNER.LZH", 40, "X.LZH > INNER.LZH"},
        {"X.LZH > INNER.LZH", 17, "X.LZH > INNER.LZH"},
        {"X.LZH > INNER.LZH", 12, "...INNER.LZH"},
        {"A > 日本語.LZH", 10, "...語.LZH"},     // 本 would take an 11th column
        {"A > 日本語.LZH", 11, "...本語.LZH"},
        {"AB > e\u0301.LZH", 8, "...e\u0301.LZH"},  // the mark stays on its letter
        {"AB > e\u0301.LZH", 7, "....LZH"},         // the letter cut, its mark goes with it
        {"abcdef", 2, "ef"},                        // no room for the ellipsis: the text alone
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(fitEndToColumns(c.text, c.columns, "..."), c.fitted) << c.text << " " << c.columns;
}

}  // namespace
