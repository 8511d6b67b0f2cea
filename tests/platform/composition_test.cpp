// Names written decomposed (as a Mac writes them) are shown composed; the
// stored text is read as it is wherever it names a file.
#include "platform/composition.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/textcodec.h"
#include "platform/utf8.h"

namespace {

struct ComposeCase {
    const char* what;
    std::string stored;  // UTF-8 bytes as an archive holds them
    std::string shown;
};

const ComposeCase kComposeCases[] = {
    {"Latin accent", "cafe\u0301.txt", "caf\u00E9.txt"},
    {"capital and two accents", "E\u0301TE\u0301\u0300", "\u00C9T\u00C9\u0300"},  // the second blocked by the first
    {"dakuten", "\u30AB\u3099\u30A4\u30C8\u3099.txt", "\u30AC\u30A4\u30C9.txt"},  // ガイド
    {"handakuten", "\u30CF\u309A\u30FC\u30C4", "\u30D1\u30FC\u30C4"},             // パーツ
    {"hiragana dakuten", "\u304B\u3099\u3063\u3053\u3046", "\u304C\u3063\u3053\u3046"},
    {"Hangul LV and LVT", "\u1112\u1161\u11AB\u1100\u1173\u11AF", "\uD55C\uAE00"},  // 한글
    {"Hangul LV alone", "\u1100\u1161.txt", "\uAC00.txt"},
    {"a composite composed further", "o\u0308\u0304", "\u022B"},
    {"marks out of canonical order", "e\u0302\u0323", "\u1EC7"},
    {"marks in canonical order", "e\u0323\u0302", "\u1EC7"},
    {"a mark of a higher class first", "a\u0315\u0301", "\u00E1\u0315"},
    {"a mark with no composite", "x\u0301y", "x\u0301y"},
    {"a lone mark at the start", "\u0301abc", "\u0301abc"},
    {"a lone dakuten at the start", "\u3099\u30AB", "\u3099\u30AB"},
    {"a composition exclusion", "\u0915\u093C", "\u0915\u093C"},
    {"already composed", "caf\u00E9 \u30AC", "caf\u00E9 \u30AC"},
};

TEST(Composition, DecomposedNamesAreShownComposed) {
    for (const ComposeCase& c : kComposeCases) {
        EXPECT_EQ(decodeToUtf8(c.stored, TextEncoding::Utf8), c.shown) << c.what;
        EXPECT_EQ(decodeShownText(c.stored, TextEncoding::Utf8), utf8Text(c.shown)) << c.what;
        EXPECT_EQ(composedUtf8(c.stored), c.shown) << c.what;
        // A file is still named by its stored characters.
        EXPECT_EQ(decodeNameToUtf8(c.stored, TextEncoding::Utf8), c.stored) << c.what;
        EXPECT_EQ(decodeText(c.stored, TextEncoding::Utf8), utf8Text(c.stored)) << c.what;
    }
}

// Appending composes only what is appended: a field after a lone mark.
TEST(Composition, AppendedTextIsComposedFromWhereItStarts) {
    std::u32string row = U"e";
    decodeShownText("\u0301a\u0301", TextEncoding::Utf8, row);
    EXPECT_EQ(row, U"e\u0301\u00E1");
}

// Names with no combining mark read as before in every encoding.
TEST(Composition, NamesWithoutMarksAreUnchanged) {
    const struct {
        std::string_view bytes;
        TextEncoding encoding;
    } cases[] = {
        {"\x83\x4B\x83\x43\x83\x68.TXT", TextEncoding::ShiftJis},  // ガイド in CP932
        {"\x81\x4A\x81\x4B", TextEncoding::ShiftJis},              // the spacing (sound) marks
        {"caf\xE9", TextEncoding::Latin1},
        {"\x82\xE9\xB0\xDB", TextEncoding::Cp437},
        {"PLAIN.TXT", TextEncoding::Utf8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeToUtf8(c.bytes, c.encoding), decodeNameToUtf8(c.bytes, c.encoding)) << c.bytes;
}

TEST(Composition, TextThatIsNoUtf8IsGivenBackAsItIs) {
    for (std::string text : {std::string("e\xCC"), std::string("e\xCC\x81\xFF")})
        EXPECT_EQ(composedUtf8(text), text);
}

TEST(Composition, ClassesAndPairsComeFromTheTable) {
    EXPECT_EQ(combiningClass(U'a'), 0);
    EXPECT_EQ(combiningClass(0x0301), 230);
    EXPECT_EQ(combiningClass(0x0323), 220);
    EXPECT_EQ(combiningClass(0x3099), 8);
    EXPECT_EQ(composedPair(U'e', 0x0301), char32_t{0x00E9});
    EXPECT_EQ(composedPair(0x0915, 0x093C), char32_t{0});  // excluded
    EXPECT_EQ(composedPair(0xAC00, 0x11A8), char32_t{0xAC01});
    EXPECT_EQ(composedPair(0xAC01, 0x11A8), char32_t{0});  // an LVT takes no more
    EXPECT_EQ(composedPair(0xAC00, 0x11A7), char32_t{0});  // below the trailing consonants
}

}  // namespace
