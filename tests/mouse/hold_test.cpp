#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "catalogue/entries.h"
#include "mouse/mouse.h"
#include "mousefixture.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "support/headless.h"

namespace {

using MouseScreen::List;
using Result = std::pair<uint8_t, uint64_t>;  // what a poll returned, and when

class ScrollBarHold : public MouseTest {
protected:
    void SetUp() override { openMouseList(101); }

    // Polls as the browse loop does until a poll gives no key.
    static std::vector<Result> pollUntilNothing() {
        std::vector<Result> results;
        for (int turn = 0; turn < 50; ++turn) {
            const uint8_t key = pollMouse(List, &shownView());
            results.emplace_back(key, fakeNow());
            if (key == 0) break;
        }
        return results;
    }
};

TEST_F(ScrollBarHold, HeldOnTheDownArrowRepeatsAfterAbout360MsThenEvery40) {
    mouseAt(0, MouseAction::Press, 1, 80, 24, 1);
    mouseAt(500, MouseAction::Release, 1, 80, 24);
    const std::vector<Result> expected = {
        {Key::Down, 0}, {Key::Down, 360}, {Key::Down, 400}, {Key::Down, 440}, {Key::Down, 480}, {0, 520}};
    EXPECT_EQ(pollUntilNothing(), expected);
    EXPECT_FALSE(hits.mouseHeld);
    EXPECT_EQ(fetchCounts().timed, 9 + 4) << "one wait on the terminal a step";
}

TEST_F(ScrollBarHold, ReleasedBeforeTheRepeatActsOnce) {
    mouseAt(0, MouseAction::Press, 1, 80, 20, 1);
    mouseAt(150, MouseAction::Release, 1, 80, 20);
    const std::vector<Result> expected = {{Key::PgDn, 0}, {0, 160}};
    EXPECT_EQ(pollUntilNothing(), expected);
}

TEST_F(ScrollBarHold, AClickThatArrivesWholeActsOnceWithoutWaiting) {
    mouseAt(0, MouseAction::Press, 1, 80, 2, 1);
    mouseAt(0, MouseAction::Release, 1, 80, 2);
    const std::vector<Result> expected = {{Key::Up, 0}, {0, 0}};
    EXPECT_EQ(pollUntilNothing(), expected);
}

TEST_F(ScrollBarHold, RepeatEndsWhenTheButtonComesUpBetweenTwoSteps) {
    mouseAt(0, MouseAction::Press, 1, 80, 24, 1);
    mouseAt(410, MouseAction::Release, 1, 80, 24);
    const std::vector<Result> expected = {{Key::Down, 0}, {Key::Down, 360}, {Key::Down, 400}, {0, 440}};
    EXPECT_EQ(pollUntilNothing(), expected);
}

// Held down anywhere but the scroll bar, the button is waited out: nothing
// repeats, and the wait is on the terminal, not on the clock.
TEST_F(ScrollBarHold, HeldElsewhereNeverRepeats) {
    mouseAt(0, MouseAction::Press, 1, 10, 2, 1);
    mouseAt(2000, MouseAction::Release, 1, 10, 2);
    const std::vector<Result> expected = {{Key::LeftClickOnCursor, 0}, {0, 2000}};
    EXPECT_EQ(pollUntilNothing(), expected);
}

// The hold of a click that closed a dialog carries over to the next screen:
// it reaches the scroll bar and then repeats there.
TEST_F(ScrollBarHold, AButtonDraggedOntoTheScrollBarRepeatsThere) {
    mouseAt(0, MouseAction::Press, 1, 10, 2, 1);
    mouseAt(100, MouseAction::Motion, 0, 80, 24, 1);
    mouseAt(1000, MouseAction::Release, 1, 80, 24);
    const std::vector<Result> results = pollUntilNothing();
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(results[0], Result(Key::LeftClickOnCursor, 0));
    EXPECT_EQ(results[1], Result(Key::Down, 460));
    EXPECT_EQ(results[2], Result(Key::Down, 500));
}

TEST_F(ScrollBarHold, AKeyTypedDuringAHoldIsNotHeldUpByIt) {
    mouseAt(0, MouseAction::Press, 1, 80, 24, 1);
    keyAt(100, 'x');
    mouseAt(1000, MouseAction::Release, 1, 80, 24);
    EXPECT_EQ(pollMouse(List, &shownView()), Key::Down);
    EXPECT_EQ(pollMouse(List, &shownView()), 0);
    EXPECT_LE(fakeNow(), 400u);
    EXPECT_EQ(readKey(), 'x');
}

}  // namespace
