#include "platform/decimal.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseDecimal, BlanksSignAndDigitsUpToTheFirstOtherCharacterWrappingInsteadOfFailing) {
    struct Case {
        const char* text;
        long value;
    } cases[] = {
        {"112", 112}, {" \t31", 31}, {"-7", -7}, {"+25x", 25}, {"x25", 0}, {"", 0},
        {"18446744073709551617", 1},  // 2^64 + 1: only the low bits are kept
        {"-18446744073709551615", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << c.text;
}

}  // namespace
