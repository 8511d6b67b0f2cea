#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/cp437.h"
#include "platform/termcolours.h"
#include "platform/terminalglyphs.h"

namespace {

TEST(Cp437, GlyphSpotChecks) {
    struct Case {
        uint8_t byte;
        char32_t glyph;
    } cases[] = {
        {0x00, U' '},     {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'}, {0x10, U'\u25BA'},
        {0x1B, U'\u2190'}, {0x41, U'A'},     {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x87, U'\u00E7'},
        {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
        {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, EveryByteComesBackFromItsGlyphAndNoneIsAControlCode) {
    for (int b = 1; b < 256; ++b) {
        const char32_t glyph = cp437ToUnicode(static_cast<uint8_t>(b));
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << b;
        EXPECT_EQ(unicodeToCp437(glyph), b) << b;
    }
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);
    EXPECT_EQ(unicodeToCp437(U'\u00F8'), -1);
    const std::string all = [] {
        std::string bytes;
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
        return cp437ToUtf8(bytes);
    }();
    for (unsigned char c : all) EXPECT_FALSE(c < 0x20 || c == 0x7F);
}

TEST(Colours, PcColoursSwapBlueAndRed) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(cursesColour(pc), expected[pc]) << pc;
}

struct LookCase {
    uint8_t attr;
    int colours, pairs;
    int fg, bg;
    bool bold, blink;
};

TEST(Colours, AttributeSpotChecks) {
    const LookCase cases[] = {
        {0x1E, 256, 65536, 11, 4, false, false},  // yellow on blue: bright as a colour
        {0x1E, 8, 64, 3, 4, true, false},         // 8 colours: bright as bold
        {0x70, 256, 65536, 0, 7, false, false},
        {0x9F, 256, 65536, 15, 4, false, true},   // bit 7 blinks
        {0x4F, 16, 256, 15, 1, false, false},
        {0x4F, 16, 64, 7, 1, true, false},        // 16 colours, too few pairs: bold
    };
    for (const LookCase& c : cases) {
        const CursesLook look = cursesLook(c.attr, c.colours, c.pairs);
        EXPECT_EQ(look.fg, c.fg) << int(c.attr) << " " << c.colours;
        EXPECT_EQ(look.bg, c.bg) << int(c.attr) << " " << c.colours;
        EXPECT_EQ(look.bold, c.bold) << int(c.attr) << " " << c.colours;
        EXPECT_EQ(look.blink, c.blink) << int(c.attr) << " " << c.colours;
    }
}

// Each distinct pair of colours gets its own pair number, inside the range
// the terminal has; pair 0 only for grey on black.
TEST(Colours, PairsAreDistinctAndInRange) {
    const std::pair<int, int> terminals[] = {{256, 65536}, {16, 256}, {8, 64}, {8, 256}};
    for (auto [colours, pairs] : terminals) {
        std::set<int> numbers;
        std::set<std::pair<int, int>> combinations;
        for (int attr = 0; attr < 256; ++attr) {
            const CursesLook look = cursesLook(static_cast<uint8_t>(attr), colours, pairs);
            EXPECT_GE(look.pair, 0);
            EXPECT_LT(look.pair, pairs);
            if (look.pair == 0) {
                EXPECT_EQ(attr & 0x7F & ~0x08, 0x07) << attr << " " << colours;
            }
            if (combinations.insert({look.fg, look.bg}).second) {
                EXPECT_TRUE(numbers.insert(look.pair).second);
            }
        }
        EXPECT_EQ(numbers.size(), combinations.size()) << colours << " " << pairs;
    }
}

TEST(Colours, MonochromeUsesReverseUnderlineAndBold) {
    struct Case {
        uint8_t attr;
        bool reverse, underline, bold, blink;
        bool dim = false;
    } cases[] = {
        {0x07, false, false, false, false}, {0x70, true, false, false, false}, {0x01, false, true, false, false},
        {0x0F, false, false, true, false},  {0x09, false, true, true, false},  {0xF0, true, false, false, true},
        // The shadow's dark grey on black: dim, so that it differs from the
        // bright list rows it falls on.
        {0x08, false, false, false, false, true}, {0x88, false, false, false, true, true},
        {0x78, true, false, true, false},
    };
    for (const auto& c : cases) {
        const CursesLook look = cursesLook(c.attr, 0, 0);
        EXPECT_EQ(look.pair, 0);
        EXPECT_EQ(look.reverse, c.reverse) << int(c.attr);
        EXPECT_EQ(look.underline, c.underline) << int(c.attr);
        EXPECT_EQ(look.bold, c.bold) << int(c.attr);
        EXPECT_EQ(look.blink, c.blink) << int(c.attr);
        EXPECT_EQ(look.dim, c.dim) << int(c.attr);
    }
}

// The glyphs a terminal's line-drawing set stands in for, and their ASCII
// look-alikes where a terminal's set lacks them.
TEST(TerminalGlyphs, FramesArrowsAndShadesHaveALineDrawingGlyphAndALookAlike) {
    struct Case {
        uint8_t byte;
        char acs, ascii;
    } cases[] = {
        {0xDA, 'l', '+'}, {0xBF, 'k', '+'}, {0xC0, 'm', '+'}, {0xD9, 'j', '+'}, {0xC4, 'q', '-'},
        {0xB3, 'x', '|'}, {0xC3, 't', '+'}, {0xB4, 'u', '+'}, {0xC2, 'w', '+'}, {0xC1, 'v', '+'},
        {0xC5, 'n', '+'}, {0xC9, 'l', '+'}, {0xCD, 'q', '='}, {0xBA, 'x', '|'}, {0xBC, 'j', '+'},
        {0xB0, 'a', ':'}, {0xB1, 'a', ':'}, {0xB2, 'a', '#'}, {0xDB, '0', '#'}, {0xDF, 0, '#'},
        {0x18, '-', '^'}, {0x19, '.', 'v'}, {0x1A, '+', '>'}, {0x1B, ',', '<'}, {0x1E, '-', '^'},
        {0x1F, '.', 'v'}, {0x10, '+', '>'}, {0x11, ',', '<'}, {0xF8, 'f', 'o'}, {0xF9, '~', '.'},
        {0x01, 0, 0},     {'A', 0, 0},
    };
    for (const Case& c : cases) {
        const TerminalGlyph glyph = terminalGlyph(cp437ToUnicode(c.byte));
        EXPECT_EQ(glyph.acs, c.acs) << int(c.byte);
        EXPECT_EQ(glyph.ascii, c.ascii) << int(c.byte);
    }
}

}  // namespace
