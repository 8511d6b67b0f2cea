// A curses cell filled in place holds exactly what setcchar makes of the
// same character, attributes and pair.
#include "platform/cursescell.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CursesCell, FilledAsSetccharFillsIt) {
    const wchar_t characters[] = {L'A', L' ', static_cast<wchar_t>(0x3042), static_cast<wchar_t>(0x2502),
                                  static_cast<wchar_t>(0xFFFD), L'\0'};
    const attr_t attributes[] = {A_NORMAL, A_BOLD | A_REVERSE, A_BLINK | A_UNDERLINE | A_DIM,
                                 A_ALTCHARSET | A_BOLD, A_REVERSE | A_BLINK};
    // Pairs above 255 no longer fit among the attributes' colour bits.
    const int pairs[] = {0, 1, 7, 127, 255, 256, 300, 32767};
    for (const wchar_t c : characters)
        for (const attr_t attrs : attributes)
            for (const int pair : pairs) {
                cchar_t expected, filled;
                std::memset(&expected, 0x5A, sizeof expected);
                std::memset(&filled, 0x5A, sizeof filled);
                const wchar_t text[2] = {c, 0};
                ASSERT_EQ(setcchar(&expected, text, attrs, static_cast<short>(pair), nullptr), OK);
                fillCursesCell(filled, c, attrs, pair);
                EXPECT_EQ(std::memcmp(&expected, &filled, sizeof filled), 0)
                    << "character " << static_cast<long>(c) << " attributes " << attrs << " pair " << pair;
            }
}

}  // namespace
