#include "platform/keywait.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/input.h"
#include "platform/keyboard.h"
#include "support/headless.h"

namespace {

// A screen whose mouse gives the scripted keys, one a call, and which notes
// each resize it lays itself out for in the log beside the keys read.
class ScriptedScreen final : public KeyWait {
public:
    std::string clicks;
    bool resizes = false;
    std::string log;

    uint8_t pointerKey() override {
        while (applyMouseEvent()) {
        }
        if (clicks.empty()) return 0;
        const uint8_t key = static_cast<uint8_t>(clicks.front());
        clicks.erase(0, 1);
        return key;
    }
    bool followsResizes() const override { return resizes; }
    bool layOutForResize() override {
        int rows;
        if (!takeResize(rows)) return false;
        log += "resize " + std::to_string(rows) + ";";
        return true;
    }

    uint8_t next() {
        const uint8_t key = nextKey(*this);
        log += std::string(1, static_cast<char>(key)) + ";";
        return key;
    }
};

TEST(NextKey, TheMouseComesFirstThenTheKeys) {
    useHeadlessTerminal();
    ScriptedScreen screen;
    screen.clicks = "c";
    scriptKeys({'a', 'b'});
    EXPECT_EQ(screen.next(), 'c');
    EXPECT_EQ(screen.next(), 'a');
    EXPECT_EQ(screen.next(), 'b');
    EXPECT_EQ(headless.readsPastEnd, 0);
}

TEST(NextKey, AScreenThatFollowsResizesIsLaidOutBeforeItReadsTheKeyBehindOne) {
    useHeadlessTerminal();
    ScriptedScreen screen;
    screen.resizes = true;
    scriptClick(5, 5);
    scriptResize(30);
    scriptKey('k');
    scriptResize(40);
    screen.next();
    EXPECT_EQ(screen.log, "resize 30;k;");
    EXPECT_EQ(screen.next(), Key::Esc);  // the script's end, after the last resize was laid out
    EXPECT_EQ(screen.log, "resize 30;k;resize 40;\x1b;");
    EXPECT_EQ(headless.readsPastEnd, 1);
}

TEST(NextKey, AScreenThatDoesNotLeavesTheResizePending) {
    useHeadlessTerminal();
    ScriptedScreen screen;
    scriptResize(30);
    scriptKey('k');
    EXPECT_EQ(screen.next(), 'k');
    EXPECT_EQ(screen.log, "k;");
    EXPECT_TRUE(input.resizePending);
}

}  // namespace
