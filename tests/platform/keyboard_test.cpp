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

}  // namespace
