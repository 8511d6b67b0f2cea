#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char* what;
    std::string bytes;
    size_t length;
    char32_t code;
};

TEST(DecodeUtf8, TakesOnlyWholeShortestFormsOfCodePoints) {
    const Utf8Case cases[] = {
        {"ascii", "A", 1, U'A'},
        {"two bytes", "\xC3\xA9x", 2, U'é'},
        {"three bytes", "\xE2\x94\x80", 3, U'─'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"stray continuation", "\x80", 0, 0},
        {"overlong two-byte lead", "\xC0\x80", 0, 0},
        {"overlong three bytes", "\xE0\x80\x80", 0, 0},
        {"overlong four bytes", "\xF0\x80\x80\x80", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lead of no sequence", "\xF8\x80\x80\x80", 0, 0},
        {"cut short", "\xE2\x94", 0, 0},
        {"broken by ascii", "\xE2" "A\x80", 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Utf8Case& c : cases) {
        char32_t code = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(decodeUtf8(bytes, c.bytes.size(), code), c.length) << c.what;
        if (c.length) {
            EXPECT_EQ(code, c.code) << c.what;
        }
    }
}

}  // namespace
