#pragma once
// The mouse under test: a headless terminal that reports the mouse, the
// driver set up, and a fake clock on which scripted input arrives at given
// times, so that holds are measured without waiting.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/fixtures.h"
#include "platform/input.h"

// A list of `count` entries drawn on a screen of `rows`, with the mouse set
// up and the fake clock in place (MouseTest puts the real one back).
void openMouseList(int count, int rows = 25);
// The headless terminal alone, with the mouse set up and the fake clock.
void openMouseScreen(int rows = 25, int mode = 3);

class MouseTest : public ::testing::Test {
protected:
    void TearDown() override;
};

// The fake clock: input comes from a timeline of events, each delivered when
// the clock reaches its time; waiting with a time-out moves the clock on to
// the next event or to the end of the time-out; sleeping moves it on. When
// the timeline is empty, a wait without time-out gets the headless script
// (Esc once that has run out too).
void useFakeClock();
uint64_t fakeNow();
// How often the code under test asked the terminal for input, by time-out.
struct FetchCounts {
    int polls;     // time-out 0: a look without waiting
    int timed;     // a time-out of its own
    int blocking;  // no time-out
};
FetchCounts fetchCounts();
void mouseAt(uint64_t ms, MouseAction action, uint8_t button, int column, int row, uint8_t held = 0);
void keyAt(uint64_t ms, uint8_t key);

// Presses and releases in the script, with the buttons a press leaves down.
void scriptPress(int column, int row, uint8_t button = 1);
void scriptRelease(int column, int row, uint8_t button = 1);
void scriptMotion(int column, int row, uint8_t held);
void scriptWheel(bool down, int column, int row);

// The row (2 .. screenRows - 1) drawn in the cursor attribute, 0 for none.
int highlightedRow();

// What pollMouse makes of one click on `screen`: its result, or 0 when it
// dropped the click and went on waiting (it then ends on the Esc that
// follows the script, which is read here).
uint8_t clickOn(uint8_t screen, int column, int row, uint8_t button = 1);
// The same for a script already written.
uint8_t pollScripted(uint8_t screen);
