/*
 * Builds the fake clock and the scripted input that the mouse tests run on. useFakeClock puts
 * fakeFetch in place of the terminal's fetch function, so each request for input is counted and
 * then served from the timeline, or from the headless script once the timeline is empty. Time
 * moves only through sleeps and waits. The state is one shared object, reset by each useFakeClock
 * call, so events must be added after the screen is opened.
 */
#include "mousefixture.h"

#include <deque>
#include <utility>

#include <gtest/gtest.h>

#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "support/headless.h"
#include "support/listfixture.h"
#include "platform/colours.h"

namespace {

struct FakeClock {
    uint64_t now = 0;
    // Must stay in time order, because fakeFetch looks at the front alone. mouseAt and keyAt
    // append, so tests have to call them with rising times; events of equal time keep their call
    // order.
    std::deque<std::pair<uint64_t, InputEvent>> timeline;
    bool (*scriptFetch)(int) = nullptr;
    FetchCounts counts;
};

FakeClock fake;

uint64_t fakeMonotonic() { return fake.now; }
void fakeSleep(int ms) { fake.now += static_cast<uint64_t>(ms > 0 ? ms : 0); }

bool deliverNext() {
    pushEvent(fake.timeline.front().second);
    fake.timeline.pop_front();
    return true;
}

bool fakeFetch(int timeoutMs) {
    // The conditional yields the counter itself, not a copy, so the increment lands in the chosen
    // field.
    ++(timeoutMs < 0 ? fake.counts.blocking : timeoutMs == 0 ? fake.counts.polls : fake.counts.timed);
    if (!fake.timeline.empty()) {
        const uint64_t due = fake.timeline.front().first;
        if (due <= fake.now) return deliverNext();
        // At time 480 with an event due at 500, a time-out of 40 moves the clock to 500 and
        // delivers it, while a time-out of 10 moves it to 490 and returns false.
        if (timeoutMs < 0 || (timeoutMs > 0 && due <= fake.now + static_cast<uint64_t>(timeoutMs))) {
            fake.now = due;
            return deliverNext();
        }
        fake.now += static_cast<uint64_t>(timeoutMs > 0 ? timeoutMs : 0);
        return false;
    }
    if (headless.script.empty() && timeoutMs > 0) {
        fake.now += static_cast<uint64_t>(timeoutMs);
        return false;
    }
    return fake.scriptFetch(timeoutMs);
}


void setUpMouse() {
    headless.hasMouse = true;
    // initMouse needs hasMouse set beforehand, or it finds no mouse. The clock comes last, so that
    // time and counts start at 0 after the set-up.
    initMouse();
    useFakeClock();
}

}  // namespace

void openMouseScreen(int rows, int mode) {
    openListScreen(rows, mode);
    setUpMouse();
}

void openMouseList(int count, int rows) {
    showNumberedList(count, rows);
    hitTestReset();
    setUpMouse();
}

void useFakeClock() {
    fake = FakeClock{};
    // Saved after the reset, which clears it, and before the next line overwrites the source. If
    // fakeFetch were already installed here, it would end up calling itself.
    fake.scriptFetch = terminal.fetchInput;
    terminal.fetchInput = fakeFetch;
    host.monotonicMs = fakeMonotonic;
    host.sleepMs = fakeSleep;
}

uint64_t fakeNow() { return fake.now; }
FetchCounts fetchCounts() { return fake.counts; }

void mouseAt(uint64_t ms, MouseAction action, uint8_t button, int column, int row, uint8_t held) {
    fake.timeline.emplace_back(ms, mouseEvent(action, button, column, row, held));
}

void keyAt(uint64_t ms, uint8_t key) {
    InputEvent event{};
    event.kind = EventKind::Key;
    event.key = key;
    fake.timeline.emplace_back(ms, event);
}

void scriptPress(int column, int row, uint8_t button) {
    // The button's value doubles as the held mask, which works for the single buttons 1, 2 and 4.
    scriptMouse(MouseAction::Press, button, column, row, button);
}

void scriptRelease(int column, int row, uint8_t button) {
    scriptMouse(MouseAction::Release, button, column, row, 0);
}

void scriptMotion(int column, int row, uint8_t held) { scriptMouse(MouseAction::Motion, 0, column, row, held); }

void scriptWheel(bool down, int column, int row) {
    scriptMouse(down ? MouseAction::WheelDown : MouseAction::WheelUp, 0, column, row);
}

int highlightedRow() {
    for (int row = 2; row < screenRows(); ++row)
        if (cellAt(3, row).attr == colours.cursorAttr) return row;
    return 0;
}

uint8_t pollScripted(uint8_t screen) {
    const int pastEnd = headless.readsPastEnd;
    const uint8_t result = pollMouse(screen, &shownView());
    if (result == 0) {
        // A result of 0 should mean that the poll dropped the input and waited on to the Esc. A
        // script holding a key would stop it earlier, so such scripts need pollMouse directly.
        EXPECT_GT(headless.readsPastEnd, pastEnd) << "a key stood in the script";
        EXPECT_EQ(readKey(), Key::Esc);
    }
    return result;
}

uint8_t clickOn(uint8_t screen, int column, int row, uint8_t button) {
    scriptClick(column, row, button);
    return pollScripted(screen);
}

void MouseTest::TearDown() { useRealHost(); }
