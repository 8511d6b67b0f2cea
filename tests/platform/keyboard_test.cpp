#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "support/headless.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { useHeadlessTerminal(); }
};

TEST_F(Keyboard, KeyWaitingConsumesNothing) {
    EXPECT_FALSE(keyWaiting());
    scriptKeys({Key::F10, 'a'});
    EXPECT_TRUE(keyWaiting());
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), Key::F10);
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 'a');
    EXPECT_FALSE(keyWaiting());
}

// A click queued before a key is the mouse reader's first: no key is
// waiting until it has been taken; readKey applies it on the way.
TEST_F(Keyboard, MouseEventsBeforeAKeyAreAppliedOnTheWay) {
    scriptClick(5, 7);
    scriptKey(Key::Enter);
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(readKey(), Key::Enter);
    EXPECT_EQ(pointer.x, 4 * 8);
    EXPECT_EQ(pointer.y, 6 * 8);
    EXPECT_EQ(pointer.buttons, 0);
}

TEST_F(Keyboard, ResizesAreSetAsideForTheScreen) {
    scriptResize(43);
    scriptKey(Key::Down);
    EXPECT_EQ(readKey(), Key::Down);
    int rows = 0;
    EXPECT_TRUE(takeResize(rows));
    EXPECT_EQ(rows, 43);
    EXPECT_FALSE(takeResize(rows));
}

// Keys as the decoder gives them, and what a field and a key table make of
// each: the character typed wins over the code its CP437 byte shares.
TEST(TypedKeys, ACharacterTypedIsTheFieldsAndNoKeyOfTheTable) {
    const struct {
        const char* what;
        uint8_t key;
        char32_t typed;
        char32_t printable;
        uint8_t command;
    } cases[] = {
        {"an ASCII letter", 'a', U'a', U'a', 'a'},
        {"a scripted letter", 'n', 0, U'n', 'n'},
        {"Enter", Key::Enter, 0, 0, Key::Enter},
        {"a function key", Key::F7, 0, 0, Key::F7},
        {"a kanji", Key::OtherCharacter, U'\u65E5', U'\u65E5', Key::OtherCharacter},
        {"\u2190, CP437's 0x1B", Key::Esc, U'\u2190', U'\u2190', Key::OtherCharacter},
        {"\u00F3, CP437's 0xA2", Key::AltH, U'\u00F3', U'\u00F3', Key::OtherCharacter},
        {"a C1 control", Key::OtherCharacter, U'\u0085', 0, Key::OtherCharacter},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printableCharacter(c.key, c.typed), c.printable) << c.what;
        EXPECT_EQ(commandKey(c.key, c.typed), c.command) << c.what;
    }
}

}  // namespace
